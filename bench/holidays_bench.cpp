// Cost of one holiday lookup, over every day of the tabled years 1948-2099
// and over a year beyond the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/time/holidays.h"

namespace {

struct Date {
  int year;
  unsigned month, day;
};

std::vector<Date> EveryDay(int firstYear, int lastYear) {
  using namespace std::chrono;
  std::vector<Date> dates;
  const sys_days end{year{lastYear} / December / 31};
  for (sys_days d{year{firstYear} / January / 1}; d <= end; d += days{1}) {
    const year_month_day date{d};
    dates.push_back({int(date.year()), unsigned(date.month()), unsigned(date.day())});
  }
  return dates;
}

// Reports the time of one call as the counter "per_call".
void LookUpEveryDay(benchmark::State& state, int firstYear, int lastYear) {
  const std::vector<Date> dates = EveryDay(firstYear, lastYear);
  IsJapanesePublicHoliday(2000, 1, 1);  // builds the table outside the timing
  for (auto _ : state) {
    unsigned holidays = 0;
    for (const Date& date : dates) {
      holidays += IsJapanesePublicHoliday(date.year, date.month, date.day);
    }
    benchmark::DoNotOptimize(holidays);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(dates.size()));
  state.counters["per_call"] =
      benchmark::Counter(double(dates.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

void BM_TabledYears(benchmark::State& state) { LookUpEveryDay(state, 1948, 2099); }
BENCHMARK(BM_TabledYears)->Unit(benchmark::kMicrosecond);

// Alternating years defeats the per-thread cache: every call computes a year.
void BM_BeyondTableUncached(benchmark::State& state) {
  int year = 2100;
  for (auto _ : state) {
    year = year == 2100 ? 2101 : 2100;
    benchmark::DoNotOptimize(IsJapanesePublicHoliday(year, 5, 6));
  }
}
BENCHMARK(BM_BeyondTableUncached);

void BM_BeyondTable(benchmark::State& state) { LookUpEveryDay(state, 2100, 2199); }
BENCHMARK(BM_BeyondTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
