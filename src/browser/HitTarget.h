#pragma once
// Whether a pointer click will land on its element, and a guard for the
// moment it does. A pointer action clicks whatever lies at the point it was
// aimed at, so before one we look, in the page, whether the element is clear
// to click (the hit-target rule, scripts/hit_target.js). Where it is not, the
// element goes the way of Element Click or Element Send Keys, which refuse a
// covered element instead.
//
// The page may still move between the look and the click (a banner that the
// mouse move itself brings in). So the look also arms a guard
// (scripts/click_guard.js) that stops a click landing outside the element
// expected, and every input event after it. The read-back then tells how far
// the action got.
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace browser {

// Execute Script parameters, for a click that may leave the page: marks the
// document (DocumentMark.h), looks whether the element is clear to click
// and, if so, arms the guard for it. With `loadWait`, the look waits first,
// up to that long, for the document to have loaded (the load rule,
// scripts/loaded_within.js), and answers "loading" where it has not.
nlohmann::json ClickCheckScript(const std::string& element, const std::string& mark,
                                std::optional<std::chrono::milliseconds> loadWait = {});
enum class ClickCheck { Clear, NotClear, Loading };
// Execute Script parameters: waits up to `wait` for the document to have
// loaded (scripts/loaded_within.js). Answers whether it has.
nlohmann::json LoadCompleteScript(std::chrono::milliseconds wait);
// Reads ClickCheckScript's answer; throws browser::Error(ProtocolError) for
// one of another shape.
ClickCheck ClickCheckOf(const nlohmann::json& answer);
// Execute Script parameters, for a click that Element Click sends: looks
// whether the element is clear to click, keeping the scroll that shows it
// clear, and arms no guard. Answers the boolean.
nlohmann::json LoneClickCheckScript(const std::string& element);
// Reads LoneClickCheckScript's answer; throws browser::Error(ProtocolError)
// for one of another shape.
bool ClearToClick(const nlohmann::json& answer);

}  // namespace browser
