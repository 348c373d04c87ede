// Locator values reach ChromeDriver as literal CSS, whatever they hold.
#include <gtest/gtest.h>

#include "browser/CssEscape.h"
#include "browser/LocatorQuery.h"

namespace browser {
namespace {

// The fault text becomes the test's name through the lambda at the end of each suite, so it must
// be unique within its suite and hold only letters, digits and underscores.
struct EscapeRow {
  const char* fault;
  // A std::string rather than a C string, so that a row can carry a NUL: std::string("a\0b", 3)
  // keeps all three characters, where the bare literal would end after "a".
  std::string input;
  std::string expected;
};

class CssIdentifierTest : public testing::TestWithParam<EscapeRow> {};

TEST_P(CssIdentifierTest, MatchesCssEscape) {
  EXPECT_EQ(CssIdentifier(GetParam().input), GetParam().expected);
}

// An escape by code point ends with a space, which belongs to the escape. "1abc" becomes "\31
// abc"; without the space, CSS would go on reading a, b and c as hex digits. The replacement
// character's expected literal is split before "b" for the same reason in C++: \xBD would swallow
// the b as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Rows, CssIdentifierTest,
    testing::Values(EscapeRow{"PlainNameChanged", "form-submit__button__label",
                              "form-submit__button__label"},
                    EscapeRow{"SpaceSplitsSelector", "a b", "a\\ b"},
                    EscapeRow{"DotStartsSecondClass", "a.b", "a\\.b"},
                    EscapeRow{"BracketsOpenAttribute", "a]b[c", "a\\]b\\[c"},
                    EscapeRow{"QuoteEndsString", "a\"b'c", "a\\\"b\\'c"},
                    EscapeRow{"BackslashEscapesNext", "a\\b", "a\\\\b"},
                    EscapeRow{"LeadingDigitIsNotIdentifier", "1abc", "\\31 abc"},
                    EscapeRow{"DigitAfterLeadingDash", "-1", "-\\31 "},
                    EscapeRow{"LoneDash", "-", "\\-"}, EscapeRow{"DoubleDashKept", "--x", "--x"},
                    EscapeRow{"ControlCharacter", "tab\there", "tab\\9 here"},
                    EscapeRow{"DeleteCharacter", "\x7f", "\\7f "},
                    EscapeRow{"NulBecomesReplacement", std::string("a\0b", 3),
                              "a\xEF\xBF\xBD"
                              "b"},
                    EscapeRow{"NonAsciiKept", "口座", "口座"}),
    [](const auto& row) { return std::string(row.param.fault); });

// The expected text includes the surrounding double quotes, so even an empty input gives two
// characters. Inside them, brackets and single quotes stay as they are.
class CssStringTest : public testing::TestWithParam<EscapeRow> {};

TEST_P(CssStringTest, MatchesCssStringSerialisation) {
  EXPECT_EQ(CssString(GetParam().input), GetParam().expected);
}

// In "line\a break" the space again closes the escape: without it the b of "break" would count as
// a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Rows, CssStringTest,
    testing::Values(EscapeRow{"Plain", "branch1", "\"branch1\""}, EscapeRow{"Empty", "", "\"\""},
                    EscapeRow{"QuoteEndsString", "a\"b", "\"a\\\"b\""},
                    EscapeRow{"QuoteAndBracketCloseSelector", "x\"]", "\"x\\\"]\""},
                    EscapeRow{"BackslashEscapesNext", "a\\b", "\"a\\\\b\""},
                    EscapeRow{"SingleQuoteNeedsNothing", "it's", "\"it's\""},
                    EscapeRow{"NewlineEndsString", "line\nbreak", "\"line\\a break\""},
                    EscapeRow{"NulBecomesReplacement", std::string("\0", 1), "\"\xEF\xBF\xBD\""},
                    EscapeRow{"NonAsciiKept", "口座", "\"口座\""}),
    [](const auto& row) { return std::string(row.param.fault); });

struct QueryRow {
  const char* fault;
  Locator locator;
  std::string_view strategy;
  std::string selector;
};

class LocatorQueryTest : public testing::TestWithParam<QueryRow> {};

// WebDriver has no strategy for names or classes, so both must arrive as a CSS selector, while
// XPath and link text go through unescaped. An unescaped ".a b" would look for an element b inside
// class a.
TEST_P(LocatorQueryTest, UsesW3CStrategy) {
  const LocatorQuery query = ToLocatorQuery(GetParam().locator);
  EXPECT_EQ(query.strategy, GetParam().strategy);
  EXPECT_EQ(query.selector, GetParam().selector);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LocatorQueryTest,
    testing::Values(
        QueryRow{"NameAsAttributeSelector", ByName("branch1"), "css selector",
                 "*[name=\"branch1\"]"},
        QueryRow{"NameEscaped", ByName("a\"]b"), "css selector", "*[name=\"a\\\"]b\"]"},
        QueryRow{"ClassAsClassSelector", ByClassName("form-submit__button__label"), "css selector",
                 ".form-submit__button__label"},
        QueryRow{"ClassEscaped", ByClassName("a b"), "css selector", ".a\\ b"},
        QueryRow{"XPathUntouched", ByXPath("//a[@href=\"x\"]"), "xpath", "//a[@href=\"x\"]"},
        QueryRow{"LinkTextUntouched", ByLinkText("次へ \"進む\""), "link text", "次へ \"進む\""}),
    [](const auto& row) { return std::string(row.param.fault); });

}  // namespace
}  // namespace browser
