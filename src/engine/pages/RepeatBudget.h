#pragma once
// How long steps that place nothing (a page view, the stock page's reload,
// an entry form's post to its confirmation, a delivery's confirm) are tried
// again when the site answers an error, a busy page or drops the connection:
// as a person at the keyboard would, after a growing pause, for as long as
// it can still help. A submit is never tried again (OrderSubmit.h).
#include <chrono>
#include <string>

#include "engine/time/Clock.h"

namespace tavelune {

// Before the sell is placed: a released inventory goes within seconds of its
// release, so a sell later than this would mostly be refused for 在庫不足.
inline constexpr std::chrono::milliseconds kBudgetBeforeTheSell{5'000};
// Once the sell is placed: a buy late by a minute is far better than none.
inline constexpr std::chrono::milliseconds kBudgetForTheBuy{60'000};
// The pauses: 0.1 s, doubled at each repeat, at most 2 s.
inline constexpr std::chrono::milliseconds kFirstPause{100};
inline constexpr std::chrono::milliseconds kLongestPause{2'000};

// The buy's budget in force: kBudgetForTheBuy, unless a test that meets a
// fault that stays has shortened it (zero puts it back).
std::chrono::milliseconds BuyRepeatBudget();
void SetBuyRepeatBudget(std::chrono::milliseconds length);

// The pause before the `repeat`th repeat (1 for the first).
std::chrono::milliseconds PauseBeforeRepeat(int repeat);

// Starts a budget of `length` from now on the engine's clock, with no repeat
// made yet. Until a job starts one, nothing is repeated.
void StartRepeatBudget(std::chrono::milliseconds length);

// Whether one more repeat fits in the budget: its pause ends before the
// budget does.
bool MayRepeat();

// Waits the next pause on the engine's clock and counts the repeat.
void PauseForRepeat();

// "repeats: N in M ms" for a step's detail; empty when none was made.
std::string RepeatSummary();

}  // namespace tavelune
