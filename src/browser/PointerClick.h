#pragma once
// A click as one W3C Perform Actions command: the mouse moved onto the
// element's centre (scrolled into view if need be), pressed and released.
// The browser gets the same real input events as from Element Click, without
// the checks ChromeDriver makes before Element Click, which take several
// times as long as the events themselves. What lies over the element's
// centre is what gets the click.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser/Error.h"

namespace browser {

// Without `paced`, each step of the click is awaited (no pacing source).
nlohmann::json PointerClickParameters(std::string_view elementId, bool paced = true);
// The one mouse of every action: its state (where it is, what is pressed)
// carries over from one Perform Actions to the next.
nlohmann::json MouseSource(nlohmann::json actions);
// The click's steps of the mouse source, to go among other actions.
nlohmann::json PointerClickSteps(std::string_view elementId);

// ChromeDriver waits for the page to have taken an input event only when the
// event is the last action of its tick. A key source that releases a key it
// never pressed sends nothing, so as the last source it lets a tick's event go
// without that wait, and the next tick's event follows at once; the events
// still reach the page in their order. A tick marked `awaited` ends with a
// pause instead: its event is waited for, and with it every event before it.
// Every step ends awaited, so that nothing looks at the page (where an element
// is, what a field holds) before the page has taken the step's events.
nlohmann::json PacingSource(const std::vector<bool>& awaited);

// Answers to the click that say no event reached the page.
bool PointerClickWasNotDispatched(ErrorCode code);

}  // namespace browser
