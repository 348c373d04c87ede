/*
 * Gives the browser tests their surroundings: settings, scoped environment variables, a page
 * server, a fake driver and a look at what a run leaves behind. Processes are found by walking
 * /proc and matching a mark that they inherited through the environment, so other browsers on the
 * machine are not counted. The page server runs on a thread of its own, and its handlers share the
 * pages, the logs and the release flag with the test under one mutex. The two Run functions are
 * the bodies of separate processes, which report to whoever started them through standard output
 * and, for the fake driver, a record file.
 */
#include "test_support.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "browser/ChromeSession.h"
#include "support/ChromeForTests.h"

namespace browser::test {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

SessionSettings ChromiumSettings() { return testing_support::ChromeTestSettings(1500ms); }

// The link names the running binary by its absolute path, so it can be started again whatever the
// working folder is.
fs::path TestProgram() { return fs::read_symlink("/proc/self/exe"); }

// Keeps only the pointer to the name, which must therefore outlive the object; a literal or a
// constant does. The old value is copied, because setenv may invalidate what getenv returned.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  if (const char* previous = std::getenv(name)) previous_ = previous;
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  // A variable that was not there is removed, not left empty, as programs can tell the two apart.
  if (previous_)
    setenv(name_, previous_->c_str(), 1);
  else
    unsetenv(name_);
}

namespace {

// Reads to the end instead of asking for the size, which /proc reports as 0. A file that cannot be
// opened, say because its process has ended, gives an empty string.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The state letter follows the name in brackets, as in "12 (chrome) Z 1". The last ')' is searched
// for because the name may itself contain one; the letter is two characters on. A missing or
// cut-off stat counts as a zombie, so a process that vanishes during the look is not reported as
// live.
bool IsZombie(const fs::path& procEntry) {
  const std::string stat = ReadWhole(procEntry / "stat");
  const auto close = stat.rfind(')');
  return close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'Z';
}

}  // namespace

std::vector<BrowserProcess> OurBrowserProcesses() {
  // kRunMark has to be set in this process before the call.
  const std::string mark = std::string(kRunMark) + "=" + std::getenv(kRunMark);
  std::vector<BrowserProcess> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only entries made of digits alone are processes; /proc also holds names such as self and
    // meminfo.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // The kernel ends comm with a newline and cuts the name to 15 characters, so
    // chrome_crashpad_handler appears as chrome_crashpad; hence the match on a prefix below.
    std::string comm = ReadWhole(entry.path() / "comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm.rfind("chrom", 0) != 0) continue;  // chromedriver, chromium, chrome_crashpad...
    const std::string environment = ReadWhole(entry.path() / "environ");
    std::size_t start = 0;
    bool ours = false;
    // The entries are separated by NUL. For "A=1\0B=2\0" the first runs from 0 to 3, the next
    // starts at 4, and start then reaches 8, the size, which ends the loop.
    while (start < environment.size() && !ours) {
      const auto end = environment.find('\0', start);
      // The whole entry must equal the mark: a run whose value merely begins with ours, 123
      // against 12, does not match.
      ours = environment.compare(
                 start, (end == std::string::npos ? environment.size() : end) - start, mark) == 0;
      start = end == std::string::npos ? environment.size() : end + 1;
    }
    if (ours && !IsZombie(entry.path())) found.push_back({std::stol(name), comm});
  }
  return found;
}

// Looks at least once, even with a limit of zero, and an empty result means success. The clock is
// read after a look, so the list returned is never older than the last look.
std::vector<BrowserProcess> WaitForNoBrowserProcesses(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto left = OurBrowserProcesses();
    if (left.empty() || std::chrono::steady_clock::now() >= deadline) return left;
    std::this_thread::sleep_for(50ms);
  }
}

std::string Describe(const std::vector<BrowserProcess>& processes) {
  std::ostringstream text;
  for (const auto& process : processes) text << process.pid << " " << process.name << "; ";
  return text.str();
}

long ParentOf(long pid) {
  const std::string stat = ReadWhole(fs::path("/proc") / std::to_string(pid) / "stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Skips ") ", so that "12 (chrome) S 77" leaves "S 77" and gives 77. A process that is gone
  // gives 0.
  std::istringstream fields(stat.substr(close + 2));
  std::string state;
  long parent = 0;
  fields >> state >> parent;
  return parent;
}

bool IsLive(long pid) {
  const fs::path entry = fs::path("/proc") / std::to_string(pid);
  // A process that ends between the two checks is still reported as not live, since IsZombie takes
  // an unreadable stat for a zombie.
  return fs::exists(entry) && !IsZombie(entry);
}

std::vector<fs::path> ProfileFolders() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    if (entry.path().filename().string().rfind(ChromeSession::kProfilePrefix, 0) == 0)
      found.push_back(entry.path());
  return found;
}

