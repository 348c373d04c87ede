/*
 * Gives local time, precise sleeping and per-thread processor time, once with Windows calls and
 * once with POSIX ones. Both sides return microseconds, so the system's own units (100 ns ticks or
 * seconds and nanoseconds) are converted here. The functions share no state.
 */
#include "platform/Time.h"

#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif

namespace tavelune::platform {

using namespace std::chrono;

#ifdef _WIN32

microseconds LocalNowSinceEpoch() {
  FILETIME utc, local;
  GetSystemTimePreciseAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  ULARGE_INTEGER ticks;  // 100 ns since 1601-01-01
  ticks.LowPart = local.dwLowDateTime;
  ticks.HighPart = local.dwHighDateTime;
  constexpr long long kEpochDiff100ns = 116444736000000000LL;
  // Moves the origin from 1601 to 1970, then turns 100 ns ticks into microseconds by dividing by
  // 10.
  return microseconds{(static_cast<long long>(ticks.QuadPart) - kEpochDiff100ns) / 10};
}

void PreciseSleep(microseconds duration) {
  if (duration <= microseconds::zero()) {
    std::this_thread::yield();
    return;
  }
  // The default timer tick is 15.6 ms; a high-resolution waitable timer is not.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  // Falls back to an ordinary timer where the high-resolution kind cannot be created.
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (!timer) {
    std::this_thread::sleep_for(duration);
    return;
  }
  LARGE_INTEGER due;
  // A negative due time counts from now, a positive one is an absolute date. 1500 microseconds
  // become -15000.
  due.QuadPart = -static_cast<LONGLONG>(duration.count()) * 10;  // relative, 100 ns units
  if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
    WaitForSingleObject(timer, INFINITE);
  CloseHandle(timer);
}

microseconds CurrentThreadCpuTime() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return {};
  const auto ticks = [](const FILETIME& time) {  // 100 ns
    return (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return microseconds{(ticks(kernel) + ticks(user)) / 10};
}

#else

microseconds LocalNowSinceEpoch() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  const time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // Adding the zone's offset makes the count local: at one hour ahead of UTC, tm_gmtoff adds 3600
  // seconds.
  return microseconds{(static_cast<long long>(seconds) + local.tm_gmtoff) * 1'000'000LL +
                      now.tv_nsec / 1000};
}

void PreciseSleep(microseconds duration) {
  if (duration <= microseconds::zero()) {
    std::this_thread::yield();
    return;
  }
  // 2,500,000 microseconds split into 2 s and 500,000 * 1000 = 500,000,000 ns, which keeps the
  // nanoseconds below one second as the call requires.
  timespec request{static_cast<time_t>(duration.count() / 1'000'000),
                   static_cast<long>(duration.count() % 1'000'000) * 1000};
  // Filled in when a signal interrupts the sleep, so the next round waits only for what is left.
  timespec remaining{};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &remaining) == EINTR) request = remaining;
}

microseconds CurrentThreadCpuTime() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return microseconds{static_cast<long long>(used.tv_sec) * 1'000'000LL + used.tv_nsec / 1000};
}

#endif

}  // namespace tavelune::platform
