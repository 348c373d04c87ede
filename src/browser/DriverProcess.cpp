/*
 * Starts ChromeDriver as a process tree and brings it to the point where it takes commands. The
 * constructor polls the captured output for the port; a client for that port can then be handed to
 * WaitUntilReady, which polls Status. Each wait has its own limit, and a wait that fails stops the
 * process tree before it throws Error(StartFailed).
 */
#include "browser/DriverProcess.h"

#include <chrono>
#include <thread>

#include "browser/DriverMessages.h"

namespace browser {
namespace {

using namespace std::chrono_literals;

constexpr auto kPortLimit = 20s;
constexpr auto kReadyLimit = 20s;
constexpr auto kPollPause = 10ms;

tavelune::platform::ProcessTree StartProcess(const std::filesystem::path& chromedriver) {
  try {
    // --port=0: ChromeDriver picks a free port and prints it. It listens on
    // the loopback only unless told otherwise.
    return tavelune::platform::ProcessTree(chromedriver, {"--port=0"});
  } catch (const tavelune::platform::ProcessError& error) {
    throw Error(ErrorCode::StartFailed,
                std::string("ChromeDriverを起動できません（") + error.what() + "）");
  }
}

}  // namespace

DriverProcess::DriverProcess(const std::filesystem::path& chromedriver)
    : process_(StartProcess(chromedriver)) {
  const auto deadline = std::chrono::steady_clock::now() + kPortLimit;
  for (;;) {
    // The output is looked at before the process, so a driver that printed its port and then ended
    // still passes here; WaitUntilReady notices the end.
    if (const auto port = ParseDriverPort(process_.CapturedOutput())) {
      port_ = *port;
      return;
    }
    if (!process_.IsRunning()) FailEnded("起動直後");
    if (std::chrono::steady_clock::now() >= deadline) {
      Stop();
      throw Error(ErrorCode::StartFailed, "ChromeDriverが待ち受けるポートを知らせてきません");
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

void DriverProcess::WaitUntilReady(WebDriverClient& client) {
  const auto deadline = std::chrono::steady_clock::now() + kReadyLimit;
  for (;;) {
    // Checked on each round because a failed Status call alone does not tell a driver that has
    // ended from one that is not listening yet.
    if (!process_.IsRunning()) FailEnded("準備中");
    try {
      const auto status =
          client.Execute(Command::Status, {}, nullptr, AnswerTimeLimit(Command::Status, {}));
      if (status.is_object() && status.value("ready", false)) return;
    } catch (const Error&) {
      // Not listening yet, or ended: the next round tells.
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Stop();
      throw Error(ErrorCode::StartFailed, "ChromeDriverの準備ができません");
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

void DriverProcess::FailEnded(const std::string& when) {
  // Taken before Stop, so that the description is of how the driver ended by itself.
  const std::string how = process_.ExitDescription();
  Stop();
  throw Error(ErrorCode::StartFailed, "ChromeDriverが" + when + "に終了しました（" + how + "）");
}

}  // namespace browser
