// The program's entry point and the event loop of the order window.
#include <future>
#include <memory>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>

#include "engine/SmbcApi.h"
#include "gui/GuiApi.h"

namespace {

// Ends the loop when the window is closed, by its close button or by "終了".
class CloseWatcher final : public QObject {
 public:
  explicit CloseWatcher(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

std::unique_ptr<QApplication> MakeApplication() {
  static int argc = 1;
  static char name[] = "tavelune";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

void RunUntilClosed(QMainWindow& window) {
  // This loop ends on the close itself; the application must not quit on its own.
  QApplication::setQuitOnLastWindowClosed(false);
  QEventLoop loop;
  CloseWatcher watcher(loop);
  window.installEventFilter(&watcher);
  loop.exec();
  window.removeEventFilter(&watcher);
}

void ExeStartGUI() {
  std::unique_ptr<QApplication> application;
  if (!QApplication::instance()) application = MakeApplication();
  {
    const auto window = GUILayoutSetting();
    window->show();
    // Running Chrome and ChromeDriver for their versions takes a moment; the
    // window does not wait for it. Its line, if any, comes when it is known.
    const auto versionCheck = std::async(std::launch::async, Smbc_ChkDriverVersion);
    RunUntilClosed(*window);
  }
  // The window has gone; a job still running ends on its own, its lines on stderr only.
  Smbc_Shutdown();
}
