// The client against an in-process stand-in for ChromeDriver: what goes on
// the wire, how answers become errors, and that a lost answer is reported
// once and never sent again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "browser/WebDriverClient.h"

namespace browser {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using testing::HasSubstr;
using testing::Not;

// What the tests compare, copied out because httplib's request lasts only as long as its handler.
// remotePort is the client's end of the connection, so equal ports mean that a connection was used
// again.
struct SeenRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
  int remotePort;
};

// Records each request and then answers through the given function, or with a null value if there
// is none. Server threads write the list while the test reads it, so both go through the mutex.
class StandInDriver {
 public:
  using Respond = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit StandInDriver(Respond respond = {}) : respond_(std::move(respond)) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      {
        // Recorded before the answer is made, and the lock is dropped first: respond_ may block
        // for a long time, and the test has to be able to call seen() meanwhile.
        std::lock_guard lock(mutex_);
        seen_.push_back({request.method, request.path, request.body,
                         request.get_header_value("Content-Type"), request.remote_port});
      }
      if (respond_)
        respond_(request, response);
      else
        response.set_content(R"({"value":null})", "application/json");
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.Delete(".*", handle);
    // Short on purpose, so that the test of a closed idle connection need not wait long.
    server_.set_keep_alive_timeout(1);
    // Far above the thirteen commands sent in one test, so the count never closes a connection
    // that the test expects to stay open.
    server_.set_keep_alive_max_count(1000);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~StandInDriver() { Stop(); }

