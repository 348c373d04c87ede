#pragma once
// The machine's clock moved to a chosen moment, whose waits can be skipped:
// once told, a sleep before a set moment moves the clock on instead of
// blocking. Pages still take their real time; only the engine's waiting for
// a moment passes at once.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/time/Clock.h"

namespace testing_support {

class SkippingClock final : public tavelune::Clock {
 public:
  explicit SkippingClock(tavelune::LocalTime start)
      : offset_((start - tavelune::SystemClock().Now()).count()) {}

  tavelune::LocalTime Now() override {
    return tavelune::SystemClock().Now() + std::chrono::microseconds(offset_.load());
  }
  void Sleep(std::chrono::microseconds duration) override {
    const auto skipUntil = tavelune::LocalTime{std::chrono::microseconds(skipUntil_.load())};
    for (;;) {
      long long offset = offset_.load();
      const auto left =
          skipUntil - (tavelune::SystemClock().Now() + std::chrono::microseconds(offset));
      if (left <= std::chrono::microseconds::zero()) return tavelune::SystemClock().Sleep(duration);
      // A spin (zero sleep) still moves time on, as a real pass would; two
      // threads skipping at once never carry the clock past the moment.
      const long long skipped = std::clamp(duration, std::chrono::microseconds(1), left).count();
      if (offset_.compare_exchange_weak(offset, offset + skipped)) return;
    }
  }
  // The machine's reading of a moment of this clock: exact for moments after
  // the last skipped wait.
  tavelune::LocalTime ToMachine(tavelune::LocalTime moment) const {
    return moment - std::chrono::microseconds(offset_.load());
  }
  // Sleeps from now until `moment` pass at once.
  void SkipWaitsUntil(tavelune::LocalTime moment) {
    skipUntil_ = moment.time_since_epoch().count();
  }

 private:
  std::atomic<long long> offset_;
  std::atomic<long long> skipUntil_{0};
};

}  // namespace testing_support
