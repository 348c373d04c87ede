#pragma once
// Keys of the order parameters: each names the window control whose value it holds.

namespace tavelune {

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

}  // namespace tavelune
