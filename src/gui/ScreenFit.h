#pragma once
// Keeps the order window inside its screen's available area: where the
// window would not fit, the output pane gives up rows (down to its minimum)
// and the window is moved so that its frame stays on the screen.
#include <optional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMainWindow;

namespace tavelune::gui {

// Fits `window` now and again whenever it is shown, its frame becomes known
// or it moves to another screen. The user may still resize it within the area.
void KeepWindowOnScreen(QMainWindow& window);

// One fit: the window's size limited to the area, its frame moved inside it.
void FitWindowToScreen(QMainWindow& window);

// Where a window goes in `area` (the screen's available geometry: without
// taskbar, panels or a window manager's toolbar).
struct WindowPlacement {
  QSize maximum;  // the largest client area the user may resize it to
  QSize size;     // its client area
  QPoint corner;  // its frame's top-left corner
};

// `frame` is the title bar and borders the window manager draws around the
// client area; null margins mean that it has not drawn them yet (before the
// window is shown, or just after), and room is left for a typical frame, so
// that the frame drawn later does not end below the area. `corner` is the
// frame's corner now, kept where the frame fits; without one the window is
// centred. Where even `minimum` does not fit, the frame's top-left corner
// stays inside the area.
WindowPlacement PlaceInArea(const QRect& area, const QMargins& frame, const QSize& wanted,
                            const QSize& minimum, std::optional<QPoint> corner);

}  // namespace tavelune::gui
