/*
 * Rewrites text byte by byte so that CSS reads it back as the same characters, with NUL replaced;
 * an identifier's escapes depend on position, a quoted string's do not.
 */
#include "browser/CssEscape.h"

#include <cstdio>

namespace browser {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD for NUL

bool IsControl(unsigned char c) { return (c >= 0x01 && c <= 0x1F) || c == 0x7F; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// "\" + lower-case hex + " ": the form CSS reads back as one code point.
void AppendCodePoint(std::string& out, unsigned char c) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\%x ", static_cast<unsigned>(c));
  out += escaped;
}

}  // namespace

std::string CssIdentifier(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c == 0) {
      out += kReplacementCharacter;
    } else if (IsControl(c) || (i == 0 && IsDigit(c)) ||
               (i == 1 && IsDigit(c) && value[0] == '-')) {
      // An identifier may not start with a digit or with a hyphen and a digit: "1a" becomes "\31
      // a" and "-1" becomes "-\31 ". The space ends the hex, so the "a" is not read as part of it.
      AppendCodePoint(out, c);
    } else if (i == 0 && c == '-' && value.size() == 1) {
      // A hyphen alone is no identifier, while "-a" passes unescaped.
      out += "\\-";
    } else if (c >= 0x80 || c == '-' || c == '_' || IsDigit(c) || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string CssString(std::string_view value) {
  std::string out = "\"";
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) {
      out += kReplacementCharacter;
    } else if (IsControl(c)) {
      AppendCodePoint(out, c);
    } else {
      // An unescaped backslash at the end of the value would swallow the closing quote.
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace browser
