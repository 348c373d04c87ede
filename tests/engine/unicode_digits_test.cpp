// The engine's own Unicode digit and blank tables against Qt's, code point by
// code point, where Qt is at hand (the window reads numbers the same way).
#include <gtest/gtest.h>

#include "engine/text/UnicodeDigits.h"

#if TAVELUNE_COMPARE_WITH_QT
#include <QChar>

namespace {

TEST(UnicodeDigits, AgreeWithQtForEveryCodePoint) {
  int mismatches = 0;
  for (char32_t code = 0; code <= 0x10FFFF && mismatches < 5; ++code) {
    const int qt =
        QChar::category(code) == QChar::Number_DecimalDigit ? QChar::digitValue(code) : -1;
    const int ours = tavelune::UnicodeDecimalDigitValue(code);
    if (ours != qt || tavelune::IsUnicodeBlank(code) != QChar::isSpace(code)) {
      ++mismatches;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(code) << ": digit " << ours
                    << " vs Qt " << qt;
    }
  }
}

}  // namespace
#endif

namespace {

struct DigitCase {
  char32_t code;
  int value;
};

void PrintTo(const DigitCase& c, std::ostream* os) {
  *os << "U+" << std::hex << static_cast<unsigned>(c.code);
}

class DigitValue : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitValue, IsTheDigitsPlaceInItsRun) {
  EXPECT_EQ(tavelune::UnicodeDecimalDigitValue(GetParam().code), GetParam().value)
      << std::hex << static_cast<unsigned>(GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DigitValue,
    ::testing::Values(DigitCase{U'0', 0}, DigitCase{U'9', 9}, DigitCase{U'/', -1},
                      DigitCase{U':', -1}, DigitCase{0xFF10, 0},  // full-width 0
                      DigitCase{0xFF19, 9}, DigitCase{0xFF1A, -1}, DigitCase{0x0669, 9},
                      DigitCase{0x1D7CE, 0},
                      DigitCase{0x1D7D8, 0},  // mathematical bold 0, double-struck 0
                      DigitCase{0x1D7FF, 9}, DigitCase{0x2460, -1},  // circled 1
                      DigitCase{0x00B2, -1},                         // superscript 2
                      DigitCase{0x4E00, -1}, DigitCase{0x10FFFF, -1}));

}  // namespace
