/*
 * Decides whether a moment falls in a closed period by comparing its time of day with windows
 * built at compile time from the header's constants. The nightly window needs no calendar, while
 * the weekday pauses first pass through IsWorkingDay, which joins the weekday with the holiday
 * lookup. The two functions outside the namespace put these questions to the engine's clock and
 * answer RET_NG inside a window.
 */
#include "engine/time/ServiceHours.h"

#include "engine/SmbcApi.h"
#include "engine/time/Clock.h"
#include "engine/time/holidays.h"

namespace tavelune {
namespace {

using std::chrono::microseconds;

constexpr microseconds TimeOfDay(unsigned hour, unsigned minute, unsigned second) {
  return std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
}

struct Window {
  microseconds start, end;
  // Needs start before end within one day; a window across midnight would contain nothing. For the
  // nightly stop 01:59:30 is still outside, 05:00:00.999999 inside and 05:00:01 outside again.
  bool Contains(microseconds timeOfDay) const { return start < timeOfDay && timeOfDay < end; }
};

constexpr Window kNightlyStop{TimeOfDay(PAUSE1_HOUR_STR, PAUSE1_MINUTE_STR, PAUSE1_SECONDS_STR),
                              TimeOfDay(PAUSE1_HOUR_END, PAUSE1_MINUTE_END, PAUSE1_SECONDS_END)};

constexpr Window kWeekdayPauses[] = {
    {TimeOfDay(PAUSE2_HOUR_STR, PAUSE2_MINUTE_STR, PAUSE2_SECONDS_STR),
     TimeOfDay(PAUSE2_HOUR_END, PAUSE2_MINUTE_END, PAUSE2_SECONDS_END)},
    {TimeOfDay(PAUSE3_HOUR_STR, PAUSE3_MINUTE_STR, PAUSE3_SECONDS_STR),
     TimeOfDay(PAUSE3_HOUR_END, PAUSE3_MINUTE_END, PAUSE3_SECONDS_END)},
    {TimeOfDay(PAUSE4_HOUR_STR, PAUSE4_MINUTE_STR, PAUSE4_SECONDS_STR),
     TimeOfDay(PAUSE4_HOUR_END, PAUSE4_MINUTE_END, PAUSE4_SECONDS_END)},
};

microseconds TimeOfDayOf(LocalTime time) {
  return time - std::chrono::floor<std::chrono::days>(time);
}

}  // namespace

bool InNightlyStop(LocalTime time) { return kNightlyStop.Contains(TimeOfDayOf(time)); }

bool IsWorkingDay(LocalTime time) {
  constexpr unsigned kSunday = 0, kSaturday = 6;
  const LocalFields fields = SplitLocalTime(time);
  if (fields.weekday == kSunday || fields.weekday == kSaturday) return false;
  return !IsJapanesePublicHoliday(fields.year, fields.month, fields.day);
}

bool InWeekdayPause(LocalTime time) {
  if (!IsWorkingDay(time)) return false;
  const microseconds timeOfDay = TimeOfDayOf(time);
  for (const Window& pause : kWeekdayPauses) {
    if (pause.Contains(timeOfDay)) return true;
  }
  return false;
}

}  // namespace tavelune

// Each check reads the clock once, so the date and the time of day it judges
// belong to the same instant.
bool Smbc_ChkHoliday() {
  // Judges the nightly stop alone; in spite of the name, no holiday enters into it.
  return tavelune::InNightlyStop(tavelune::EngineClock().Now()) ? RET_NG : RET_OK;
}

bool Smbc_ChkInterrupt() {
  return tavelune::InWeekdayPause(tavelune::EngineClock().Now()) ? RET_NG : RET_OK;
}
