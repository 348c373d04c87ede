// What a confirmation page must show before the trading password goes in.
#include <gtest/gtest.h>

#include <optional>

#include "engine/reading/ConfirmationCheck.h"

namespace {

// One page text and one order, with the answer expected from ConfirmationShowsOrder.
struct ConfirmationCase {
  const char* name;
  const char* pageText;
  const char* stockCode;
  // Without a value only the stock code has to be on the page: DeliveryWithoutCount holds although
  // the page speaks of 200 shares.
  std::optional<std::int64_t> shares;
  bool shown;
};

class ConfirmationReading : public ::testing::TestWithParam<ConfirmationCase> {};

TEST_P(ConfirmationReading, ShowsTheCodeAndTheCountAsWholeRuns) {
  const auto& c = GetParam();
  EXPECT_EQ(tavelune::ConfirmationShowsOrder(c.pageText, c.stockCode, c.shares), c.shown);
}

// A match must fill a whole run of letters and digits, so 1001 is not found in 10012 or 1001A. A
// comma joins digits only when exactly three follow: 1,000 reads as 1000 and 1,100 as 1100, which
// hides no 100, while 100,20 is not 10020 and 1,0000 is not 10000. Width, case and blanks around
// the code make no difference. An empty code or a negative count is never shown, whatever the page
// says. Arabic-Indic digits do not count here, although DecimalDigitsValue reads them.
INSTANTIATE_TEST_SUITE_P(
    , ConfirmationReading,
    ::testing::Values(
        ConfirmationCase{"CodeAndCount", "銘柄コード 1001 練習重工\n数量 100株", "1001", 100, true},
        ConfirmationCase{"ThousandsSeparator", "1001 数量 1,000株", "1001", 1000, true},
        ConfirmationCase{"FullWidthDigits", "１００１ 数量 １０００株", "1001", 1000, true},
        ConfirmationCase{"FullWidthSeparator", "1001 数量 １，０００株", "1001", 1000, true},
        ConfirmationCase{"CountTypedFullWidthByTheUser", "1001 100株", "１００１", 100, true},
        ConfirmationCase{"CountInsideALongerNumber", "1001 数量 1001株", "1001", 100, false},
        ConfirmationCase{"CodeInsideALongerCode", "10012 数量 100株", "1001", 100, false},
        ConfirmationCase{"CodeRunningIntoLetters", "1001A 数量 100株", "1001", 100, false},
        ConfirmationCase{"CountChangedByThePage", "1001 数量 1,100株", "1001", 100, false},
        ConfirmationCase{"CodeMissing", "数量 100株", "1001", 100, false},
        ConfirmationCase{"CommaThatSeparatesAList", "1001 100,20株", "1001", 10020, false},
        ConfirmationCase{"CommaBeforeFourDigits", "1001 1,0000株", "1001", 10000, false},
        ConfirmationCase{"CommaAfterANumber", "1001, 100株", "1001", 100, true},
        ConfirmationCase{"AlphanumericCodeAnyCase", "130A 100株", "130a", 100, true},
        ConfirmationCase{"FullWidthAlphanumericCode", "１３０Ａ 100株", "130A", 100, true},
        ConfirmationCase{"CodeWithBlanksAround", "1001 100株", " 1001\u3000", 100, true},
        ConfirmationCase{"CodeOfAnotherCharacter", "1001 100株", "1001株", 100, false},
        ConfirmationCase{"EmptyCode", "100株", "", 100, false},
        ConfirmationCase{"DigitsOfAnotherScriptAreNoCount", "1001 \u0661\u0660\u0660株", "1001",
                         100, false},
        ConfirmationCase{"DeliveryWithoutCount", "現引 1001 練習重工 200株", "1001", std::nullopt,
                         true},
        ConfirmationCase{"DeliveryOfAnotherStock", "現引 1002 練習電機", "1001", std::nullopt,
                         false},
        ConfirmationCase{"NegativeCount", "1001 -100株", "1001", -100, false},
        ConfirmationCase{"EmptyPage", "", "1001", 100, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
