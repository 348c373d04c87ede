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
