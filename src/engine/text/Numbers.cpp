/*
 * Turns UTF-8 text into integers by decoding it to code points and then accumulating decimal
 * digits of any script. Both public functions share one accumulator, which answers an empty range,
 * a stray character and an overflow alike with an empty optional.
 */
#include "engine/text/Numbers.h"

#include <limits>

#include "engine/text/UnicodeDigits.h"
#include "engine/text/Utf8.h"

namespace tavelune {
namespace {

std::optional<std::uint64_t> DigitsValue(const std::vector<char32_t>& code, std::size_t begin,
                                         std::size_t end) {
  if (begin >= end) return {};
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = UnicodeDecimalDigitValue(code[i]);
    if (digit < 0) return {};
    const auto d = static_cast<std::uint64_t>(digit);
    // Tested before multiplying, since unsigned overflow would wrap silently: a value of
    // 1844674407370955161 still accepts the digit 5 but refuses 6.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return {};
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> DecimalDigitsValue(std::string_view utf8) {
  const auto code = Utf8CodePoints(utf8);
  return DigitsValue(code, 0, code.size());
}

std::optional<std::int64_t> WholeNumberValue(std::string_view utf8) {
  const auto code = Utf8CodePoints(utf8);
  std::size_t begin = 0, end = code.size();
  while (begin < end && IsUnicodeBlank(code[begin])) ++begin;
  while (end > begin && IsUnicodeBlank(code[end - 1])) --end;
  bool negative = false;
  if (begin < end && (code[begin] == U'+' || code[begin] == U'-')) {
    negative = code[begin] == U'-';
    ++begin;
  }
  const auto magnitude = DigitsValue(code, begin, end);
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // One cap serves both signs, so the negation below cannot overflow; the lowest result is
  // -9223372036854775807.
  if (!magnitude || *magnitude > kMax) return {};
  const auto value = static_cast<std::int64_t>(*magnitude);
  return negative ? -value : value;
}

}  // namespace tavelune
