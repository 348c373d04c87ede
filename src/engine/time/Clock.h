#pragma once
// The local wall clock, behind a seam so that tests can drive time.
#include <chrono>
#include <optional>

namespace tavelune {

// Local wall-clock time (no time-zone arithmetic is ever done on it).
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Blocks for about `duration` with a precise timer; zero or less only yields.
  // Fake clocks advance their time instead of blocking.
  virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// The machine's local clock.
Clock& SystemClock();

// The clock every wait and reading of the engine goes by: the machine's,
// unless a test or the rehearsal build set its own.
Clock& EngineClock();
void SetEngineClock(Clock* clock);  // nullptr: the machine's clock

// The machine's clock moved to a chosen moment: time runs and sleeps for
// real, but reads as if it had started at `start`. For rehearsals and tests
// that must happen in service hours whenever they run.
class ShiftedClock final : public Clock {
 public:
  explicit ShiftedClock(LocalTime start) : offset_(start - SystemClock().Now()) {}
  LocalTime Now() override { return SystemClock().Now() + offset_; }
  void Sleep(std::chrono::microseconds duration) override { SystemClock().Sleep(duration); }
  // The machine's own reading of a moment of this clock.
  LocalTime ToMachine(LocalTime shifted) const { return shifted - offset_; }

 private:
  std::chrono::microseconds offset_;
};

struct LocalFields {
  int year;
  unsigned month, day, hour, minute, second, microsecond;
  unsigned weekday;  // 0 = Sunday .. 6 = Saturday
};

LocalFields SplitLocalTime(LocalTime time);

// The moment given by the fields, or nothing when the date does not exist
// (31 April, 29 February of a common year) or a field is out of range.
std::optional<LocalTime> MakeLocalTime(int year, unsigned month, unsigned day, unsigned hour,
                                       unsigned minute, unsigned second, unsigned microsecond = 0);

}  // namespace tavelune
