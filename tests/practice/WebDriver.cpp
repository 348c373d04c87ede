/*
 * Drives a headless Chromium by sending JSON over HTTP to a chromedriver child process on a
 * loopback port. The constructor makes the profile, starts the driver, waits until it is ready and
 * opens a session, whose id then goes into the path of each later request. Those requests pass
 * through Command, which turns a failed answer into a std::runtime_error and otherwise returns the
 * answer's "value". Lookups return element ids that the element methods take. Quit undoes the
 * start in reverse, both for the destructor and for a constructor that fails halfway.
 */
#include "WebDriver.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace practice_test {

namespace {

using nlohmann::json;

// The member name under which WebDriver's JSON carries an element's id; Element and Elements read
// it.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";
constexpr auto kImplicitWait = std::chrono::milliseconds(3000);

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
// probe must be closed before chromedriver can bind the same port.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port for chromedriver");
  const int port = ntohs(address.sin_port);
  close(probe);
  return port;
}

// mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a modifiable
// string; the returned path is that same buffer.
std::filesystem::path FreshProfile() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "practice-chrome-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a Chrome profile folder");
  return pattern;
}

const char* Strategy(Using by) {
  switch (by) {
    case Using::Css:
      return "css selector";
    case Using::XPath:
      return "xpath";
    case Using::LinkText:
      return "link text";
  }
  // No enumerator of Using gets here; each one returns from the switch.
  return "";
}

}  // namespace

WebDriver::WebDriver() {
  profile_ = FreshProfile();
  const int port = FreePort();
  driver_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/chromedriver", "--port=" + std::to_string(port)},
      "/dev/null", "/dev/null");
  http_ = std::make_unique<httplib::Client>("127.0.0.1", port);
  http_->set_read_timeout(std::chrono::seconds(60));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // Asked before every probe, so a driver that dies at once is reported at once and not after
    // the 20 seconds. A refused connection just means another try 50 ms later.
    if (!driver_->Running()) {
      Quit();
      throw std::runtime_error("chromedriver exited at start");
    }
    const auto status = http_->Get("/status");
    if (status && status->status == 200) break;
    if (std::chrono::steady_clock::now() > deadline) {
      Quit();
      throw std::runtime_error("chromedriver did not become ready");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  const json args = {"--headless=new",
                     "--no-sandbox",
                     "--disable-gpu",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--window-size=1280,1024",
                     "--user-data-dir=" + profile_.string()};
  const json capabilities = {
      {"capabilities",
       {{"alwaysMatch",
         {{"browserName", "chrome"},
          {"acceptInsecureCerts", true},
          {"goog:chromeOptions", {{"binary", "/usr/bin/chromium"}, {"args", args}}}}}}}};
  // A constructor that throws never gets its destructor run, so Quit is called by hand here.
  // session_ is set before the wait is, so a failure in SetImplicitWait still ends the opened
  // session.
  try {
    session_ = Command("POST", "/session", capabilities).at("sessionId").get<std::string>();
    SetImplicitWait(kImplicitWait);
  } catch (...) {
    Quit();
    throw;
  }
}

WebDriver::~WebDriver() { Quit(); }

// Each part is skipped when it is absent, so this works on a half-built object, and a second call
// finds nothing to do and returns true.
bool WebDriver::Quit() {
  if (!session_.empty() && http_) {
    const std::string path = "/session/" + session_;
    // Cleared before the request, so the session is deleted at most once. The answer is not looked
    // at, since the driver is stopped next anyway.
    session_.clear();
    http_->Delete(path);
  }
  bool clean = true;
  if (driver_) {
    driver_->Stop(SIGTERM, std::chrono::seconds(5));
    clean = driver_->GroupGone();
  }
  driver_.reset();
  http_.reset();
  // The profile goes after the driver has been stopped, as a running browser would still write
  // into it. Removal errors are ignored; the check that the folder is gone decides the result.
  if (!profile_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    clean = clean && !std::filesystem::exists(profile_);
  }
  profile_.clear();
  return clean;
}

