#include "engine/reading/ConfirmationCheck.h"

#include <string>
#include <vector>

#include "engine/text/UnicodeDigits.h"
#include "engine/text/Utf8.h"

namespace tavelune {

namespace {

// Full-width ASCII as ASCII, letters in upper case; every other character
// stays as it is (the browser has NFKC-folded the page already).
char32_t Folded(char32_t code) {
  if (code >= 0xFF01 && code <= 0xFF5E) code = code - 0xFF01 + 0x21;
  if (code >= 'a' && code <= 'z') code = code - 'a' + 'A';
  return code;
}

bool IsAsciiDigit(char32_t code) { return code >= '0' && code <= '9'; }
bool IsRunCharacter(char32_t code) { return IsAsciiDigit(code) || (code >= 'A' && code <= 'Z'); }

std::vector<char32_t> FoldedText(std::string_view utf8) {
  std::vector<char32_t> text;
  for (char32_t code : Utf8CodePoints(utf8)) {
    // Digits of other scripts are no part of a count or a code here.
    text.push_back(UnicodeDecimalDigitValue(code) >= 0 && !IsAsciiDigit(Folded(code))
                       ? U'\uFFFD'
                       : Folded(code));
  }
  return text;
}

// A comma between a digit and a group of exactly three digits.
bool IsThousandsSeparator(const std::vector<char32_t>& text, std::size_t at) {
  if (text[at] != ',' || at == 0 || !IsAsciiDigit(text[at - 1])) return false;
  for (std::size_t i = at + 1; i <= at + 3; ++i)
    if (i >= text.size() || !IsAsciiDigit(text[i])) return false;
  return at + 4 >= text.size() || !IsAsciiDigit(text[at + 4]);
}

// The maximal runs of ASCII letters and digits, thousands separators dropped.
std::vector<std::string> Runs(const std::vector<char32_t>& text) {
  std::vector<std::string> runs;
  std::string run;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsRunCharacter(text[i])) {
      run += static_cast<char>(text[i]);
      continue;
    }
    if (!run.empty() && IsThousandsSeparator(text, i)) continue;
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

bool IsBlank(char32_t code) { return IsUnicodeBlank(code) || code == U'\u3000'; }

// The code as typed, without blanks around it; empty when it holds anything
// but ASCII letters and digits, which no code of the site's does.
std::string CodeOf(const std::vector<char32_t>& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string code;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsRunCharacter(text[i])) return {};
    code += static_cast<char>(text[i]);
  }
  return code;
}

bool ShowsCount(const std::string& run, std::int64_t shares) {
  if (run.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto first = run.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : run.substr(first);
  return digits == std::to_string(shares);
}

}  // namespace

bool ConfirmationShowsOrder(std::string_view pageText, std::string_view stockCode,
                            std::optional<std::int64_t> shares) {
  const std::string code = CodeOf(FoldedText(stockCode));
  if (code.empty() || (shares && *shares < 0)) return false;
  bool codeShown = false;
  bool countShown = !shares;
  for (const std::string& run : Runs(FoldedText(pageText))) {
    if (run == code) codeShown = true;
    if (shares && ShowsCount(run, *shares)) countShown = true;
  }
  return codeShown && countShown;
}

}  // namespace tavelune
