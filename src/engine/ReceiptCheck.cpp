#include "engine/ReceiptCheck.h"

#include <array>
#include <string>

#include "engine/ConfirmationCheck.h"
#include "engine/UnicodeDigits.h"
#include "engine/Utf8.h"

namespace tavelune {

namespace {

// Labels of the number a site gives an order it took.
constexpr std::array<std::u32string_view, 2> kNumberLabels = {U"注文番号", U"受付番号"};

// Said by a page that took the order. The labels above and the site's
// service hours contain 受付 without saying anything of this order, so they
// are left out of the text first.
constexpr std::array<std::u32string_view, 7> kAcceptedWords = {
    U"受付", U"受け付け", U"受付け", U"承り", U"承りました", U"完了", U"受理"};
constexpr std::array<std::u32string_view, 3> kNotAcceptanceWords = {U"受付番号", U"受付時間",
                                                                    U"受付期間"};

// Said by a page that refused an order, or that has no order to show. Plain
// 期限 is no refusal: a receipt shows the order's own 有効期限 and 返済期限.
constexpr std::array<std::u32string_view, 20> kRefusedWords = {U"できません",
                                                               U"出来ません",
                                                               U"エラー",
                                                               U"不足",
                                                               U"時間外",
                                                               U"無効",
                                                               U"期限切れ",
                                                               U"期限が切れ",
                                                               U"期限を過ぎ",
                                                               U"失敗",
                                                               U"不正",
                                                               U"拒否",
                                                               U"不可",
                                                               U"誤り",
                                                               U"中止",
                                                               U"すでに送信",
                                                               U"既に送信",
                                                               U"受け付けられません",
                                                               U"受け付けておりません",
                                                               U"正しくありません"};

// Full-width ASCII as ASCII and the ideographic space as a space, so that
// words and digits compare whatever width the site wrote them in.
std::u32string Folded(std::string_view utf8) {
  std::u32string text;
  for (char32_t code : Utf8CodePoints(utf8)) {
    if (code >= 0xFF01 && code <= 0xFF5E) code = code - 0xFF01 + 0x21;
    if (code == 0x3000 || code == 0x00A0) code = ' ';
    text.push_back(code);
  }
  return text;
}

bool IsAsciiDigit(char32_t code) { return code >= '0' && code <= '9'; }

bool IsAsciiAlnum(char32_t code) {
  return IsAsciiDigit(code) || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool IsBlank(char32_t code) { return code == ' ' || IsUnicodeBlank(code); }

// A character that can be part of a word: so a label right after one is the
// tail of a longer label (前回の注文番号), not a label of its own.
bool IsWordCharacter(char32_t code) {
  return IsAsciiAlnum(code) || (code >= 0x3040 && code <= 0x30FF) ||  // kana
         (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
         code == 0x3005 || (code >= 0xFF66 && code <= 0xFF9F);
}

// Whether the label at `at` stands on its own; an honorific ご or お before it
// is part of it (ご注文番号).
bool StandsAlone(const std::u32string& text, std::size_t at) {
  if (at == 0) return true;
  if (text[at - 1] == U'ご' || text[at - 1] == U'お') --at;
  return at == 0 || !IsWordCharacter(text[at - 1]);
}

bool IsLineBreak(char32_t code) {
  return code == '\n' || code == '\r' || code == 0x2028 || code == 0x2029 || code == 0x85;
}

// Whether a value made of digits alone follows the label that ends at `at`:
// blanks and one colon may come first; the digits end the value (a blank, a
// line's end, a bracket; not a letter, nor a dash or slash that would make it
// a date or a code). A value on a line below its label (a definition list, a
// cell of its own) must be that whole line: an empty field followed by the
// next row's digits is no number.
bool DigitsValueAt(const std::u32string& text, std::size_t at) {
  bool colon = false;
  bool lineBelow = false;
  while (at < text.size() && (IsBlank(text[at]) || (!colon && text[at] == ':'))) {
    colon = colon || text[at] == ':';
    lineBelow = lineBelow || IsLineBreak(text[at]);
    ++at;
  }
  const std::size_t begin = at;
  while (at < text.size() && IsAsciiDigit(text[at])) ++at;
  if (at == begin) return false;
  if (lineBelow) {
    while (at < text.size() && IsBlank(text[at]) && !IsLineBreak(text[at])) ++at;
    return at == text.size() || IsLineBreak(text[at]);
  }
  if (at == text.size()) return true;
  const char32_t next = text[at];
  if (IsAsciiAlnum(next) || UnicodeDecimalDigitValue(next) >= 0) return false;
  return std::u32string_view(U"-/.,:_").find(next) == std::u32string_view::npos;
}

bool Contains(const std::u32string& text, std::u32string_view word) {
  return text.find(word) != std::u32string::npos;
}

std::u32string WithoutWords(const std::u32string& text, std::u32string_view word) {
  std::u32string rest;
  std::size_t from = 0;
  for (auto at = text.find(word); at != std::u32string::npos; at = text.find(word, from)) {
    rest.append(text, from, at - from);
    rest.push_back(U' ');
    from = at + word.size();
  }
  rest.append(text, from, std::u32string::npos);
  return rest;
}

}  // namespace

bool ShowsOrderNumber(std::string_view pageText) {
  const std::u32string text = Folded(pageText);
  for (const auto label : kNumberLabels)
    for (auto at = text.find(label); at != std::u32string::npos; at = text.find(label, at + 1))
      if (StandsAlone(text, at) && DigitsValueAt(text, at + label.size())) return true;
  return false;
}

bool SaysAccepted(std::string_view pageText) {
  std::u32string text = Folded(pageText);
  for (const auto word : kNotAcceptanceWords) text = WithoutWords(text, word);
  for (const auto word : kAcceptedWords)
    if (Contains(text, word)) return true;
  return false;
}

bool SaysRefused(std::string_view pageText) {
  const std::u32string text = Folded(pageText);
  for (const auto word : kRefusedWords)
    if (Contains(text, word)) return true;
  return false;
}

ReceiptReading ReadReceipt(std::string_view pageText, const ExpectedOrder& order) {
  const bool number = ShowsOrderNumber(pageText);
  if (SaysRefused(pageText)) return number ? ReceiptReading::Silent : ReceiptReading::Refused;
  if (number && SaysAccepted(pageText) &&
      ConfirmationShowsOrder(pageText, order.stockCode, order.shares))
    return ReceiptReading::Accepted;
  return ReceiptReading::Silent;
}

}  // namespace tavelune
