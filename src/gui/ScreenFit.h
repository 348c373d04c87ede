#pragma once
// Keeps the order window inside its screen's available area: where the
// window would not fit, the output pane gives up rows (down to its minimum)
// and the window is moved so that its frame stays on the screen.
class QMainWindow;

namespace tavelune::gui {

// Fits `window` now and again whenever it is shown, its frame becomes known
// or it moves to another screen. The user may still resize it within the area.
void KeepWindowOnScreen(QMainWindow& window);

// One fit: the window's size limited to the area, its frame moved inside it.
void FitWindowToScreen(QMainWindow& window);

}  // namespace tavelune::gui
