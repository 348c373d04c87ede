#pragma once
// Keys of the window's controls and menu items; each is also the Qt object
// name of its widget or action.

namespace tavelune::gui {

inline constexpr const char* KEY_STOCKCODE = "-I_STOCKCODE-";
inline constexpr const char* KEY_STOCKNUM = "-I_STOCKNUM-";
inline constexpr const char* KEY_PERIOD = "-C_PERIOD-";
inline constexpr const char* KEY_EXECOND = "-C_EXECOND-";
inline constexpr const char* KEY_ORDER = "-C_ORDER-";
inline constexpr const char* KEY_KOUZA = "-C_KOUZA-";
inline constexpr const char* KEY_OPT1 = "-C_OPT1-";
inline constexpr const char* KEY_OPT2 = "-C_OPT2-";
inline constexpr const char* KEY_STR_MONTH = "-I_STR_MONTH-";
inline constexpr const char* KEY_STR_DAY = "-I_STR_DAY-";
inline constexpr const char* KEY_STR_HOUR = "-I_STR_HOUR-";
inline constexpr const char* KEY_STR_MIN = "-I_STR_MIN-";
inline constexpr const char* KEY_STR_SEC = "-I_STR_SEC-";

inline constexpr const char* KEY_LOG = "-O_LOG-";
inline constexpr const char* KEY_EXE = "-B_EXE-";
inline constexpr const char* KEY_EXE_GENBIKI = "-B_EXE_GENBIKI-";
inline constexpr const char* KEY_EXE_GENWATASHI = "-B_EXE_GENWATASHI-";

inline constexpr const char* MENU_LOGCLEAR = "::MENU_LOGCLEAR::";
inline constexpr const char* MENU_EXIT = "::MENU_EXIT::";
inline constexpr const char* MENU_MANUAL = "::MENU_MANUAL::";
inline constexpr const char* MENU_VERSION = "::MENU_VERSION::";

}  // namespace tavelune::gui