  void Stop() {
    // Lets a test stop the driver early: after join the thread is no longer joinable, so the
    // destructor's second call does nothing.
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::vector<SeenRequest> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  Respond respond_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

constexpr auto kLimit = 5s;

// Polls `condition` until it holds or `limit` has passed; whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock is read, so one that already holds succeeds even with
  // a limit of zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Holds stand-in answers back until the test opens it.
class Gate {
 public:
  // A gate stays open, so a WaitOpen that comes after Open returns at once.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void WaitOpen(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate covers both an Open that came first and a wake-up without cause. Running out
    // of time is not reported: the handler just goes on and answers, so a test that fails early
    // cannot leave the server thread stuck.
    opened_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Whether the local TCP connection from `localPort` to 127.0.0.1 has been
// closed by its peer (CLOSE_WAIT in /proc/net/tcp), i.e. the stand-in hung up.
bool ClosedByPeer(int localPort) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const auto colon = local.find(':');
    if (colon == std::string::npos) continue;
    if (std::stoi(local.substr(colon + 1), nullptr, 16) == localPort) return state == "08";
  }
  return true;  // gone altogether
}

// One command and exactly what it must put on the wire. Null parameters mean that the command has
// none.
struct WireRow {
  Command command;
  Json parameters;
  std::string method;
  std::string path;
  std::string body;
};

TEST(WebDriverClientTest, SendsEachCommandAsW3COverOneConnection) {
  const std::vector<WireRow> rows = {
      {Command::Status, nullptr, "GET", "/status", ""},
      {Command::NewSession, Json{{"capabilities", Json::object()}}, "POST", "/session",
       R"({"capabilities":{}})"},
      {Command::SetWindowRect, Json{{"width", 1080}, {"height", 1080}}, "POST",
       "/session/s1/window/rect", R"({"height":1080,"width":1080})"},
      {Command::SetTimeouts, Json{{"implicit", 30000}}, "POST", "/session/s1/timeouts",
       R"({"implicit":30000})"},
      {Command::NavigateTo, Json{{"url", "https://example.test/"}}, "POST", "/session/s1/url",
       R"({"url":"https://example.test/"})"},
      {Command::FindElement, Json{{"using", "xpath"}, {"value", "//a"}}, "POST",
       "/session/s1/element", R"({"using":"xpath","value":"//a"})"},
      {Command::FindElements, Json{{"using", "xpath"}, {"value", "//a"}}, "POST",
       "/session/s1/elements", R"({"using":"xpath","value":"//a"})"},
      {Command::ElementSendKeys, Json{{"text", "abc"}}, "POST", "/session/s1/element/e1/value",
       R"({"text":"abc"})"},
      // ChromeDriver refuses a POST without a JSON body.
      {Command::ElementClick, nullptr, "POST", "/session/s1/element/e1/click", "{}"},
      {Command::PerformActions, Json{{"actions", Json::array()}}, "POST", "/session/s1/actions",
       R"({"actions":[]})"},
      {Command::ExecuteScript, Json{{"script", "return 1"}, {"args", Json::array()}}, "POST",
       "/session/s1/execute/sync", R"({"args":[],"script":"return 1"})"},
      {Command::GetElementText, nullptr, "GET", "/session/s1/element/e1/text", ""},
      {Command::DeleteSession, nullptr, "DELETE", "/session/s1", ""},
  };
  // Declared before the client, so it is destroyed after it and the client never outlives its
  // driver.
  StandInDriver driver;
  WebDriverClient client(driver.port());
  // Both ids are passed to every command; those whose path has no place for an id must simply
  // leave it out, as the expected paths show.
  for (const auto& row : rows) client.Execute(row.command, {"s1", "e1"}, row.parameters, kLimit);

  const auto seen = driver.seen();
  // Asserted because the loop indexes both lists together. It also rules out a command that was
  // sent twice.
  ASSERT_EQ(seen.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(SpecOf(rows[i].command).name);
    EXPECT_EQ(seen[i].method, rows[i].method);
    EXPECT_EQ(seen[i].path, rows[i].path);
    // Compared as text. nlohmann::json sorts the keys of an object, which is why height comes
    // before width and args before script in the rows.
    EXPECT_EQ(seen[i].body, rows[i].body);
    if (rows[i].method == "POST") {
      EXPECT_THAT(seen[i].contentType, HasSubstr("application/json"));
    }
    // The client's port changes with a new connection, so the first port seen has to be the port
    // of all the others.
    EXPECT_EQ(seen[i].remotePort, seen[0].remotePort) << "a new connection was opened";
  }
}

TEST(WebDriverClientTest, ReturnsTheValueOfTheAnswer) {
  StandInDriver driver([](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"value":{"element-6066-11e4-a52e-4f735466cecf":"e7"}})",
                         "application/json");
  });
  WebDriverClient client(driver.port());
  const Json value = client.Execute(Command::FindElement, {"s1", {}},
                                    Json{{"using", "xpath"}, {"value", "//a"}}, kLimit);
  // The client strips the outer "value" and hands back what was inside. The double braces build an
  // object with one pair, not an array of two strings.
  EXPECT_EQ(value, (Json{{"element-6066-11e4-a52e-4f735466cecf", "e7"}}));
}

// One faulty answer and the error it must become. fault also names the test, so it may hold only
// letters, digits and underscores. An empty mustNotSay means there is nothing to look for.
struct AnswerRow {
  const char* fault;
  Command command;
  int status;
  std::string body;
  ErrorCode code;
  std::string mustSay;
  std::string mustNotSay;
};

class ErrorAnswerTest : public testing::TestWithParam<AnswerRow> {};

TEST_P(ErrorAnswerTest, BecomesTypedError) {
  const AnswerRow& row = GetParam();
  StandInDriver driver([&](const httplib::Request&, httplib::Response& response) {
    response.status = row.status;
    response.set_content(row.body, "application/json");
  });
  WebDriverClient client(driver.port());
  try {
    // The same typed text goes along with whichever command the row names, so a message that
    // quoted the parameters would show it.
    client.Execute(row.command, {"s1", "e1"}, Json{{"text", "hunter2"}}, kLimit);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), row.code);
    EXPECT_THAT(error.what(), HasSubstr(row.mustSay));
    // An empty string is part of any string, so without this test a row that leaves mustNotSay
    // empty would always fail.
    if (!row.mustNotSay.empty()) {
      EXPECT_THAT(error.what(), Not(HasSubstr(row.mustNotSay)));
    }
  }
}