// Any method other than GET and DELETE is sent as a POST, and only a POST carries the body. The
// default body is an empty object because WebDriver expects JSON even for a command without
// parameters, such as a click.
json WebDriver::Command(const std::string& method, const std::string& path, const json& body) {
  httplib::Result result = method == "GET" ? http_->Get(path)
                           : method == "DELETE"
                               ? http_->Delete(path)
                               : http_->Post(path, body.dump(), "application/json");
  if (!result) throw std::runtime_error("webdriver " + method + " " + path + ": no answer");
  // With exceptions off, a body that is not JSON parses to a discarded value, which is no object.
  // A 502 with an HTML body is thus reported with "502" as its error and an empty message.
  json answer = json::parse(result->body, nullptr, false);
  if (result->status != 200) {
    const std::string error =
        answer.is_object() && answer.contains("value") && answer["value"].contains("error")
            ? answer["value"]["error"].get<std::string>()
            : std::to_string(result->status);
    const std::string message =
        answer.is_object() && answer.contains("value") && answer["value"].contains("message")
            ? answer["value"]["message"].get<std::string>().substr(0, 300)
            : "";
    throw std::runtime_error("webdriver " + method + " " + path + ": " + error + ": " + message);
  }
  return answer.at("value");
}

void WebDriver::SetImplicitWait(std::chrono::milliseconds wait) {
  Command("POST", "/session/" + session_ + "/timeouts", {{"implicit", wait.count()}});
}

void WebDriver::Navigate(const std::string& url) {
  Command("POST", "/session/" + session_ + "/url", {{"url", url}});
}

void WebDriver::DeleteCookies() { Command("DELETE", "/session/" + session_ + "/cookie"); }

// Waits up to kImplicitWait for a match. A failure is thrown again with the locator and the page's
// path added, which Command's own message lacks.
std::string WebDriver::Element(const Find& find) {
  try {
    const json found = Command("POST", "/session/" + session_ + "/element",
                               {{"using", Strategy(find.by)}, {"value", find.value}});
    return found.at(kElementKey).get<std::string>();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("no element by ") + Strategy(find.by) + " " + find.value +
                             " on " + CurrentPath() + " (" + error.what() + ")");
  }
}

std::vector<std::string> WebDriver::Elements(const Find& find) {
  // With the usual wait, a look for something absent would take the full 3 seconds. WebDriver
  // answers no match with an empty array, not an error, which is what Present relies on.
  SetImplicitWait(std::chrono::milliseconds(0));
  const json found = Command("POST", "/session/" + session_ + "/elements",
                             {{"using", Strategy(find.by)}, {"value", find.value}});
  SetImplicitWait(kImplicitWait);
  std::vector<std::string> elements;
  for (const json& element : found) elements.push_back(element.at(kElementKey).get<std::string>());
  return elements;
}

void WebDriver::ClickElement(const std::string& element) {
  Command("POST", "/session/" + session_ + "/element/" + element + "/click");
}

void WebDriver::ClickToNewPage(const Find& find) {
  // This must be taken before the click, since it identifies the old document. Once that document
  // is replaced, asking for the element's name fails as stale, and that failure is the signal to
  // return.
  const std::string old_page = Element({Using::Css, "html"});
  Click(find);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    try {
      Command("GET", "/session/" + session_ + "/element/" + old_page + "/name");
    } catch (const std::runtime_error& error) {
      // Command puts WebDriver's error code into the exception's text, so it can be recognised
      // here. Any other failure, such as a lost driver, is passed on.
      if (std::string(error.what()).find("stale element reference") != std::string::npos) return;
      throw;
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the page did not change after a click on " + find.value);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void WebDriver::TypeInto(const std::string& element, const std::string& text) {
  // WebDriver adds the keys to what a text field already holds; it does not clear the field first.
  Command("POST", "/session/" + session_ + "/element/" + element + "/value", {{"text", text}});
}

std::string WebDriver::TextOf(const std::string& element) {
  return Command("GET", "/session/" + session_ + "/element/" + element + "/text")
      .get<std::string>();
}

bool WebDriver::Selected(const std::string& element) {
  return Command("GET", "/session/" + session_ + "/element/" + element + "/selected").get<bool>();
}

nlohmann::json WebDriver::Execute(const std::string& script) {
  // WebDriver requires "args" even when the script takes none. A script without a return statement
  // yields null.
  return Command("POST", "/session/" + session_ + "/execute/sync",
                 {{"script", script}, {"args", json::array()}});
}

std::string WebDriver::CurrentPath() {
  const std::string url = Command("GET", "/session/" + session_ + "/url").get<std::string>();
  // The search starts behind the "//", so the slash found is the one that ends the host. For
  // about:blank, npos + 2 wraps to 1, no slash follows, and the whole address is returned.
  const auto host_end = url.find('/', url.find("//") + 2);
  return host_end == std::string::npos ? url : url.substr(host_end);
}

}  // namespace practice_test
