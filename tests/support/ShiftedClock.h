#pragma once
// The machine's clock moved to a chosen moment: time runs and sleeps for real,
// but reads as if it had started at `start`. Lets end-to-end runs happen in
// service hours whenever the tests run.
#include <chrono>

#include "engine/Clock.h"

namespace testing_support {

class ShiftedClock final : public tavelune::Clock {
 public:
  explicit ShiftedClock(tavelune::LocalTime start)
      : offset_(start - tavelune::SystemClock().Now()) {}
  tavelune::LocalTime Now() override { return tavelune::SystemClock().Now() + offset_; }
  void Sleep(std::chrono::microseconds duration) override {
    tavelune::SystemClock().Sleep(duration);
  }
  // The machine's own reading of a moment of this clock.
  tavelune::LocalTime ToMachine(tavelune::LocalTime shifted) const { return shifted - offset_; }

 private:
  std::chrono::microseconds offset_;
};

}  // namespace testing_support
