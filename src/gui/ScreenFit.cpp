#include "gui/ScreenFit.h"

#include <algorithm>

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tavelune::gui {
namespace {

// A frame not yet drawn counts as a title bar and borders as Windows 10 and
// 11 draw them at 100 %, larger than most window managers' on Linux.
const QMargins kAssumedFrame{8, 31, 8, 8};

QMargins FrameMargins(const QMainWindow& window) {
  const QWindow* handle = window.windowHandle();
  if (handle && window.isVisible()) return handle->frameMargins();
  return {};
}

// Re-fits when the window is shown, when its frame margins change (a window
// manager adds the frame after the show, mostly moving the client area, at
// times only configuring it) and when it changes screens.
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
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               window_.isVisible() && FrameMargins(window_) != fittedFrame_) {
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

WindowPlacement PlaceInArea(const QRect& area, const QMargins& frame, const QSize& wanted,
                            const QSize& minimum, std::optional<QPoint> corner) {
  const QMargins counted = frame.isNull() ? kAssumedFrame : frame;
  WindowPlacement placement;
  placement.maximum = area.size().shrunkBy(counted).expandedTo(minimum);
  placement.size = wanted.boundedTo(placement.maximum).expandedTo(minimum);
  const QSize outer = placement.size.grownBy(counted);
  QPoint at = corner.value_or(area.center() - QPoint(outer.width(), outer.height()) / 2);
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  placement.corner = at;
  return placement;
}

void FitWindowToScreen(QMainWindow& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const bool shown = window.isVisible();
  // pos() is the frame's top-left corner.
  const WindowPlacement placement =
      PlaceInArea(screen->availableGeometry(), FrameMargins(window), window.sizeHint(),
                  window.minimumSizeHint(), shown ? std::optional(window.pos()) : std::nullopt);
  window.setMaximumSize(placement.maximum);
  window.resize(placement.size);
  if (placement.corner != window.pos() || !shown) window.move(placement.corner);
}

void KeepWindowOnScreen(QMainWindow& window) {
  new ScreenKeeper(window);
  window.ensurePolished();
  FitWindowToScreen(window);
}

}  // namespace tavelune::gui
