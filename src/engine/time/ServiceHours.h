#pragma once
// The brokerage's service hours: the nightly stop on every day and the
// pauses on working days. Each window excludes both its start and its end.
#include "engine/time/Clock.h"

// Nightly stop, every day.
inline constexpr unsigned PAUSE1_HOUR_STR = 1;
inline constexpr unsigned PAUSE1_MINUTE_STR = 59;
inline constexpr unsigned PAUSE1_SECONDS_STR = 30;
inline constexpr unsigned PAUSE1_HOUR_END = 5;
inline constexpr unsigned PAUSE1_MINUTE_END = 0;
inline constexpr unsigned PAUSE1_SECONDS_END = 1;

// Weekday pauses, Monday to Friday except public holidays.
inline constexpr unsigned PAUSE2_HOUR_STR = 11;
inline constexpr unsigned PAUSE2_MINUTE_STR = 29;
inline constexpr unsigned PAUSE2_SECONDS_STR = 30;
inline constexpr unsigned PAUSE2_HOUR_END = 11;
inline constexpr unsigned PAUSE2_MINUTE_END = 35;
inline constexpr unsigned PAUSE2_SECONDS_END = 1;

inline constexpr unsigned PAUSE3_HOUR_STR = 14;
inline constexpr unsigned PAUSE3_MINUTE_STR = 59;
inline constexpr unsigned PAUSE3_SECONDS_STR = 30;
inline constexpr unsigned PAUSE3_HOUR_END = 17;
inline constexpr unsigned PAUSE3_MINUTE_END = 0;
inline constexpr unsigned PAUSE3_SECONDS_END = 1;

inline constexpr unsigned PAUSE4_HOUR_STR = 20;
inline constexpr unsigned PAUSE4_MINUTE_STR = 14;
inline constexpr unsigned PAUSE4_SECONDS_STR = 30;
inline constexpr unsigned PAUSE4_HOUR_END = 20;
inline constexpr unsigned PAUSE4_MINUTE_END = 20;
inline constexpr unsigned PAUSE4_SECONDS_END = 1;

namespace tavelune {

inline constexpr const char* kServicePauseLine = "NG:SMBC日興証券サービス中断時間";
inline constexpr const char* kNightlyStopLine = "NG:2:00~5:00はサービス停止時間です";

// Inside the nightly stop; the time of day alone decides, on any day.
bool InNightlyStop(LocalTime time);

// Monday to Friday and not a Japanese public holiday.
bool IsWorkingDay(LocalTime time);

// Inside one of the weekday pauses on a working day.
bool InWeekdayPause(LocalTime time);

}  // namespace tavelune
