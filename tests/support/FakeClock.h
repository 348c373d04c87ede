#pragma once
// A clock that moves only when told to, or when the code under test sleeps.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/time/Clock.h"

namespace testing_support {

class FakeClock final : public tavelune::Clock {
 public:
  explicit FakeClock(tavelune::LocalTime start) : now_(start.time_since_epoch().count()) {}

  tavelune::LocalTime Now() override {
    return tavelune::LocalTime{std::chrono::microseconds{now_.load()}};
  }
  // A spin (zero sleep) still moves time on by a microsecond, as a real pass would.
  void Sleep(std::chrono::microseconds duration) override {
    const auto step = std::max(duration, std::chrono::microseconds{1});
    now_ += step.count();
    slept_ += step.count();
    ++sleeps_;
  }
  void Advance(std::chrono::microseconds duration) { now_ += duration.count(); }
  void Set(tavelune::LocalTime time) { now_ = time.time_since_epoch().count(); }

  long long SleepCount() const { return sleeps_; }

 private:
  std::atomic<long long> now_;
  std::atomic<long long> slept_{0};
  std::atomic<long long> sleeps_{0};
};

// 2024-03-05 is a working Tuesday.
inline tavelune::LocalTime At(int year, unsigned month, unsigned day, unsigned hour,
                              unsigned minute, unsigned second, unsigned micro = 0) {
  return *tavelune::MakeLocalTime(year, month, day, hour, minute, second, micro);
}

}  // namespace testing_support
