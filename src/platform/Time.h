#pragma once
// Clock and timer calls that differ between Windows and POSIX.
#include <chrono>

namespace tavelune::platform {

// Local wall-clock time as microseconds since 1970-01-01 00:00 local time.
std::chrono::microseconds LocalNowSinceEpoch();

// Sleeps for `duration` with the most precise timer the system has
// (a high-resolution waitable timer on Windows, clock_nanosleep on POSIX).
// Zero or less only yields the processor.
void PreciseSleep(std::chrono::microseconds duration);

// Processor time used so far by the calling thread, user and system.
std::chrono::microseconds CurrentThreadCpuTime();

}  // namespace tavelune::platform