PageServer::PageServer() {
  // One route for all paths, with the page looked up at each request, so tests can add pages while
  // the server runs.
  server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Entry entry;
    {
      // Held only for the lookup and the log. The render function of a held page takes this same
      // mutex, and a delay under the lock would block the test's own calls.
      std::lock_guard lock(mutex_);
      const auto page = pages_.find(request.path);
      if (page == pages_.end()) {
        // A path without a page leaves no query and no event, so a browser's own request for an
        // icon does not disturb the logs.
        response.status = 404;
        return;
      }
      entry = page->second;
      std::string query;
      // "?a=1&b=2" is kept as "a=1&b=2&", with the ampersand at the end.
      for (const auto& [key, value] : request.params) query += key + "=" + value + "&";
      queries_.emplace(request.path, query);
      events_.push_back("request " + request.path);
    }
    std::this_thread::sleep_for(entry.delay);
    response.set_content(entry.render(request), "text/html; charset=utf-8");
    std::lock_guard lock(mutex_);
    events_.push_back("answer " + request.path);
  });
  // Bound before the thread starts, so the port is known and Url works as soon as the constructor
  // returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

PageServer::~PageServer() {
  // Comes first because a held answer would otherwise keep its handler waiting, and join with it,
  // for up to 120 s.
  Release();
  server_.stop();
  thread_.join();
}

void PageServer::Page(const std::string& path, std::string html, std::chrono::milliseconds delay) {
  Page(
      path, [html = std::move(html)](const httplib::Request&) { return html; }, delay);
}

void PageServer::Page(const std::string& path, Render render, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  pages_[path] = Entry{std::move(render), delay};
}

void PageServer::HeldPage(const std::string& path) {
  Page(path, [this](const httplib::Request&) {
    std::unique_lock lock(mutex_);
    // Waiting gives up the mutex, so other requests and Release can go on. The limit keeps a
    // forgotten Release from holding the handler for ever. released_ is never reset, so pages
    // asked for after Release are answered at once.
    releasedChanged_.wait_for(lock, 120s, [this] { return released_; });
    return std::string();
  });
}

void PageServer::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  releasedChanged_.notify_all();
}

std::vector<std::string> PageServer::Events() {
  std::lock_guard lock(mutex_);
  return events_;
}

std::string PageServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> PageServer::QueriesOf(const std::string& path) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> found;
  // Equal keys in a multimap keep their order of insertion, which is the order of arrival.
  const auto [first, last] = queries_.equal_range(path);
  for (auto it = first; it != last; ++it) found.push_back(it->second);
  return found;
}

// A stand-in for ChromeDriver: prints its port as ChromeDriver does and
// answers the commands a session open sends, appending each request to the
// record file as one JSON line.
int RunFakeDriver(const std::string& mode) {
  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  std::printf(
      "Starting ChromeDriver (fake) on port 0\nChromeDriver was started successfully on port %d.\n",
      port);
  // Output to a pipe is buffered, so without the flush the starting process would wait for a port
  // line that is still in here.
  std::fflush(stdout);
  if (mode == "exit-after-port") return 0;

  const char* recordPath = std::getenv(kFakeDriverRecord);
  std::mutex recordMutex;
  // Handlers may run on several threads, hence the lock. The stream is opened and closed for each
  // request, so the line is in the file before the answer goes out, and JSON escaping keeps a body
  // with line breaks on one line.
  const auto record = [&](const httplib::Request& request) {
    if (!recordPath) return;
    std::lock_guard lock(recordMutex);
    std::ofstream(recordPath, std::ios::app) << nlohmann::json{{"method", request.method},
                                                               {"path", request.path},
                                                               {"body", request.body}}
                                                    .dump()
                                             << "\n";
  };
  const auto answer = [](httplib::Response& response, const nlohmann::json& value,
                         int status = 200) {
    response.status = status;
    response.set_content(nlohmann::json{{"value", value}}.dump(),
                         "application/json; charset=utf-8");
  };
  // Not recorded: the number of status polls may vary, and the tests count on New Session being
  // the first line.
  server.Get("/status", [&](const httplib::Request&, httplib::Response& response) {
    answer(response, {{"ready", true}, {"message", "fake ready"}});
  });
  server.Post("/session", [&](const httplib::Request& request, httplib::Response& response) {
    record(request);
    if (mode == "version-mismatch")
      answer(
          response,
          {{"error", "session not created"},
           {"message",
            "session not created: This version of ChromeDriver only supports Chrome version 114\n"
            "Current browser version is 156.0.8078.149 with binary path /usr/bin/chromium"}},
          500);
    else
      answer(response, {{"sessionId", "fake-session"}, {"capabilities", nlohmann::json::object()}});
  });
  const auto recordAndAnswer = [&](const httplib::Request& request, httplib::Response& response) {
    record(request);
    answer(response, nullptr);
  };
  server.Post("/session/.+", recordAndAnswer);
  server.Delete("/session/.+", recordAndAnswer);
  server.listen_after_bind();
  return 0;
}

// A program that owns a session and is then killed: says "ready" once
// Chromium runs, then waits for its end.
int RunHoldSession() {
  try {
    auto session = OpenChromeSession(ChromiumSettings());
    std::printf("ready\n");
    std::fflush(stdout);
    // pause returns after a handled signal, so it is repeated. The loop has no way out, which
    // keeps the session open until the process is killed, and its destructor does not run then.
    for (;;) pause();
  } catch (const std::exception& error) {
    std::printf("failed: %s\n", error.what());
    return 1;
  }
}

}  // namespace browser::test