// The rows cover W3C errors with a known name, one with an unknown name that has to come through
// as UnknownError, and answers that are not W3C at all, including a status 200 without "value".
// The first row needs the delimiter j because its JSON contains a bracket followed by a quote,
// which would end a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorAnswerTest,
    testing::Values(
        AnswerRow{
            "NoSuchElementKeepsFirstLineOnly", Command::FindElement, 404,
            R"j({"value":{"error":"no such element","message":"no such element: Unable to locate element: {\"method\":\"css selector\"}\n  (Session info: chrome=156.0)","stacktrace":"#0 0x55d"}})j",
            ErrorCode::NoSuchElement, "Find Element failed: no such element", "Session info"},
        AnswerRow{
            "StackTraceNeverShown", Command::ElementClick, 400,
            R"({"value":{"error":"element click intercepted","message":"element click intercepted","stacktrace":"#0 0x55d"}})",
            ErrorCode::ElementClickIntercepted, "Element Click failed", "0x55d"},
        AnswerRow{"UnknownW3CError", Command::NavigateTo, 500,
                  R"({"value":{"error":"brand new error","message":"x"}})", ErrorCode::UnknownError,
                  "brand new error", ""},
        AnswerRow{
            "TypedTextNeverInMessage", Command::ElementSendKeys, 400,
            R"({"value":{"error":"element not interactable","message":"cannot type hunter2 here"}})",
            ErrorCode::ElementNotInteractable, "Element Send Keys failed: element not interactable",
            "hunter2"},
        AnswerRow{"NotJson", Command::GetElementText, 500, "<html>proxy error</html>",
                  ErrorCode::ProtocolError, "not W3C", ""},
        AnswerRow{"NoValueMember", Command::GetElementText, 200, R"({"status":0})",
                  ErrorCode::ProtocolError, "not W3C", ""},
        AnswerRow{"ErrorStatusWithoutError", Command::GetElementText, 500, R"({"value":null})",
                  ErrorCode::ProtocolError, "HTTP status 500", ""}),
    [](const auto& row) { return std::string(row.param.fault); });

TEST(WebDriverClientTest, LostAnswerIsReportedWithinTheLimitAndNeverSentAgain) {
  // The click is answered only once the test lets it, so no load on the
  // machine can make the answer arrive within the limit.
  Gate answer;
  // Counted on a server thread and read by the test, hence atomic. Like the gate it is declared
  // before the driver, so both still exist while the driver's destructor waits for its handlers.
  std::atomic<int> answered{0};
  StandInDriver driver([&](const httplib::Request& request, httplib::Response& response) {
    // Only the click is held back; the command sent at the end of the test gets its answer at
    // once.
    if (request.path.ends_with("/click")) answer.WaitOpen(30s);
    response.set_content(R"({"value":null})", "application/json");
    ++answered;
  });
  WebDriverClient client(driver.port());
  const auto start = std::chrono::steady_clock::now();
  try {
    client.Execute(Command::ElementClick, {"s1", "e1"}, nullptr, 200ms);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::ConnectionLost);
    // The click may or may not have been carried out, and the message has to say so rather than
    // call it failed.
    EXPECT_THAT(error.what(), HasSubstr("unknown"));
  }
  // Wide enough for a busy machine, yet below the 30 s for which the gate holds: a client that
  // ignored its 200 ms and waited for the answer would come in above it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the answer limit was not applied";
  answer.Open();
  // Waits for the held handler to finish before the requests are counted, so the count is not
  // taken while the first click is still under way.
  ASSERT_TRUE(WaitUntil([&] { return answered.load() >= 1; }, 10s)) << "the click never ended";
  const auto seen = driver.seen();
  ASSERT_EQ(seen.size(), 1u) << "the click was sent again";
  // Runs after the count, so it does not upset it. An exception here would fail the test: a lost
  // answer must not leave the client unusable.
  client.Execute(Command::GetElementText, {"s1", "e1"}, nullptr, kLimit);  // the client recovers
}

