#pragma once
// A running ChromeDriver, owned together with the Chrome it starts.
#include <filesystem>

#include "browser/WebDriverClient.h"
#include "platform/Process.h"

namespace browser {

class DriverProcess {
 public:
  // Starts ChromeDriver on a free port of 127.0.0.1, with no log file and no
  // verbose level; its output is drained and never shown. Returns once the
  // port is known. Throws Error(StartFailed) when it cannot start or exits.
  explicit DriverProcess(const std::filesystem::path& chromedriver);

  // Polls Status until the driver is ready; Error(StartFailed) when it ends
  // or is not ready in time.
  void WaitUntilReady(WebDriverClient& client);

  int port() const { return port_; }
  bool IsRunning() { return process_.IsRunning(); }
  long pid() const { return process_.ProgramPid(); }
  // The start of the driver's output, for tests only: it is never shown.
  std::string CapturedOutput() const { return process_.CapturedOutput(); }
  // Ends ChromeDriver and everything it started. Idempotent.
  void Stop() noexcept { process_.Stop(); }

 private:
  [[noreturn]] void FailEnded(const std::string& when);

  tavelune::platform::ProcessTree process_;
  int port_ = 0;
};

}  // namespace browser
