// Reading digits the way the order form and the inventory check do.
#include <gtest/gtest.h>

#include "engine/text/Numbers.h"

namespace {

// One text with the two answers expected: digits from DecimalDigitsValue and whole from
// WholeNumberValue. An empty optional means that the text is refused.
struct NumberCase {
  const char* name;
  const char* text;
  std::optional<std::uint64_t> digits;
  std::optional<std::int64_t> whole;
};

class NumberReading : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReading, ReadsDecimalDigitsOfAnyScriptOnly) {
  const auto& c = GetParam();
  EXPECT_EQ(tavelune::DecimalDigitsValue(c.text), c.digits);
  EXPECT_EQ(tavelune::WholeNumberValue(c.text), c.whole);
}

// Only WholeNumberValue takes a sign or blanks at the ends: " 5" gives 5 and "-1" gives -1, while
// DecimalDigitsValue refuses both. A stray character spoils the whole text, so 5x is not read as
// 5. Circled, superscript and kanji numerals have a value but are not decimal digits.
// 9223372036854775808 is 2 to the 63rd, one too many for int64 but fine for uint64; 2 to the 64th
// fits neither and must be refused, not wrapped to 0.
INSTANTIATE_TEST_SUITE_P(
    , NumberReading,
    ::testing::Values(
        NumberCase{"Ascii", "1200", 1200, 1200}, NumberCase{"LeadingZero", "07", 7, 7},
        NumberCase{"FullWidth", "１２", 12, 12}, NumberCase{"ArabicIndic", "\u0661\u0662", 12, 12},
        NumberCase{"MathematicalBold", "\U0001D7D7", 9, 9},
        NumberCase{"Circled", "①", std::nullopt, std::nullopt},
        NumberCase{"Superscript", "²", std::nullopt, std::nullopt},
        NumberCase{"KanjiNumeral", "五", std::nullopt, std::nullopt},
        NumberCase{"Empty", "", std::nullopt, std::nullopt},
        NumberCase{"BlankBefore", " 5", std::nullopt, 5},
        NumberCase{"IdeographicBlankAfter", "5\u3000", std::nullopt, 5},
        NumberCase{"Minus", "-1", std::nullopt, -1}, NumberCase{"Plus", "+5", std::nullopt, 5},
        NumberCase{"SignAlone", "-", std::nullopt, std::nullopt},
        NumberCase{"Trailing", "5x", std::nullopt, std::nullopt},
        NumberCase{"Separator", "1,000", std::nullopt, std::nullopt},
        NumberCase{"Dashes", "---", std::nullopt, std::nullopt},
        NumberCase{"InvalidUtf8", "1\xFF", std::nullopt, std::nullopt},
        NumberCase{"BeyondInt64", "9223372036854775808", 9223372036854775808ULL, std::nullopt},
        NumberCase{"BeyondUint64", "18446744073709551616", std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
