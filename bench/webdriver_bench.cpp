// The WebDriver client's own cost: the round trip of a command through our
// client against the same request sent by a bare httplib client, in one run.
//
// Two drivers answer: a stand-in on 127.0.0.1 that replays the answers the
// real ChromeDriver gave at start (its own time is small and steady, so the
// difference is our client's cost, and must stay within 0.3 ms a command;
// the program exits with 1 when it does not), and the real ChromeDriver with
// headless Chromium, shown for comparison: its own time varies by more than
// the limit on a busy machine.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <map>
#include <thread>

#include "browser/ChromeSession.h"
#include "engine/session/EngineHooks.h"
#include "platform/User.h"

namespace {

using namespace std::chrono_literals;
using browser::Command;
using Json = nlohmann::json;

constexpr double kOverheadLimitMs = 0.3;
constexpr auto kAnswerLimit = 10s;
constexpr int kStandInIterations = 2000;
constexpr int kChromeDriverIterations = 200;
constexpr const char* kFindBody = R"({"using":"css selector","value":"*[name=\"target\"]"})";

// One driver to send to, through both clients.
struct Driver {
  std::string sessionId;
  std::string elementId;
  browser::WebDriverClient* ours = nullptr;
  std::unique_ptr<httplib::Client> bare;

  void Connect(int port) {
    // Configured as our client is: one kept-alive connection, no Nagle delay.
    bare = std::make_unique<httplib::Client>("127.0.0.1", port);
    bare->set_keep_alive(true);
    bare->set_tcp_nodelay(true);
    bare->set_read_timeout(kAnswerLimit);
  }
  std::string TextPath() const {
    return browser::CommandPath(Command::GetElementText, sessionId, elementId);
  }
  std::string FindPath() const { return browser::CommandPath(Command::FindElement, sessionId); }
};

