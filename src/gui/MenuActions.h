#pragma once
// The actions of the menu items other than "終了". None writes a log line.
class QMainWindow;

namespace tavelune::gui {

void ClearOutputPane(QMainWindow& window);
// Opens the online manual in the default browser, whatever comes of it.
void OpenManual();
// Shows the version box and returns once the user has dismissed it.
void ShowVersionBox(QMainWindow& window);

}  // namespace tavelune::gui
