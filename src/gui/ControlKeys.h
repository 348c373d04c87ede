#pragma once
// Keys of the window's controls and menu items; each is also the Qt object
// name of its widget or action.

#include "engine/ParamKeys.h"

namespace tavelune::gui {

using tavelune::KEY_EXECOND;
using tavelune::KEY_KOUZA;
using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_ORDER;
using tavelune::KEY_PERIOD;
using tavelune::KEY_STOCKCODE;
using tavelune::KEY_STOCKNUM;
using tavelune::KEY_STR_DAY;
using tavelune::KEY_STR_HOUR;
using tavelune::KEY_STR_MIN;
using tavelune::KEY_STR_MONTH;
using tavelune::KEY_STR_SEC;

inline constexpr const char* KEY_LOG = "-O_LOG-";
inline constexpr const char* KEY_STATUS = "-O_STATUS-";
inline constexpr const char* KEY_EXE = "-B_EXE-";
inline constexpr const char* KEY_EXE_GENBIKI = "-B_EXE_GENBIKI-";
inline constexpr const char* KEY_EXE_GENWATASHI = "-B_EXE_GENWATASHI-";

inline constexpr const char* MENU_LOGCLEAR = "::MENU_LOGCLEAR::";
inline constexpr const char* MENU_EXIT = "::MENU_EXIT::";
inline constexpr const char* MENU_MANUAL = "::MENU_MANUAL::";
inline constexpr const char* MENU_VERSION = "::MENU_VERSION::";
inline constexpr const char* MENU_COPYDETAILS = "::MENU_COPYDETAILS::";

}  // namespace tavelune::gui
