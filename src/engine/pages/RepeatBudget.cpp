/*
 * Keeps one budget that all repeats share until StartRepeatBudget replaces it. Callers ask
 * MayRepeat first and then call PauseForRepeat, which counts the repeat and sleeps.
 */
#include "engine/pages/RepeatBudget.h"

#include <algorithm>
#include <atomic>

#include "engine/session/EngineHooks.h"

namespace tavelune {

namespace {

// The job thread's budget; only the job thread uses it.
struct Budget {
  LocalTime started{};
  LocalTime deadline{};
  std::chrono::milliseconds length{0};
  std::chrono::milliseconds paused{0};  // bounds the repeats whatever the clock does
  int repeats = 0;
};
Budget gBudget;

std::atomic<long long> gBuyBudgetMs{0};  // 0: kBudgetForTheBuy

}  // namespace

std::chrono::milliseconds BuyRepeatBudget() {
  const long long set = gBuyBudgetMs;
  return set > 0 ? std::chrono::milliseconds(set) : kBudgetForTheBuy;
}

void SetBuyRepeatBudget(std::chrono::milliseconds length) { gBuyBudgetMs = length.count(); }

std::chrono::milliseconds PauseBeforeRepeat(int repeat) {
  auto pause = kFirstPause;
  // Repeats 1 to 6 wait 100, 200, 400, 800, 1600 and 2000 ms, the last cut down from 3200.
  // Stopping at the cap keeps a high count from overflowing the doubling.
  for (int n = 1; n < repeat && pause < kLongestPause; ++n) pause *= 2;
  return std::min(pause, kLongestPause);
}

void StartRepeatBudget(std::chrono::milliseconds length) {
  const LocalTime now = EngineClock().Now();
  gBudget = {now, now + length, length, std::chrono::milliseconds{0}, 0};
}

bool MayRepeat() {
  const auto pause = PauseBeforeRepeat(gBudget.repeats + 1);
  // Both bounds are strict. With 5000 ms, five pauses add up to 3100 and a sixth would make 5100,
  // so it is refused even if the clock stands still. The initial zero length refuses every repeat.
  return EngineClock().Now() + pause < gBudget.deadline && gBudget.paused + pause < gBudget.length;
}

void PauseForRepeat() {
  ++gBudget.repeats;
  const auto pause = PauseBeforeRepeat(gBudget.repeats);
  gBudget.paused += pause;
  EngineClock().Sleep(pause);
}

std::string RepeatSummary() {
  if (gBudget.repeats == 0) return {};
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock().Now() - gBudget.started);
  return "repeats: " + std::to_string(gBudget.repeats) + " in " + std::to_string(spent.count()) +
         " ms";
}

}  // namespace tavelune
