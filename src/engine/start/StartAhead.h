#pragma once
// Before a timed start, in the session its pre-login opened: the start
// path's pages opened once, and an order's entry forms filled ahead.
#include "engine/Param.h"
#include "engine/time/Clock.h"

namespace tavelune {

// Walks from the page the login left through the search and its result to
// the stock page and, for an order, the order menu and both entry forms,
// back to the stock page; then fills both legs' entry forms, each in a
// window of its own (SiteSession::headStart). Nothing is posted. A stock code
// the search does not find is said now. Started no later than `deadline`
// less a margin, and given up when it passes `deadline`. Whatever fails
// writes one line and leaves the session on the page the login left, for
// the start as it would be without: never throws, never ends the session.
void WalkStartPathAhead(const Param& param, LocalTime deadline) noexcept;

// The time the walk wants before its deadline; with less it is not begun.
inline constexpr std::chrono::seconds WARM_WALK_MIN_LEAD{15};

}  // namespace tavelune
