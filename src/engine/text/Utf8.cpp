/*
 * Decodes and validates UTF-8 by the same scheme: the lead byte gives the length and the top bits,
 * each continuation byte adds six more, and the finished value is checked against range limits.
 * The decoder carries on past bad input, while the validator stops at the first error. Their loops
 * are separate, so a change to what counts as well formed has to be made in both.
 */
#include "engine/text/Utf8.h"

namespace tavelune {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

std::vector<char32_t> Utf8CodePoints(std::string_view utf8) {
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
    // Stops at the first byte that is not a continuation, so a broken sequence does not swallow
    // what follows: E3 81 41 gives one U+FFFD and then 'A'.
    while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) {
      value = (value << 6) | (p[taken] & 0x3Fu);
      ++taken;
    }
    // Smallest value that needs each length, indexed by length. C0 80 decodes to 0, below the 0x80
    // for two bytes, and so is replaced.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool whole = taken == length;
    if (!whole || value < kMinimum[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
      code.push_back(kReplacement);
    else
      code.push_back(value);
    p += taken;
  }
  if (!code.empty() && code.front() == kByteOrderMark) code.erase(code.begin());
  return code;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    int length;
    char32_t code;
    if (lead < 0x80) {
      ++p;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // Checked before the loop, which keeps p[i] inside the text.
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    p += length;
  }
  return true;
}

}  // namespace tavelune
