/*
 * Supplies the engine's time and sleeps through a replaceable clock, and converts between a
 * LocalTime and its calendar fields. Setting a clock stores a bare pointer and takes no ownership.
 * Callers such as LookUntil hold on to the reference they got, so a clock must live until such
 * waits have ended.
 */
#include "engine/time/Clock.h"

#include <atomic>

#include "platform/Time.h"

namespace tavelune {
namespace {

class MachineClock final : public Clock {
 public:
  LocalTime Now() override { return LocalTime{platform::LocalNowSinceEpoch()}; }
  void Sleep(std::chrono::microseconds duration) override { platform::PreciseSleep(duration); }
};

std::atomic<Clock*> gEngineClock{nullptr};

}  // namespace

Clock& SystemClock() {
  static MachineClock clock;
  return clock;
}

Clock& EngineClock() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps the clock in between.
  Clock* clock = gEngineClock.load();
  return clock ? *clock : SystemClock();
}

void SetEngineClock(Clock* clock) { gEngineClock.store(clock); }

LocalFields SplitLocalTime(LocalTime time) {
  using namespace std::chrono;
  // Rounds down rather than toward zero, so moments before 1970 also get the right day and a
  // non-negative time of day.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> clock{time - day};
  return LocalFields{int(date.year()),
                     unsigned(date.month()),
                     unsigned(date.day()),
                     unsigned(clock.hours().count()),
                     unsigned(clock.minutes().count()),
                     unsigned(clock.seconds().count()),
                     unsigned(clock.subseconds().count()),
                     weekday{day}.c_encoding()};
}

std::optional<LocalTime> MakeLocalTime(int year, unsigned month, unsigned day, unsigned hour,
                                       unsigned minute, unsigned second, unsigned microsecond) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                            std::chrono::day{day}};
  // Must precede the conversion to local_days, which would turn 31 April into 1 May.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || microsecond > 999'999) return {};
  return LocalTime{local_days{date}} + hours{hour} + minutes{minute} + seconds{second} +
         microseconds{microsecond};
}

}  // namespace tavelune
