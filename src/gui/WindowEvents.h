#pragma once
// What the window does with the events of its buttons and menu items.
#include <string_view>

class QMainWindow;

namespace tavelune::gui {

// Takes the order parameters from `window`, then runs what the event with
// this key calls for: a button's order (refused while a job runs) or a menu
// item's action. Unknown keys do nothing.
void HandleWindowEvent(QMainWindow& window, std::string_view eventKey);

}  // namespace tavelune::gui
