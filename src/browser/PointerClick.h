#pragma once
// A click as one W3C Perform Actions command: the mouse moved onto the
// element's centre (scrolled into view if need be), pressed and released.
// The browser gets the same real input events as from Element Click, without
// the checks ChromeDriver makes before Element Click, which take several
// times as long as the events themselves. What lies over the element's
// centre is what gets the click.
#include <string_view>

#include <nlohmann/json.hpp>

#include "browser/Error.h"

namespace browser {

nlohmann::json PointerClickParameters(std::string_view elementId);
// The click's steps of the mouse source, to go among other actions.
nlohmann::json PointerClickSteps(std::string_view elementId);

// Answers to the click that say no event reached the page.
bool PointerClickWasNotDispatched(ErrorCode code);

}  // namespace browser
