// The precise sleep of the timed start, with whatever timer the system has.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Time.h"

namespace {

using namespace std::chrono;

TEST(PreciseSleep, SleepsAtLeastTheTimeAskedAndComesBack) {
  for (const auto asked : {microseconds(1500), microseconds(20'000)}) {
    const auto start = steady_clock::now();
    tavelune::platform::PreciseSleep(asked);
    const auto slept = duration_cast<microseconds>(steady_clock::now() - start);
    EXPECT_GE(slept, asked);
    EXPECT_LT(slept, asked + seconds(2));  // a timer that never fires would hang here
  }
}

}  // namespace
