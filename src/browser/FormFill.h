#pragma once
// A form filled in one W3C Perform Actions command: for each entry the mouse
// clicks the element (the field, or the choice), and for a text the keyboard
// then presses End and types it, key by key. These are the same real input
// events a user makes, one round trip for the whole form instead of a find and
// a command (with ChromeDriver's checks and waits) per entry. The elements are
// found in one script beforehand, and the form is read back afterwards, since
// a pointer click goes to whatever lies over the element.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser/Session.h"

namespace browser {

// Whether the entries may be typed as key actions. A text with a space or a
// character outside printable ASCII is not: should another element have taken
// a field's click, a space would press it, and the keyboard's layout decides
// what other characters become. Such forms are typed with Element Send Keys.
bool FillsAsKeyActions(const std::vector<FormEntry>& entries);

// What a field or choice holds. A password field's text is never read back,
// only its length.
struct EntryState {
  // Empty for a password field or a non-field. Read as NFKC without commas
  // and white space, so that a page that shows "1000" as "1,000" or "１０００"
  // holds what was typed.
  std::optional<std::string> value;
  long length = -1;  // -1: the element has no value
  // Whether a choice is picked; none where the page shows it in no way we
  // can read (a label a script styles).
  std::optional<bool> picked;
  std::optional<std::string> group;  // a radio button's group: picking another unpicks it
};

// Execute Script parameters that find each locator's first match now (null
// where there is none yet) with its state and whether it is clear to click,
// and arm the click guard for the leading entries that are
// (scripts/find_form.js): the answer reads with FoundElements. Link texts are
// left to Find Element.
// With `loadWait`, the look waits first, up to that long, for the page to
// have loaded, and answers "loading" where it has not.
nlohmann::json FindFormScript(const std::vector<FormEntry>& entries,
                              std::optional<std::chrono::milliseconds> loadWait = {});
// Execute Script parameters that arm the click guard for the elements' clicks
// and read their state: the answer reads with EntryStates.
nlohmann::json ArmedStateScript(const std::vector<std::string>& elements);
// Execute Script parameters that read the state of each element after an
// action and which click, if any, the guard stopped: reads with ReadBackOf.
nlohmann::json ReadBackScript(const std::vector<std::string>& elements);

struct FoundEntry {
  std::optional<std::string> element;  // none: not on the page yet
  EntryState state;
  bool clear = false;  // clear to click where it is now
};
struct ReadBack {
  std::vector<EntryState> states;
  // The element whose click the guard stopped: neither it nor any element
  // after it got an event of the action.
  std::optional<size_t> stoppedAt;
};
// Throw browser::Error(ProtocolError) on an answer of another shape.
std::vector<FoundEntry> FoundElements(const nlohmann::json& answer, size_t count);
std::vector<EntryState> EntryStates(const nlohmann::json& answer, size_t count);
ReadBack ReadBackOf(const nlohmann::json& answer, size_t count);

// The entries cut into runs, in order, such that no run picks two choices of
// one group: a run is read back as a whole, and a later choice of the group
// would unpick the earlier one before it was seen picked. Each run is
// [first, end) of the entries.
std::vector<std::pair<size_t, size_t>> FillRuns(const std::vector<FormEntry>& entries,
                                                const std::vector<EntryState>& states);

// Without `paced`, every tick is awaited (no pacing source, PointerClick.h).
nlohmann::json FillActionsParameters(const std::vector<FormEntry>& entries,
                                     const std::vector<std::string>& elements, bool paced = true);

// Throws browser::Error unless every text was added after what its field held
// before (as the value is read; its length alone for a password field) and
// every choice is picked.
// The text names the entry's locator, never what was typed.
void CheckFilled(const std::vector<FormEntry>& entries, const std::vector<std::string>& elements,
                 const std::vector<EntryState>& before, const std::vector<EntryState>& after);

}  // namespace browser