// Answers Get Element Text and Find Element with recorded bodies.
class StandInDriver {
 public:
  StandInDriver(std::string textAnswer, std::string findAnswer) {
    server_.set_keep_alive_max_count(1'000'000);
    server_.set_tcp_nodelay(true);  // else each answer waits for a delayed ACK
    server_.Get(".*/text", [textAnswer](const httplib::Request&, httplib::Response& response) {
      response.set_content(textAnswer, "application/json; charset=utf-8");
    });
    server_.Post(".*/element", [findAnswer](const httplib::Request&, httplib::Response& response) {
      response.set_content(findAnswer, "application/json; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~StandInDriver() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

void Check(benchmark::State& state, const httplib::Result& result) {
  if (!result || result->status != 200) state.SkipWithError("no answer");
}

void RegisterCommands(const std::string& prefix, Driver& driver, int iterations) {
  const auto add = [&](const std::string& name, auto body) {
    auto* benchmark = benchmark::RegisterBenchmark((prefix + "/" + name).c_str(), body);
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->Iterations(iterations);
  };
  add("GetElementText/OurClient", [&driver](benchmark::State& state) {
    for (auto _ : state)
      benchmark::DoNotOptimize(driver.ours->Execute(
          Command::GetElementText, {driver.sessionId, driver.elementId}, nullptr, kAnswerLimit));
  });
  add("GetElementText/BareHttplib", [&driver](benchmark::State& state) {
    const std::string path = driver.TextPath();
    for (auto _ : state) Check(state, driver.bare->Get(path));
  });
  add("FindElement/OurClient", [&driver](benchmark::State& state) {
    const Json parameters = Json::parse(kFindBody);
    for (auto _ : state)
      benchmark::DoNotOptimize(driver.ours->Execute(Command::FindElement, {driver.sessionId, {}},
                                                    parameters, kAnswerLimit));
  });
  add("FindElement/BareHttplib", [&driver](benchmark::State& state) {
    const std::string path = driver.FindPath();
    for (auto _ : state)
      Check(state, driver.bare->Post(path, kFindBody, "application/json; charset=utf-8"));
  });
}

// Keeps the medians of each benchmark's repetitions, in microseconds.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
  }
  std::map<std::string, Times> medians;
};

// Prints one comparison; returns whether the overhead is within the limit.
bool Compare(const MedianReporter& reporter, const std::string& prefix,
             const std::string& command) {
  const auto ours = reporter.medians.find(prefix + "/" + command + "/OurClient");
  const auto bare = reporter.medians.find(prefix + "/" + command + "/BareHttplib");
  if (ours == reporter.medians.end() || bare == reporter.medians.end()) return true;
  const double overheadMs = (ours->second.real - bare->second.real) / 1000.0;
  const bool ok = overheadMs <= kOverheadLimitMs;
  std::printf(
      "%-12s %-14s our client %8.3f ms, bare httplib %8.3f ms, overhead %7.3f ms "
      "(processor time %.3f ms)",
      prefix.c_str(), command.c_str(), ours->second.real / 1000.0, bare->second.real / 1000.0,
      overheadMs, (ours->second.cpu - bare->second.cpu) / 1000.0);
  return ok;
}

browser::SessionSettings BenchSettings() {
  browser::SessionSettings settings;
  settings.chromeArguments = {"--headless=new",
                              "--disable-gpu",
                              "--no-first-run",
                              "--disable-background-networking",
                              "--disable-component-update",
                              "--disable-sync"};
  // The product's window and wait, so that the commands cost what a job's do.
  settings.windowWidth = tavelune::WINDOW_SIZE_HEIGHT;
  settings.windowHeight = tavelune::WINDOW_SIZE_VERTICAL;
  settings.implicitWait = tavelune::SMBC_WEB_WAIT_TIME;
  if (tavelune::platform::RunningAsRoot()) settings.chromeArguments.push_back("--no-sandbox");
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<browser::ChromeSession> session;
  Driver chromeDriver;
  std::string textAnswer;
  std::string findAnswer;
  try {
    session = browser::ChromeSession::Open(BenchSettings());
    session->Navigate("data:text/html,<p name='target'>hello</p>");
    chromeDriver.sessionId = session->sessionId();
    chromeDriver.ours = &session->client();
    chromeDriver.Connect(session->driverPort());
    const auto found =
        chromeDriver.bare->Post(chromeDriver.FindPath(), kFindBody, "application/json");
    if (!found || found->status != 200) throw std::runtime_error("Find Element failed");
    findAnswer = found->body;
    chromeDriver.elementId = Json::parse(findAnswer)
                                 .at("value")
                                 .at("element-6066-11e4-a52e-4f735466cecf")
                                 .get<std::string>();
    const auto text = chromeDriver.bare->Get(chromeDriver.TextPath());
    if (!text || text->status != 200) throw std::runtime_error("Get Element Text failed");
    textAnswer = text->body;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "webdriver_bench: cannot open a Chromium session: %s\n", error.what());
    return 1;
  }

  StandInDriver standIn(textAnswer, findAnswer);
  browser::WebDriverClient standInClient(standIn.port());
  Driver standInDriver{chromeDriver.sessionId, chromeDriver.elementId, &standInClient, nullptr};
  standInDriver.Connect(standIn.port());

  RegisterCommands("StandIn", standInDriver, kStandInIterations);
  RegisterCommands("ChromeDriver", chromeDriver, kChromeDriverIterations);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  session->Close();

  bool withinLimit = true;
  std::printf("\nMedians; the limit of %.1f ms applies to the stand-in driver:\n",
              kOverheadLimitMs);
  for (const char* command : {"GetElementText", "FindElement"}) {
    const bool ok = Compare(reporter, "StandIn", command);
    std::printf(" %s\n", ok ? "OK" : "EXCEEDED");
    withinLimit = withinLimit && ok;
  }
  for (const char* command : {"GetElementText", "FindElement"}) {
    Compare(reporter, "ChromeDriver", command);
    std::printf("\n");
  }
  return withinLimit ? 0 : 1;
}
