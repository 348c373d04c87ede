/*
 * Turns UTF-8 text into integers, giving no value rather than a partial or wrapped one. Both
 * public functions decode the text to code points, then pass a range of them to DigitsValue, which
 * refuses anything but decimal digits. DecimalDigitsValue allows no blanks or sign;
 * WholeNumberValue first trims blanks at both ends and takes one sign.
 */
#include "engine/Numbers.h"

#include <limits>
#include <vector>

#include "engine/UnicodeDigits.h"

namespace tavelune {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

// Code points of `utf8`; every malformed sequence reads as U+FFFD, which is
// neither a digit nor a blank. A leading byte-order mark is dropped.
std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> code;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char lead = *p;
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      code.push_back(lead);
      ++p;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07u;
    } else {
      code.push_back(kReplacement);
      ++p;
      continue;
    }
    int taken = 1;
    while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) {
      value = (value << 6) | (p[taken] & 0x3Fu);
      ++taken;
    }
    // Smallest code point for each sequence length: the overlong pair C0 B0 decodes to 0x30 but is
    // below 0x80, so it never reads as the digit 0.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool whole = taken == length;
    if (!whole || value < kMinimum[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
      code.push_back(kReplacement);
    else
      code.push_back(value);
    // Steps over the lead and matched continuation bytes only, so the byte that broke a sequence
    // is read again: E3 81 41 gives U+FFFD, then 'A'.
    p += taken;
  }
  if (!code.empty() && code.front() == kByteOrderMark) code.erase(code.begin());
  return code;
}

std::optional<std::uint64_t> DigitsValue(const std::vector<char32_t>& code, std::size_t begin,
                                         std::size_t end) {
  if (begin >= end) return {};
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = UnicodeDecimalDigitValue(code[i]);
    if (digit < 0) return {};
    const auto d = static_cast<std::uint64_t>(digit);
    // Tested before multiplying, since unsigned arithmetic would wrap silently: after
    // 1844674407370955161 a 5 still fits, a 6 does not.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return {};
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> DecimalDigitsValue(std::string_view utf8) {
  const auto code = CodePoints(utf8);
  return DigitsValue(code, 0, code.size());
}

std::optional<std::int64_t> WholeNumberValue(std::string_view utf8) {
  const auto code = CodePoints(utf8);
  std::size_t begin = 0, end = code.size();
  while (begin < end && IsUnicodeBlank(code[begin])) ++begin;
  while (end > begin && IsUnicodeBlank(code[end - 1])) --end;
  bool negative = false;
  // Blanks after the sign are not skipped, so "- 5" has no value, nor has a lone sign.
  if (begin < end && (code[begin] == U'+' || code[begin] == U'-')) {
    negative = code[begin] == U'-';
    ++begin;
  }
  const auto magnitude = DigitsValue(code, begin, end);
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Keeps the cast and the negation in range; -9223372036854775808 is refused too, its magnitude
  // being one above kMax.
  if (!magnitude || *magnitude > kMax) return {};
  const auto value = static_cast<std::int64_t>(*magnitude);
  return negative ? -value : value;
}

}  // namespace tavelune
