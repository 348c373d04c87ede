#pragma once
// The actions of the menu items other than "終了". None writes a log line.
class QMainWindow;

namespace tavelune::gui {

void ClearOutputPane(QMainWindow& window);
// Opens the online manual in the default browser, whatever comes of it.
void OpenManual();
// Shows the version box and returns once the user has dismissed it.
void ShowVersionBox(QMainWindow& window);
// Puts every line of the last job, with the details of its failures, on the
// clipboard, and says so in the pane: the program writes no file of them.
void CopyLastJobDetails(QMainWindow& window);

}  // namespace tavelune::gui
