// How late the timed start's wait wakes after its moment, on the machine's
// clock, and what the wait costs in CPU. Targets: p99 lateness under 1 ms,
// a few milliseconds of CPU per second of waiting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/start/StartModes.h"
#include "engine/time/Clock.h"
#include "platform/ThreadPriority.h"

namespace {

using namespace std::chrono;

void BM_WaitUntilPastMoment(benchmark::State& state) {
  tavelune::platform::ScopedTimeCriticalThread priority;
  auto& clock = tavelune::SystemClock();
  const auto lead = milliseconds(state.range(0));
  std::vector<double> lateness;
  double cpuSeconds = 0, waitedSeconds = 0;
  for (auto _ : state) {
    const auto moment = clock.Now() + lead;
    const std::clock_t cpuStart = std::clock();
    tavelune::LocalTime now;
    while ((now = clock.Now()) <= moment) tavelune::WaitStepTowards(clock, now, moment);
    cpuSeconds += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    waitedSeconds += duration<double>(lead).count();
    lateness.push_back(duration<double, std::micro>(now - moment).count());
  }
  std::sort(lateness.begin(), lateness.end());
  state.counters["late_p50_us"] = lateness[lateness.size() / 2];
  state.counters["late_p99_us"] = lateness[lateness.size() * 99 / 100];
  state.counters["late_max_us"] = lateness.back();
  state.counters["cpu_ms_per_s_waited"] = 1000 * cpuSeconds / waitedSeconds;
}

BENCHMARK(BM_WaitUntilPastMoment)
    ->Arg(30)
    ->Arg(250)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
