#pragma once
// Looking for several locators on the current page in one script, as Find
// Elements would one by one without the implicit wait. Link texts are left to
// Find Elements: what counts as a link's text is ChromeDriver's own reading.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser/Session.h"

namespace browser {

// [using, selector] of each locator, the argument of findNow (scripts/find_now.js).
nlohmann::json LocatorQueries(const std::vector<Locator>& locators);

// Execute Script parameters that answer, for each locator, whether the page
// holds a match now, or null where Find Elements is to be asked (a link text,
// a selector it would refuse): the answer reads with Presence.
nlohmann::json PresenceScript(const std::vector<Locator>& locators);
// Throws browser::Error(ProtocolError) on an answer of another shape.
std::vector<std::optional<bool>> Presence(const nlohmann::json& answer, size_t count);

// Execute Script parameters that answer the page's visible text, NFKC-folded
// by the browser, which knows Unicode's tables; the answer reads with VisibleText.
nlohmann::json PageTextScript();

// Execute Script parameters that answer what the locator's first field holds
// now, or null where there is none; the answer reads with FieldValue.
nlohmann::json ValueNowScript(const Locator& locator);
std::optional<std::string> FieldValue(const nlohmann::json& answer);
std::string VisibleText(const nlohmann::json& answer);

}  // namespace browser
