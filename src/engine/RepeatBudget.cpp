/*
 * Limits a job's repeats by time, not by count: StartRepeatBudget sets the deadline and zeroes the
 * count, MayRepeat tests whether the next pause would end before that deadline, and PauseForRepeat
 * counts the repeat and sleeps.
 */
#include "engine/RepeatBudget.h"

#include <algorithm>

#include "engine/EngineHooks.h"

namespace tavelune {

namespace {

// The job thread's budget; only the job thread uses it.
struct Budget {
  LocalTime started{};
  LocalTime deadline{};
  int repeats = 0;
};
Budget gBudget;

}  // namespace

std::chrono::milliseconds PauseBeforeRepeat(int repeat) {
  auto pause = kFirstPause;
  // Repeat 1 waits kFirstPause and each later one twice as long; stopping at kLongestPause keeps a
  // high count from overflowing the doubling.
  for (int n = 1; n < repeat && pause < kLongestPause; ++n) pause *= 2;
  return std::min(pause, kLongestPause);
}

void StartRepeatBudget(std::chrono::milliseconds length) {
  const LocalTime now = EngineClock().Now();
  gBudget = {now, now + length, 0};
}

bool MayRepeat() {
  return EngineClock().Now() + PauseBeforeRepeat(gBudget.repeats + 1) < gBudget.deadline;
}

void PauseForRepeat() {
  ++gBudget.repeats;
  EngineClock().Sleep(PauseBeforeRepeat(gBudget.repeats));
}

std::string RepeatSummary() {
  if (gBudget.repeats == 0) return {};
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock().Now() - gBudget.started);
  return "repeats: " + std::to_string(gBudget.repeats) + " in " + std::to_string(spent.count()) +
         " ms";
}

}  // namespace tavelune
