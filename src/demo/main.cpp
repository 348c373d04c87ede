// tavelune-demo --port N --screenshot FILE
// Builds the order window on Qt's offscreen platform, orders a cross trade of
// 100 shares of a practice stock, waits for the job to end, then prints the
// practice site's ledger and saves a screenshot of the window. The log lines
// reach stderr as they are written. Exit status 0 when the job ended in time
// and the ledger could be read.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QThread>
#include <nlohmann/json.hpp>

#include "PracticeLedger.h"
#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "engine/time/ServiceHours.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

using tavelune::gui::KEY_EXE;
using tavelune::gui::KEY_OPT1;
using tavelune::gui::KEY_STOCKCODE;
using tavelune::gui::KEY_STOCKNUM;

namespace {

constexpr const char* kPracticeStock = "1001";
constexpr const char* kShareCount = "100";
// Chrome's start, the login and two orders, with room for one implicit wait.
constexpr auto kJobBound = std::chrono::minutes(3);

struct Options {
  int port = 0;
  std::string screenshot;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--port")
      options.port = std::atoi(argv[i + 1]);
    else if (name == "--screenshot")
      options.screenshot = argv[i + 1];
    else
      return std::nullopt;
  }
  if (argc % 2 == 0 || options.port <= 0 || options.screenshot.empty()) return std::nullopt;
  return options;
}

// Chrome without a screen, on a closed network.
void UseHeadlessChrome(int port) {
  browser::SessionSettings settings = tavelune::EngineSessionSettings();
  for (const char* argument :
       {"--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync"})
    settings.chromeArguments.push_back(argument);
  // The rehearsal build's defaults already accept the site's certificate and,
  // as root, turn Chrome's sandbox off.
  tavelune::SetEngineSessionSettings(std::move(settings));
  tavelune::SetSiteBaseUrl("https://127.0.0.1:" + std::to_string(port));
}

// The practice site keeps the brokerage's hours; a rehearsal in the nightly
// stop or a weekday pause would show only the refusal. Then the engine runs on
// a clock that reads 10:00 of today and goes on from there, and says so.
void MoveIntoServiceHours() {
  using namespace std::chrono;
  const auto now = tavelune::SystemClock().Now();
  if (!tavelune::InNightlyStop(now) && !tavelune::InWeekdayPause(now)) return;
  static tavelune::ShiftedClock clock(floor<days>(now) + hours(10));
  tavelune::SetEngineClock(&clock);
  std::cerr << "tavelune-demo: outside the brokerage's service hours; rehearsing on a clock "
               "that reads 10:00 of today\n";
}

template <typename Control>
Control& Find(QMainWindow& window, const char* key) {
  auto* control = window.findChild<Control*>(QString::fromUtf8(key));
  if (!control) {
    std::cerr << "tavelune-demo: the window has no " << key << "\n";
    std::exit(1);
  }
  return *control;
}

// Keeps the window's event loop turning while the job runs.
bool WaitForJobEnd() {
  QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(kJobBound));
  while (Smbc_GetExeFlag() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  QApplication::processEvents();
  return !Smbc_GetExeFlag();
}

std::string Readable(const std::string& json) {
  const auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  return parsed.is_discarded() ? json : parsed.dump(2, ' ', /*ensure_ascii=*/false);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ReadOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: tavelune-demo --port N --screenshot FILE\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  UseHeadlessChrome(options->port);
  MoveIntoServiceHours();

  bool jobEnded = false;
  {
    const auto window = GUILayoutSetting();
    window->show();
    QApplication::processEvents();
    Find<QLineEdit>(*window, KEY_STOCKCODE).setText(QString::fromUtf8(kPracticeStock));
    Find<QLineEdit>(*window, KEY_STOCKNUM).setText(QString::fromUtf8(kShareCount));
    Find<QCheckBox>(*window, KEY_OPT1).setChecked(false);
    Find<QPushButton>(*window, KEY_EXE).click();
    jobEnded = WaitForJobEnd();
    if (!jobEnded) std::cerr << "tavelune-demo: the job did not end within the bound\n";

    if (window->grab().save(QString::fromStdString(options->screenshot)))
      std::cout << "screenshot: " << options->screenshot << std::endl;
    else
      std::cerr << "tavelune-demo: could not save the screenshot\n";
  }

  const auto ledger = demo::FetchPracticeLedger(options->port);
  if (ledger)
    std::cout << "practice ledger:\n" << Readable(*ledger) << std::endl;
  else
    std::cerr << "tavelune-demo: could not read the practice ledger\n";

  // Waits for a job still running (after the bound) before the process ends.
  Smbc_Shutdown();
  return jobEnded && ledger ? 0 : 1;
}