TEST(WebDriverClientTest, IdleConnectionClosedByTheDriverIsReopenedBeforeSending) {
  StandInDriver driver;  // closes idle connections after 1 s
  WebDriverClient client(driver.port());
  // A click, because repeating one does harm: exactly two requests at the end show that neither
  // was sent twice.
  client.Execute(Command::ElementClick, {"s1", "e1"}, nullptr, kLimit);
  const int first = driver.seen().at(0).remotePort;
  // However busy the machine, the next command goes out only once the driver
  // has closed the idle connection.
  ASSERT_TRUE(WaitUntil([&] { return ClosedByPeer(first); }, 20s))
      << "the stand-in never closed the idle connection";
  // Sent on the old connection, the click would get no answer and end as ConnectionLost, so the
  // client has to notice the closed connection first.
  EXPECT_NO_THROW(client.Execute(Command::ElementClick, {"s1", "e1"}, nullptr, kLimit));
  const auto seen = driver.seen();
  ASSERT_EQ(seen.size(), 2u);
  // A new local port proves that a second connection was made.
  EXPECT_NE(seen[0].remotePort, seen[1].remotePort);
}

TEST(WebDriverClientTest, DriverGoneIsConnectionLostAtOnce) {
  StandInDriver driver;
  WebDriverClient client(driver.port());
  // Opens the connection first, so that the client is left holding one whose other end has gone
  // when the driver stops.
  client.Execute(Command::Status, {}, nullptr, kLimit);
  driver.Stop();
  const auto start = std::chrono::steady_clock::now();
  try {
    client.Execute(Command::NavigateTo, {"s1", {}}, Json{{"url", "https://example.test/"}}, kLimit);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::ConnectionLost);
  }
  // Well below kLimit, so the error must come from the refused connection and not from the limit
  // running out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(WebDriverClientTest, TraceNamesCommandAndPathButNoBody) {
  StandInDriver driver;
  WebDriverClient client(driver.port());
  std::vector<std::string> lines;
  client.SetTrace([&](const std::string& line) { lines.push_back(line); });
  client.Execute(Command::ElementSendKeys, {"s1", "e1"}, Json{{"text", "hunter2"}}, kLimit);
  ASSERT_EQ(lines.size(), 1u);
  // Compared in full, so the typed text cannot appear anywhere in the line.
  EXPECT_EQ(lines[0], "POST /session/s1/element/e1/value (Element Send Keys)");
}

TEST(WebDriverClientTest, TextThatIsNotUtf8IsRefusedWithoutQuotingIt) {
  StandInDriver driver;
  WebDriverClient client(driver.port());
  try {
    // The byte 0xff never occurs in UTF-8, so this text cannot be put into a JSON body.
    client.Execute(Command::ElementSendKeys, {"s1", "e1"},
                   Json{{"text",
                         "pass\xff"
                         "word"}},
                   kLimit);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::InvalidArgument);
    // The readable start of the text is looked for, as an error that quoted its input would repeat
    // it.
    EXPECT_THAT(error.what(), Not(HasSubstr("pass")));
  }
  // The refusal comes before anything goes on the wire, so the driver sees no part of the text.
  EXPECT_TRUE(driver.seen().empty());
}

TEST(AnswerTimeLimitTest, OutlastsEveryWaitTheDriverMaySpend) {
  // The sums to be beaten are 90 s, 21.5 s and 1 s. The last pair, with no implicit wait, shows
  // that the limit still leaves a margin when the waits are short.
  for (const Waits waits : {Waits{30s, 60s}, Waits{1500ms, 20s}, Waits{0ms, 1s}}) {
    for (const Command command :
         {Command::SetTimeouts, Command::SetWindowRect, Command::NavigateTo, Command::FindElement,
          Command::FindElements, Command::ElementSendKeys, Command::ElementClick,
          Command::PerformActions, Command::GetElementText}) {
      // A command may first wait for a page to load, then for an element.
      EXPECT_GT(AnswerTimeLimit(command, waits), waits.implicitWait + waits.pageLoadTimeout)
          << SpecOf(command).name;
    }
  }
  // Both waits are zero here, so the time for starting Chrome has to be in the limit by itself.
  EXPECT_GT(AnswerTimeLimit(Command::NewSession, {0ms, 0ms}), 60s)
      << "ChromeDriver gives Chrome 60 s to start";
}

}  // namespace
}  // namespace browser
