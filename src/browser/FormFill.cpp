/*
 * Fills a form through parameters built here and sent by the caller, and judges the answers. A
 * script finds the elements and their state, FillRuns cuts the entries, FillActionsParameters
 * turns a run into input events, and after the read-back CheckFilled compares the state before
 * with the state after. Entries, elements and states are matched by index throughout, so the lists
 * passed together must have the same order and length.
 */
#include "browser/FormFill.h"

#include <algorithm>
#include <map>

#include "browser/PageLookup.h"
#include "browser/PageScripts.h"
#include "browser/PointerClick.h"
#include "browser/WebDriverCommands.h"

namespace browser {
namespace {

using Json = nlohmann::json;

constexpr const char* kEndKey = "\xEE\x80\x90";  // U+E010, End

Json Pause() { return Json{{"type", "pause"}, {"duration", 0}}; }

Json ElementReference(const std::string& element) { return Json{{kElementReferenceKey, element}}; }

Error BadAnswer(const char* what) {
  return Error(ErrorCode::ProtocolError, std::string("Execute Script: ") + what);
}

EntryState StateFrom(const Json& state) {
  const auto textOrNull = [](const Json& member) { return member.is_string() || member.is_null(); };
  // The size is tested before any member is read. The four members are value, length, picked and
  // group, and null stands for "none" in all but the length, which must be an integer.
  if (!state.is_array() || state.size() != 4 || !textOrNull(state[0]) ||
      !state[1].is_number_integer() || !(state[2].is_boolean() || state[2].is_null()) ||
      !textOrNull(state[3]))
    throw BadAnswer("the form's state has another shape");
  EntryState out;
  if (state[0].is_string()) out.value = state[0].get<std::string>();
  out.length = state[1].get<long>();
  if (state[2].is_boolean()) out.picked = state[2].get<bool>();
  if (state[3].is_string()) out.group = state[3].get<std::string>();
  return out;
}

// The length of an ASCII text in UTF-16 units, as the page counts it.
long Utf16Length(const std::string& ascii) { return static_cast<long>(ascii.size()); }

}  // namespace

bool FillsAsKeyActions(const std::vector<FormEntry>& entries) {
  // Choices have no text and never rule out key actions. Bytes of non-ASCII characters fall
  // outside '!' to '~' whether char is signed or not.
  for (const FormEntry& entry : entries)
    if (entry.text)
      for (const char c : *entry.text)
        if (c < '!' || c > '~') return false;
  return true;
}

Json FindFormScript(const std::vector<FormEntry>& entries,
                    std::optional<std::chrono::milliseconds> loadWait) {
  std::vector<Locator> locators;
  Json choices = Json::array();
  for (const FormEntry& entry : entries) {
    locators.push_back(entry.locator);
    // True marks a choice, false a field to type into.
    choices.push_back(!entry.text);
  }
  const std::string script = std::string(scripts::kStateOf) + scripts::kFindNow +
                             scripts::kHitTarget + scripts::kClickGuard + scripts::kLoadedWithin +
                             scripts::kFindForm;
  return Json{{"script", script},
              {"args", Json::array({LocatorQueries(locators), choices,
                                    loadWait ? Json(loadWait->count()) : Json(nullptr)})}};
}

Json ArmedStateScript(const std::vector<std::string>& elements) {
  Json references = Json::array();
  for (const std::string& element : elements) references.push_back(ElementReference(element));
  const std::string script =
      std::string(scripts::kStateOf) + scripts::kClickGuard + scripts::kArmedState;
  return Json{{"script", script}, {"args", Json::array({references})}};
}

Json ReadBackScript(const std::vector<std::string>& elements) {
  Json references = Json::array();
  for (const std::string& element : elements) references.push_back(ElementReference(element));
  const std::string script =
      std::string(scripts::kStateOf) + scripts::kClickGuard + scripts::kReadBack;
  return Json{{"script", script}, {"args", Json::array({references})}};
}

std::vector<FoundEntry> FoundElements(const Json& answer, size_t count) {
  if (!answer.is_array() || answer.size() != count)
    throw BadAnswer("the found elements are not one per entry");
  std::vector<FoundEntry> found;
  for (const Json& entry : answer) {
    if (entry.is_null()) {
      // An empty entry keeps the place of an element that is not there yet, so later indexes still
      // match the entries.
      found.push_back({});
      continue;
    }
    if (!entry.is_array() || entry.size() != 3 || !entry[0].is_object() ||
        !entry[0].contains(kElementReferenceKey) || !entry[0][kElementReferenceKey].is_string() ||
        !entry[2].is_boolean())
      throw BadAnswer("a found element has another shape");
    found.push_back({entry[0][kElementReferenceKey].get<std::string>(), StateFrom(entry[1]),
                     entry[2].get<bool>()});
  }
  return found;
}

std::vector<EntryState> EntryStates(const Json& answer, size_t count) {
  if (!answer.is_array() || answer.size() != count)
    throw BadAnswer("the form's state is not one per entry");
  std::vector<EntryState> states;
  for (const Json& state : answer) states.push_back(StateFrom(state));
  return states;
}

ReadBack ReadBackOf(const Json& answer, size_t count) {
  if (!answer.is_array() || answer.size() != 2 || !answer[1].is_number_integer())
    throw BadAnswer("the read-back has another shape");
  const long stopped = answer[1].get<long>();
  // -1 means that no click was stopped; any other number must be an index into the elements, as
  // the caller may use it to look one up.
  if (stopped < -1 || stopped >= static_cast<long>(count))
    throw BadAnswer("the read-back's stopped click is out of range");
  ReadBack out{EntryStates(answer[0], count), std::nullopt};
  if (stopped >= 0) out.stoppedAt = static_cast<size_t>(stopped);
  return out;
}

std::vector<std::pair<size_t, size_t>> FillRuns(const std::vector<FormEntry>& entries,
                                                const std::vector<EntryState>& states) {
  std::vector<std::pair<size_t, size_t>> runs;
  std::vector<std::string> groupsInRun;
  size_t first = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Texts, and choices without a group, never start a new run.
    if (entries[i].text || !states.at(i).group) continue;
    const std::string& group = *states[i].group;
    if (std::find(groupsInRun.begin(), groupsInRun.end(), group) != groupsInRun.end()) {
      // The run ends before the repeated group, and the choice at `i` opens the next one. Radio
      // choices of groups a, b, a give [0, 2) and [2, 3).
      runs.emplace_back(first, i);
      first = i;
      groupsInRun.clear();
    }
    groupsInRun.push_back(group);
  }
  // False only when there are no entries, which gives no runs.
  if (first < entries.size()) runs.emplace_back(first, entries.size());
  return runs;
}

