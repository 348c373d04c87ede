#include "gui/ScreenFit.h"

#include <algorithm>

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tavelune::gui {
namespace {

// Until the window is shown its frame is unknown; this is a title bar and
// borders as Windows 10 and 11 draw them at 100 %.
const QMargins kAssumedFrame{8, 31, 8, 8};

QMargins FrameMargins(const QMainWindow& window) {
  const QWindow* handle = window.windowHandle();
  if (handle && window.isVisible()) return handle->frameMargins();
  return kAssumedFrame;
}

// Re-fits when the window is shown, when its frame margins change (a window
// manager adds the frame after the show) and when it changes screens.
class ScreenKeeper final : public QObject {
 public:
  explicit ScreenKeeper(QMainWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    if (event->type() == QEvent::Show) {
      WatchScreenChanges();
      QTimer::singleShot(0, this, [this] { Fit(); });
    } else if (event->type() == QEvent::Move && window_.isVisible() &&
               FrameMargins(window_) != fittedFrame_) {
      QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return false;
  }

 private:
  void Fit() {
    fittedFrame_ = FrameMargins(window_);
    FitWindowToScreen(window_);
  }
  void WatchScreenChanges() {
    if (watching_ || !window_.windowHandle()) return;
    watching_ = true;
    connect(window_.windowHandle(), &QWindow::screenChanged, this, [this] { Fit(); });
  }

  QMainWindow& window_;
  QMargins fittedFrame_;
  bool watching_ = false;
};

}  // namespace

void FitWindowToScreen(QMainWindow& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize minimum = window.minimumSizeHint();
  const QSize room = area.size().shrunkBy(frame).expandedTo(minimum);
  window.setMaximumSize(room);
  const QSize size = window.sizeHint().boundedTo(room).expandedTo(minimum);
  window.resize(size);

  // pos() is the frame's top-left corner.
  const QSize outer = size.grownBy(frame);
  QPoint corner =
      window.isVisible() ? window.pos() : area.center() - QPoint(outer.width(), outer.height()) / 2;
  corner.setX(
      std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
  corner.setY(
      std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  if (corner != window.pos() || !window.isVisible()) window.move(corner);
}

void KeepWindowOnScreen(QMainWindow& window) {
  new ScreenKeeper(window);
  window.ensurePolished();
  FitWindowToScreen(window);
}

}  // namespace tavelune::gui
