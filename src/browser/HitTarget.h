#pragma once
// Whether a pointer click will land on its element, and a guard for the
// moment it does. A pointer action clicks whatever lies at the point it was
// aimed at, so before one we look, in the page: the element's box is the same
// over two animation frames, and the element (or something inside it) is what
// the page hits at the point the click will go to, once scrolled into view as
// the pointer action would. Where that fails, the element goes the way of
// Element Click or Element Send Keys, which refuse a covered element instead.
//
// The page may still move between the look and the click (a banner that the
// mouse move itself brings in). So the look also arms a guard: listeners that
// see every trusted pointer press and release before the page does, and the
// first one that lands outside the element expected stops it and every input
// event after it, so that nothing of the action reaches another element. The
// read-back then tells how far the action got.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace browser {

// Script functions: `clearToClick(elements)` answers a Promise of one boolean
// per element (null counts as not clear), and `armGuard(elements)` expects
// the clicks of one action on those elements in order.
extern const char* const kHitTargetFunctions;
// A script function: `loadedWithin(wait)` answers a Promise of whether the
// document has loaded completely, its load handlers run, waiting up to
// `wait` ms for it (null: no wait, true).
extern const char* const kLoadedWithin;
// A script expression that reads the guard and disarms it: the index among
// the armed elements of the click that was stopped, or -1.
extern const char* const kGuardTripped;

// Execute Script parameters, for a click that may leave the page: marks the
// document (DocumentMarkScript's mark), looks whether the element is clear to
// click and, if so, arms the guard for it. With `loadWait`, the look waits
// first, up to that long, for the document to have loaded completely, its
// load handlers run, and answers "loading" where it has not.
nlohmann::json ClickCheckScript(const std::string& element, const std::string& mark,
                                std::optional<std::chrono::milliseconds> loadWait = {});
enum class ClickCheck { Clear, NotClear, Loading };
// Execute Script parameters: waits up to `wait` for the document to have
// loaded completely, its load handlers run. Answers whether it has.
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