// Every input source needs one action per tick, so each mouse step is paired with a keyboard pause
// and each key event with a mouse pause, and `awaited` grows by one flag alongside. Adding a step
// to one list alone would shift all later events against each other. The text "ab" takes six ticks
// after its click: down and up for End, a and b.
Json FillActionsParameters(const std::vector<FormEntry>& entries,
                           const std::vector<std::string>& elements, bool paced) {
  Json mouse = Json::array();
  Json keyboard = Json::array();
  std::vector<bool> awaited;
  const auto key = [&](const std::string& value) {
    for (const char* type : {"keyDown", "keyUp"}) {
      keyboard.push_back(Json{{"type", type}, {"value", value}});
      mouse.push_back(Pause());
      awaited.push_back(false);
    }
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    for (Json& step : PointerClickSteps(elements.at(i))) {
      mouse.push_back(std::move(step));
      keyboard.push_back(Pause());
      awaited.push_back(false);
    }
    if (entries[i].text) {
      key(kEndKey);  // a click leaves the caret where it landed
      for (const char c : *entries[i].text) key(std::string(1, c));
    }
    // The next entry's click looks where its element is now.
    awaited.back() = true;
  }
  Json sources =
      Json::array({MouseSource(std::move(mouse)),
                   {{"type", "key"}, {"id", "keyboard"}, {"actions", std::move(keyboard)}}});
  if (paced) sources.push_back(PacingSource(awaited));
  return Json{{"actions", std::move(sources)}};
}

void CheckFilled(const std::vector<FormEntry>& entries, const std::vector<std::string>& elements,
                 const std::vector<EntryState>& before, const std::vector<EntryState>& after) {
  // What each element should hold by now; an element may take two entries.
  std::map<std::string, EntryState> expected;
  // The first pass checks the choices and adds up what each field should hold; fields are compared
  // only afterwards, when all entries for the same element have been counted.
  for (size_t i = 0; i < entries.size(); ++i) {
    const FormEntry& entry = entries[i];
    const std::string& element = elements.at(i);
    if (!entry.text) {
      // A choice whose state could not be read has no `picked` value and counts as not picked.
      if (after.at(i).picked != true)
        throw Error(ErrorCode::ElementClickIntercepted,
                    "Fill: the choice " + entry.locator.value +
                        " was not picked (another element took the click)",
                    entry.locator);
      continue;
    }
    // The state before is taken only at an element's first entry; a second one adds to the same
    // expectation. A field holding "10" that gets "2" and then "3" should read "1023".
    EntryState& should = expected.try_emplace(element, before.at(i)).first->second;
    // The page's value is read without commas, so typed commas are left out here too: "1,000" adds
    // "1000" to the value but 5 to the length.
    if (should.value)
      for (const char c : *entry.text)
        if (c != ',') should.value->push_back(c);
    // An element without a value stays at -1, which fails the comparison below whatever was typed.
    should.length = should.length < 0 ? -1 : should.length + Utf16Length(*entry.text);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].text) continue;
    const EntryState& should = expected.at(elements.at(i));
    // The length decides only where no value is expected: an empty password field given eight
    // characters must report length 8. Where there is a value, the length is ignored, since a page
    // may reformat "1000" as "1,000".
    const EntryState& is = after.at(i);
    // A password field is judged by its length; any other by what it reads.
    const bool holds = should.length >= 0 && is.value == should.value &&
                       (should.value || is.length == should.length);
    if (!holds)
      throw Error(ErrorCode::ElementNotInteractable,
                  "Fill: the field " + entries[i].locator.value +
                      " does not hold what was typed (another element took the click)",
                  entries[i].locator);
  }
}

}  // namespace browser
