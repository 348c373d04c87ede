// How a form is typed and picked in one action, and how its read-back is
// judged, without a browser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/ActionSelfCheck.h"
#include "browser/FormFill.h"
#include "browser/PointerClick.h"
#include "browser/WebDriverCommands.h"

namespace browser {
namespace {

using testing::HasSubstr;
using testing::Not;

// Runs the form-filling functions on hand-made field states and locators, and inspects the JSON
// bodies they build as plain data. Field, Secret and Choice make states for a readable field, one
// that gives only its length, and a pickable element. The read-back tests pass such states from
// before and after filling, and the run tests derive their entries from them. The action tests
// walk the input sources tick by tick, where one index means the same moment in each source. The
// last test judges a recorded string of page events.
EntryState Field(std::string value) {
  const long length = static_cast<long>(value.size());
  return {std::move(value), length, false, std::nullopt};
}
EntryState Secret(long length) { return {std::nullopt, length, false, std::nullopt}; }
// Length -1 marks an element without text, which lets the run test tell a choice without a group
// from a text field. Pass std::nullopt for no group; the default puts choices into one shared
// group.
EntryState Choice(bool picked, std::optional<std::string> group = "g") {
  return {std::nullopt, -1, picked, std::move(group)};
}

struct KeysRow {
  const char* name;
  std::vector<FormEntry> entries;
  bool asKeys;
};

class FillsAsKeyActionsTest : public testing::TestWithParam<KeysRow> {};

// The answer covers the whole list: in the Space row "1" would pass alone, but "a b" beside it
// makes the result false. Choices carry no text and don't count against it. The upper edge lies
// between ~ (0x7e), which is accepted, and 0x7f, which is not.
TEST_P(FillsAsKeyActionsTest, OnlyPrintableAsciiWithoutSpaces) {
  EXPECT_EQ(FillsAsKeyActions(GetParam().entries), GetParam().asKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FillsAsKeyActionsTest,
    testing::Values(
        KeysRow{"Digits", {TypeEntry(ByName("q"), "1001"), TypeEntry(ByName("n"), "100")}, true},
        KeysRow{"PunctuationAndCapitals", {TypeEntry(ByName("p"), "Pw#9x!Z~")}, true},
        KeysRow{"ChoicesOnly", {ChoiceEntry(ByXPath("//span"))}, true},
        KeysRow{"Space", {TypeEntry(ByName("q"), "1"), TypeEntry(ByName("p"), "a b")}, false},
        KeysRow{"Tab", {TypeEntry(ByName("p"), "a\tb")}, false},
        KeysRow{"Newline", {TypeEntry(ByName("p"), "ab\n")}, false},
        KeysRow{"FullWidthDigit", {TypeEntry(ByName("q"), "１００１")}, false},
        KeysRow{"Delete", {TypeEntry(ByName("p"), "a\x7f")}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// The four vectors run in parallel: index i of entries, elements, before and after belongs to one
// entry. Two entries that hit one field therefore repeat its element id and its states.
struct CheckRow {
  const char* name;
  std::vector<FormEntry> entries;
  std::vector<std::string> elements;
  std::vector<EntryState> before;
  std::vector<EntryState> after;
  std::optional<ErrorCode> error;
};

class CheckFilledTest : public testing::TestWithParam<CheckRow> {};

TEST_P(CheckFilledTest, JudgesTheReadBack) {
  const CheckRow& row = GetParam();
  try {
    CheckFilled(row.entries, row.elements, row.before, row.after);
    EXPECT_FALSE(row.error) << "no error";
  } catch (const Error& error) {
    ASSERT_TRUE(row.error) << error.what();
    EXPECT_EQ(error.code(), *row.error);
    // The message must not reveal what was typed, since an entry may be a password; choices have
    // no text to look for.
    for (const FormEntry& entry : row.entries)
      if (entry.text) {
        EXPECT_THAT(error.what(), Not(HasSubstr(*entry.text)));
      }
  }
}

const FormEntry kCode = TypeEntry(ByName("code"), "1001");
const FormEntry kCodeAgain = TypeEntry(ByName("code"), "7");
const FormEntry kPassword = TypeEntry(ByName("pw"), "Sec#ret1");
const FormEntry kPick = ChoiceEntry(ByXPath("//span[@id='c']"));

// Readable text has to be the old value plus the typed text: "9" and "1001" give "91001", while
// "0011" fails although its characters are the same. Two texts for e1 add up to "10017", and both
// entries read back that whole value. The password is judged by length, from 0 to 8 for its eight
// characters. An unpicked choice is reported as an intercepted click.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckFilledTest,
    testing::Values(
        CheckRow{"TextAfterWhatTheFieldHeld",
                 {kCode},
                 {"e1"},
                 {Field("9")},
                 {Field("91001")},
                 std::nullopt},
        CheckRow{"FieldUnchanged",
                 {kCode},
                 {"e1"},
                 {Field("")},
                 {Field("")},
                 ErrorCode::ElementNotInteractable},
        CheckRow{"TextInAnotherOrder",
                 {kCode},
                 {"e1"},
                 {Field("")},
                 {Field("0011")},
                 ErrorCode::ElementNotInteractable},
        CheckRow{"TwoTextsIntoOneField",
                 {kCode, kCodeAgain},
                 {"e1", "e1"},
                 {Field(""), Field("")},
                 {Field("10017"), Field("10017")},
                 std::nullopt},
        CheckRow{"SecondTextOfOneFieldMissing",
                 {kCode, kCodeAgain},
                 {"e1", "e1"},
                 {Field(""), Field("")},
                 {Field("1001"), Field("1001")},
                 ErrorCode::ElementNotInteractable},
        CheckRow{
            "PasswordByItsLength", {kPassword}, {"e2"}, {Secret(0)}, {Secret(8)}, std::nullopt},
        CheckRow{"PasswordFieldUnchanged",
                 {kPassword},
                 {"e2"},
                 {Secret(0)},
                 {Secret(0)},
                 ErrorCode::ElementNotInteractable},
        CheckRow{"TypedIntoAnElementWithoutValue",
                 {kCode},
                 {"e1"},
                 {Choice(false, std::nullopt)},
                 {Choice(false, std::nullopt)},
                 ErrorCode::ElementNotInteractable},
        CheckRow{"ChoicePicked", {kPick}, {"e3"}, {Choice(false)}, {Choice(true)}, std::nullopt},
        CheckRow{"ChoiceNotPicked",
                 {kCode, kPick},
                 {"e1", "e3"},
                 {Field(""), Choice(false)},
                 {Field("1001"), Choice(false)},
                 ErrorCode::ElementClickIntercepted}),
    [](const auto& row) { return std::string(row.param.name); });

struct RunsRow {
  const char* name;
  std::vector<EntryState> states;  // a choice where there is a group, else a text
  std::vector<std::pair<size_t, size_t>> runs;
};

class FillRunsTest : public testing::TestWithParam<RunsRow> {};

TEST_P(FillRunsTest, NoRunPicksTwoChoicesOfOneGroup) {
  std::vector<FormEntry> entries;
  // The kind of each entry is read off its state, so the two lists can't disagree. The length test
  // is needed for choices without a group.
  for (const EntryState& state : GetParam().states)
    entries.push_back(state.group || state.length < 0 ? ChoiceEntry(ByXPath("//span"))
                                                      : TypeEntry(ByName("q"), "1"));
  EXPECT_EQ(FillRuns(entries, GetParam().states), GetParam().runs);
}

// Runs are half-open index ranges, and a repeated group starts a new one: the second "price" sits
// at index 3, so the split is {0, 3} and {3, 5}. Texts and choices without a group don't force a
// split.
INSTANTIATE_TEST_SUITE_P(
    Rows, FillRunsTest,
    testing::Values(RunsRow{"TextsOnly", {Field(""), Field("")}, {{0, 2}}},
                    RunsRow{"ChoicesOfDifferentGroups",
                            {Field(""), Choice(false, "margin"), Choice(false, "price"),
                             Choice(false, "term")},
                            {{0, 4}}},
                    // The market order, then a condition of the same group.
                    RunsRow{"LaterChoiceOfTheSameGroup",
                            {Field(""), Choice(false, "price"), Field(""), Choice(false, "price"),
                             Choice(false, "term")},
                            {{0, 3}, {3, 5}}},
                    RunsRow{"ThreeOfOneGroup",
                            {Choice(false, "g"), Choice(false, "g"), Choice(false, "g")},
                            {{0, 1}, {1, 2}, {2, 3}}},
                    RunsRow{"CheckBoxesHaveNoGroup",
                            {Choice(false, std::nullopt), Choice(false, std::nullopt)},
                            {{0, 2}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FillActionsTest, ClicksEachEntryThenPressesEndAndTypesItsText) {
  const auto parameters = FillActionsParameters(
      {TypeEntry(ByName("q"), "1A"), ChoiceEntry(ByXPath("//span"))}, {"e1", "e2"});
  const auto& sources = parameters.at("actions");
  ASSERT_EQ(sources.size(), 3u);
  const auto& mouse = sources[0].at("actions");
  const auto& keyboard = sources[1].at("actions");
  EXPECT_EQ(sources[0].at("type"), "pointer");
  EXPECT_EQ(sources[1].at("type"), "key");
  // Ticks run side by side: every source needs one action per tick.
  ASSERT_EQ(mouse.size(), keyboard.size());

  std::vector<std::string> typed;
  std::vector<std::string> clicked;
  for (size_t tick = 0; tick < mouse.size(); ++tick) {
    // A click begins with a move to its element, so the origins of the moves list the clicked
    // elements in order.
    if (mouse[tick].at("type") == "pointerMove")
      clicked.push_back(mouse[tick].at("origin").at(kElementReferenceKey).get<std::string>());
    if (keyboard[tick].at("type") == "keyDown") {
      typed.push_back(keyboard[tick].at("value").get<std::string>());
      // at() throws when a keyDown is the last tick, where operator[] on a const array would read
      // past the end.
      EXPECT_EQ(keyboard.at(tick + 1).at("type"), "keyUp");
      EXPECT_EQ(keyboard.at(tick + 1).at("value"), keyboard[tick].at("value"));
    }
    // No key goes while the mouse clicks.
    if (mouse[tick].at("type") != "pause") {
      EXPECT_EQ(keyboard[tick].at("type"), "pause");
    }
  }
  EXPECT_EQ(clicked, (std::vector<std::string>{"e1", "e2"}));
  // End comes before the text and is one key value of three UTF-8 bytes. The capital A is sent as
  // itself, with no Shift press.
  EXPECT_EQ(typed, (std::vector<std::string>{"\xEE\x80\x90", "1", "A"}));
}

// Which ticks of a Perform Actions body ChromeDriver waits for: a tick whose
// last source releases a key that source never pressed goes without the wait.
std::vector<bool> AwaitedTicks(const nlohmann::json& parameters) {
  const auto& sources = parameters.at("actions");
  const auto& pacing = sources.back();
  // EXPECT is used because gtest's ASSERT macros return without a value and so don't compile in a
  // function that returns one.
  EXPECT_EQ(pacing.at("type"), "key");
  std::vector<bool> awaited;
  for (const auto& action : pacing.at("actions")) {
    if (action.at("type") == "pause") {
      awaited.push_back(true);
      continue;
    }
    EXPECT_EQ(action.at("type"), "keyUp");
    awaited.push_back(false);
  }
  // The pacing source presses nothing, and it is the only one that may release
  // what it never pressed.
  for (const auto& action : pacing.at("actions")) EXPECT_NE(action.at("type"), "keyDown");
  // A source of another length would shift the flags away from the ticks they describe.
  for (const auto& source : sources)
    EXPECT_EQ(source.at("actions").size(), pacing.at("actions").size());
  return awaited;
}

struct PacingRow {
  const char* name;
  nlohmann::json parameters;
  std::vector<bool> awaited;
};

class PacingTest : public testing::TestWithParam<PacingRow> {};

TEST_P(PacingTest, EachStepEndsWithATickThatIsWaitedFor) {
  EXPECT_EQ(AwaitedTicks(GetParam().parameters), GetParam().awaited);
}

// FieldThenChoice has twelve ticks: three for the field's click, two for each of End, 1 and A, and
// three for the choice. Only the ninth, A's release, and the twelfth, the choice's release, are
// awaited; the release of the field's own click is not.
INSTANTIATE_TEST_SUITE_P(
    Rows, PacingTest,
    testing::Values(
        // Move and press go at once; the release is waited for.
        PacingRow{"Click", PointerClickParameters("e1"), {false, false, true}},
        // A field: its click, End and two keys, the last key's release waited
        // for, since the choice's click looks where the choice is then.
        PacingRow{
            "FieldThenChoice",
            FillActionsParameters({TypeEntry(ByName("q"), "1A"), ChoiceEntry(ByName("c"))},
                                  {"e1", "e2"}),
            {false, false, false, false, false, false, false, false, true, false, false, true}},
        PacingRow{"TwoChoices",
                  FillActionsParameters({ChoiceEntry(ByName("a")), ChoiceEntry(ByName("b"))},
                                        {"e1", "e2"}),
                  {false, false, true, false, false, true}}),
    [](const auto& row) { return std::string(row.param.name); });

// The last argument turns pacing off. Without a source that releases unpressed keys no tick skips
// the wait, so looking for its id is enough.
TEST(FillActionsTest, PlainActionsAwaitEveryTickWithoutAPacingSource) {
  for (const auto& parameters :
       {FillActionsParameters({TypeEntry(ByName("q"), "1A")}, {"e1"}, false),
        PointerClickParameters("e1", false)}) {
    for (const auto& source : parameters.at("actions")) EXPECT_NE(source.at("id"), "pacing");
  }
}

// What the page of the look at paced actions may have seen: only the whole
// sequence, in order, with every key in the focused field, passes.
TEST(SelfCheckTest, PassesOnlyTheEventsInOrderWithTheFocusAndWhatTheyTyped) {
  const auto click = [](const std::string& on) {
    return "mousedown:" + on + " mouseup:" + on + " click:" + on + " ";
  };
  // The part after @ is the element with the focus and may differ from the target f; an empty
  // focus gives "keydown:f:x@". The trailing space lets pieces be joined by plain concatenation.
  const auto key = [](const std::string& name, const std::string& focus = "f") {
    return "keydown:f:" + name + "@" + focus + " keyup:f:" + name + "@" + focus + " ";
  };
  const std::string start = click("f") + key("End") + key("7");
  // The click on s is followed by a click on c that has no mousedown or mouseup of its own.
  const std::string choice = click("s") + "click:c ";
  const std::string end = click("f") + key("End") + key("9");
  const std::string whole = start + key("x") + choice + end;
  struct Row {
    const char* name;
    // An array of the event string, the field's text and whether the choice is picked, or null
    // when no answer came.
    nlohmann::json seen;
    bool passes;
  };
  // The reordered row keeps the text "7x9" and the picked choice, so only the order of events can
  // fail it. The row with the focus elsewhere differs just in what follows @. A null must give
  // false rather than throw.
  const std::vector<Row> rows = {
      {"as a user makes them", {whole, "7x9", true}, true},
      {"keys before the click they follow", {start + choice + key("x") + end, "7x9", true}, false},
      {"a key while the focus was elsewhere",
       {start + key("x", "") + choice + end, "7x9", true},
       false},
      {"an event missing", {start + choice + end, "79", true}, false},
      {"the field not holding the keys", {whole, "7x", true}, false},
      {"the choice not picked", {whole, "7x9", false}, false},
      {"no answer", nullptr, false},
  };
  for (const Row& row : rows) EXPECT_EQ(SelfCheckPassed(row.seen), row.passes) << row.name;
}

}  // namespace
}  // namespace browser
