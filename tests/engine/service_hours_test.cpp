#include "engine/time/ServiceHours.h"

#include <gtest/gtest.h>

#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "support/RowNames.h"

namespace {

using tavelune::LocalTime;

struct Moment {
  int year;
  unsigned month, day, hour, minute, second, microsecond;
};

LocalTime At(const Moment& m) {
  return *tavelune::MakeLocalTime(m.year, m.month, m.day, m.hour, m.minute, m.second,
                                  m.microsecond);
}

// Days used below: 2024-06-10 Mon .. 06-14 Fri are working days, 06-15 Sat,
// 06-16 Sun; 2025-02-11 Tue 建国記念の日; 2024-11-04 Mon a substitute holiday;
// 2026-09-22 Tue a citizens' holiday; 2024-12-31 a working Tuesday.
struct TimeCase {
  const char* why;
  Moment at;
  bool inside;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.why; }

class NightlyStop : public testing::TestWithParam<TimeCase> {};

TEST_P(NightlyStop, Window) {
  EXPECT_EQ(tavelune::InNightlyStop(At(GetParam().at)), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, NightlyStop,
    testing::Values(
        TimeCase{"start instant is outside", {2024, 6, 11, 1, 59, 30, 0}, false},
        TimeCase{"a microsecond after the start is inside", {2024, 6, 11, 1, 59, 30, 1}, true},
        TimeCase{"a microsecond before the start", {2024, 6, 11, 1, 59, 29, 999'999}, false},
        TimeCase{"a microsecond before the end is inside", {2024, 6, 11, 5, 0, 0, 999'999}, true},
        TimeCase{"end instant is outside", {2024, 6, 11, 5, 0, 1, 0}, false},
        TimeCase{"midnight", {2024, 6, 11, 0, 0, 0, 0}, false},
        TimeCase{"03:00 on a Sunday: no weekend exemption", {2024, 6, 16, 3, 0, 0, 0}, true},
        TimeCase{"03:00 on a public holiday", {2025, 2, 11, 3, 0, 0, 0}, true},
        TimeCase{"a weekday pause is not the nightly stop", {2024, 6, 11, 11, 30, 0, 0}, false}),
    testing_support::ByWhy());

class WeekdayPause : public testing::TestWithParam<TimeCase> {};

TEST_P(WeekdayPause, Windows) {
  EXPECT_EQ(tavelune::InWeekdayPause(At(GetParam().at)), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    WorkingTuesday, WeekdayPause,
    testing::Values(
        TimeCase{"11:29:30 exactly is allowed", {2024, 6, 11, 11, 29, 30, 0}, false},
        TimeCase{"11:29:30.000001 is refused", {2024, 6, 11, 11, 29, 30, 1}, true},
        TimeCase{"11:30:00 is refused", {2024, 6, 11, 11, 30, 0, 0}, true},
        TimeCase{"11:35:00.999999 is refused", {2024, 6, 11, 11, 35, 0, 999'999}, true},
        TimeCase{"11:35:01 is allowed", {2024, 6, 11, 11, 35, 1, 0}, false},
        TimeCase{"14:59:30 exactly is allowed", {2024, 6, 11, 14, 59, 30, 0}, false},
        TimeCase{"14:59:30.000001 is refused", {2024, 6, 11, 14, 59, 30, 1}, true},
        TimeCase{"17:00:00.5 is refused", {2024, 6, 11, 17, 0, 0, 500'000}, true},
        TimeCase{"17:00:01 is allowed", {2024, 6, 11, 17, 0, 1, 0}, false},
        TimeCase{"20:14:30 exactly is allowed", {2024, 6, 11, 20, 14, 30, 0}, false},
        TimeCase{"20:14:30.000001 is refused", {2024, 6, 11, 20, 14, 30, 1}, true},
        TimeCase{"20:20:00.999999 is refused", {2024, 6, 11, 20, 20, 0, 999'999}, true},
        TimeCase{"20:20:01 is allowed", {2024, 6, 11, 20, 20, 1, 0}, false},
        TimeCase{"noon between pauses", {2024, 6, 11, 12, 0, 0, 0}, false},
        TimeCase{"the nightly stop is not a weekday pause", {2024, 6, 11, 3, 0, 0, 0}, false}),
    testing_support::ByWhy());

INSTANTIATE_TEST_SUITE_P(
    DayKinds, WeekdayPause,
    testing::Values(
        TimeCase{"Monday 15:30 is refused", {2024, 6, 10, 15, 30, 0, 0}, true},
        TimeCase{"Friday 15:30 is refused", {2024, 6, 14, 15, 30, 0, 0}, true},
        TimeCase{"Saturday 15:30 is allowed", {2024, 6, 15, 15, 30, 0, 0}, false},
        TimeCase{"Sunday 11:30 is allowed", {2024, 6, 16, 11, 30, 0, 0}, false},
        TimeCase{"national holiday on a Tuesday, 15:30", {2025, 2, 11, 15, 30, 0, 0}, false},
        TimeCase{"substitute holiday on a Monday, 15:30", {2024, 11, 4, 15, 30, 0, 0}, false},
        TimeCase{"citizens' holiday on a Tuesday, 15:30", {2026, 9, 22, 15, 30, 0, 0}, false},
        TimeCase{"31 December on a Tuesday, 11:30", {2024, 12, 31, 11, 30, 0, 0}, true},
        TimeCase{"31 December on a Tuesday, 15:30", {2024, 12, 31, 15, 30, 0, 0}, true}),
    testing_support::ByWhy());

// Each reading moves the time on, so a check that read the clock twice would
// see two different instants.
class CountingClock final : public tavelune::Clock {
 public:
  explicit CountingClock(LocalTime start) : m_now(start) {}
  LocalTime Now() override {
    ++m_reads;
    const LocalTime reading = m_now;
    m_now += std::chrono::hours{12};
    return reading;
  }
  void Sleep(std::chrono::microseconds duration) override { m_now += duration; }
  int Reads() const { return m_reads; }

 private:
  LocalTime m_now;
  int m_reads = 0;
};

struct CheckCase {
  const char* why;
  Moment at;
  bool chkHoliday;
  bool chkInterrupt;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.why; }

class ServiceChecks : public testing::TestWithParam<CheckCase> {
 protected:
  void TearDown() override { tavelune::SetEngineClock(nullptr); }
};

TEST_P(ServiceChecks, NightlyStopCheckReadsTheEngineClockOnce) {
  CountingClock clock(At(GetParam().at));
  tavelune::SetEngineClock(&clock);
  EXPECT_EQ(Smbc_ChkHoliday(), GetParam().chkHoliday);
  EXPECT_EQ(clock.Reads(), 1);
}

TEST_P(ServiceChecks, WeekdayPauseCheckReadsTheEngineClockOnce) {
  CountingClock clock(At(GetParam().at));
  tavelune::SetEngineClock(&clock);
  EXPECT_EQ(Smbc_ChkInterrupt(), GetParam().chkInterrupt);
  EXPECT_EQ(clock.Reads(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ServiceChecks,
    testing::Values(
        CheckCase{"working day, open hours", {2024, 6, 11, 10, 0, 0, 0}, RET_OK, RET_OK},
        CheckCase{"working day, inside a pause", {2024, 6, 11, 15, 30, 0, 0}, RET_OK, RET_NG},
        CheckCase{"working day, nightly stop", {2024, 6, 11, 3, 0, 0, 0}, RET_NG, RET_OK},
        CheckCase{"Sunday, nightly stop", {2024, 6, 16, 3, 0, 0, 0}, RET_NG, RET_OK},
        CheckCase{"Saturday, pause hours", {2024, 6, 15, 15, 30, 0, 0}, RET_OK, RET_OK},
        CheckCase{"public holiday, pause hours", {2025, 2, 11, 15, 30, 0, 0}, RET_OK, RET_OK},
        CheckCase{"31 December, pause hours", {2024, 12, 31, 11, 30, 0, 0}, RET_OK, RET_NG}),
    testing_support::ByWhy());

}  // namespace
