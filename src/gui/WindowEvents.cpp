/*
 * Dispatches a window event by looking its key up in two tables, order buttons first and menu
 * items second. A new button or menu item needs only a new row, and the first match ends the
 * search.
 */
#include "gui/WindowEvents.h"

#include <QMainWindow>

#include "engine/SmbcApi.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"
#include "gui/MenuActions.h"

namespace tavelune::gui {
namespace {

struct OrderButton {
  const char* key;
  const char* startLine;
  const char* busyLine;
  void (*handler)(const Param&);
};

constexpr OrderButton kOrderButtons[] = {
    {KEY_EXE, "クロス注文処理を開始します", "NG:処理実行中なのでクロス注文処理は実施できません",
     ExeBtn_Click},
    {KEY_EXE_GENBIKI, "現引注文処理を開始します", "NG:処理実行中なので現引注文処理は実施できません",
     ExeGenbikiBtn_Click},
    {KEY_EXE_GENWATASHI, "現渡注文処理を開始します",
     "NG:処理実行中なので現渡注文処理は実施できません", ExeGenwatashiBtn_Click},
};

struct MenuItem {
  const char* key;
  void (*action)(QMainWindow&);
};

// Lambdas adapt actions whose signature differs; they must capture nothing to convert to the plain
// function pointer.
constexpr MenuItem kMenuItems[] = {
    {MENU_LOGCLEAR, ClearOutputPane},
    {MENU_EXIT, [](QMainWindow& window) { window.close(); }},
    {MENU_MANUAL, [](QMainWindow&) { OpenManual(); }},
    {MENU_VERSION, ShowVersionBox},
    {MENU_COPYDETAILS, CopyLastJobDetails},
};

}  // namespace

void HandleWindowEvent(QMainWindow& window, std::string_view eventKey) {
  // Read once, before the lookup, so an order works on the values the window held when the event
  // came.
  const Param param = ReadOrderParams(window);
  for (const OrderButton& button : kOrderButtons) {
    if (eventKey != button.key) continue;
    // Tested before the start line is logged, so a refused click leaves only the busy message.
    // Menu items skip this test and work during a job.
    if (Smbc_GetExeFlag()) {
      LogLine(button.busyLine);
      return;
    }
    LogLine(button.startLine);
    button.handler(param);
    return;
  }
  for (const MenuItem& item : kMenuItems) {
    if (eventKey == item.key) {
      item.action(window);
      return;
    }
  }
}

}  // namespace tavelune::gui
