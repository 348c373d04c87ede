#pragma once
// Tuning of the timed start of a cross order.
#include <chrono>

#include "engine/time/Clock.h"

namespace tavelune {

// The wait sleeps with a precise timer in slices no longer than this, so a
// change of the wall clock is followed within one slice.
inline constexpr std::chrono::microseconds WAIT_SLICE_MAX{100'000};
// The last stretch before a start moment is spun, not slept: a sleep can
// overshoot, a spin cannot.
inline constexpr std::chrono::microseconds WAIT_SPIN_WINDOW{1'000};
// After the start time a failed login is tried again at this pace ...
inline constexpr std::chrono::microseconds START_LOGIN_RETRY_INTERVAL{1'000'000};
// ... at most this many times in all; then the job ends. Refusals by the
// nightly stop do not count: they end by themselves at 05:00:01. A login whose
// credentials the site refused is not tried again at all.
inline constexpr int START_LOGIN_MAX_FAILURES = 10;
// This long before the start, a pre-login's session is looked at once (its
// page asked for again, which places nothing); one that died, or that the
// site ended, is replaced before the start.
inline constexpr std::chrono::microseconds SESSION_CHECK_LEAD{10'000'000};
// The look's page must have come by this long before the start. A site still
// answering then is only slow, and a new login would be slower: the session
// is kept for the start.
inline constexpr std::chrono::microseconds SESSION_CHECK_ANSWER_BY{3'000'000};
// This long before the start, a pre-logged-in session types the stock code
// into the header search, which sends nothing to the site: at the start the
// lookup only has to click the search.
inline constexpr std::chrono::microseconds STOCK_CODE_TYPE_AHEAD{2'000'000};
// Pace of the check for the end of the nightly stop while a refusal lasts.
inline constexpr std::chrono::microseconds NIGHTLY_STOP_RECHECK_INTERVAL{100'000};

// One step of the wait for the first clock reading later than `moment`:
// sleeps while far away, spins over the last stretch. The caller re-reads the
// clock after each step.
void WaitStepTowards(Clock& clock, LocalTime now, LocalTime moment);

}  // namespace tavelune
