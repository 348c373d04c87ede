#include "engine/reading/ReceiptCheck.h"

#include <array>
#include <string>

#include "engine/reading/ConfirmationCheck.h"
#include "engine/text/UnicodeDigits.h"
#include "engine/text/Utf8.h"

namespace tavelune {

namespace {

// Labels of the number a site gives an order it took.
constexpr std::array<std::u32string_view, 2> kNumberLabels = {U"注文番号", U"受付番号"};

// Said by a page that took the order. Labels, service hours and notices
// contain 受付 without saying anything of this order, so they are left out
// of the text first.
constexpr std::array<std::u32string_view, 7> kAcceptedWords = {
    U"受付", U"受け付け", U"受付け", U"承り", U"承りました", U"完了", U"受理"};
constexpr std::array<std::u32string_view, 8> kNotAcceptanceWords = {
    U"受付番号", U"受付時間", U"受付期間",   U"受付日時",
    U"受付中",   U"受付終了", U"受付を終了", U"受付は終了"};

// Said of this order by a page that refused it: whole phrases, which a
// receipt's notices and disclaimers do not use (「取消はできません」 and
// 「不正アクセスにご注意ください」 stand on real receipts).
constexpr std::array<std::u32string_view, 26> kRefusalPhrases = {U"受付できません",
                                                                 U"受付できませんでした",
                                                                 U"受け付けできません",
                                                                 U"受け付けられません",
                                                                 U"受付られません",
                                                                 U"お受けできません",
                                                                 U"受け付けておりません",
                                                                 U"発注できません",
                                                                 U"注文できません",
                                                                 U"注文を受け付けませんでした",
                                                                 U"すでに送信",
                                                                 U"既に送信",
                                                                 U"期限が切れ",
                                                                 U"期限切れ",
                                                                 U"時間外です",
                                                                 U"時間外のため",
                                                                 U"不足しています",
                                                                 U"不足のため",
                                                                 U"エラーが発生しました",
                                                                 U"エラーコード",
                                                                 U"無効です",
                                                                 U"失敗しました",
                                                                 U"拒否されました",
                                                                 U"正しくありません",
                                                                 U"終了しました",
                                                                 U"受付終了"};

// Words a refusal may use that a receipt's notices use too: they say
// nothing against a page that shows this order's number, the order and its
// acceptance, but make a page without a number a refusal.
constexpr std::array<std::u32string_view, 13> kRefusalWords = {
    U"できません", U"出来ません", U"エラー", U"不足", U"時間外", U"無効", U"期限を過ぎ",
    U"失敗",       U"不正",       U"拒否",   U"不可", U"誤り",   U"中止"};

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

bool IsLineBreak(char32_t code) {
  return code == '\n' || code == '\r' || code == 0x2028 || code == 0x2029 || code == 0x85;
}

// A character that can be part of a word: so a label right after one is the
// tail of a longer label (前回の注文番号), not a label of its own. The
// katakana middle dot and double hyphen are list marks, not letters.
bool IsWordCharacter(char32_t code) {
  if (code == 0x30FB || code == 0x30A0) return false;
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

// What may stand between a label and its value, besides blanks: one colon,
// the closing bracket of a bracketed label (【注文番号】), 「は」.
bool IsLabelEnd(char32_t code) {
  return code == ':' || code == ')' || code == ']' || code == U'】' || code == U'は' ||
         code == U'〕' || code == U'」';
}

// The digits of a value made of digits alone that follows the label ending
// at `at`; empty when there is none. The digits end the value (a blank, a
// line's end, a bracket, a full stop; not a letter, nor a dash or slash that
// would make it a date or a code). A value on a line below its label (a
// definition list, a cell of its own) must be that whole line: an empty
// field followed by the next row's digits is no number. A second label in
// brackets (注文番号（受付番号）) is passed over.
std::u32string DigitsValueAt(const std::u32string& text, std::size_t at) {
  if (text.compare(at, 6, U"(受付番号)") == 0) at += 6;
  int labelEnds = 0;
  bool lineBelow = false;
  while (at < text.size() && (IsBlank(text[at]) || (labelEnds < 2 && IsLabelEnd(text[at])))) {
    if (!IsBlank(text[at])) ++labelEnds;
    lineBelow = lineBelow || IsLineBreak(text[at]);
    ++at;
  }
  const std::size_t begin = at;
  while (at < text.size() && IsAsciiDigit(text[at])) ++at;
  if (at == begin) return {};
  const std::u32string digits = text.substr(begin, at - begin);
  if (lineBelow) {
    while (at < text.size() && IsBlank(text[at]) && !IsLineBreak(text[at])) ++at;
    return at == text.size() || IsLineBreak(text[at]) ? digits : std::u32string();
  }
  if (at == text.size()) return digits;
  const char32_t next = text[at];
  if (IsAsciiAlnum(next) || UnicodeDecimalDigitValue(next) >= 0) return {};
  // A full stop or comma ends a sentence unless a digit follows it (1.5, 1,000).
  if (next == '.' || next == ',')
    return at + 1 < text.size() && IsAsciiDigit(text[at + 1]) ? std::u32string() : digits;
  return std::u32string_view(U"-/:_").find(next) == std::u32string_view::npos ? digits
                                                                              : std::u32string();
}

// The first order number the text shows under its own label; empty for none.
std::u32string FirstOrderNumber(const std::u32string& text) {
  std::size_t best = std::u32string::npos;
  std::u32string number;
  for (const auto label : kNumberLabels)
    for (auto at = text.find(label); at != std::u32string::npos; at = text.find(label, at + 1)) {
      if (at >= best || !StandsAlone(text, at)) continue;
      const std::u32string digits = DigitsValueAt(text, at + label.size());
      if (digits.empty()) continue;
      best = at;
      number = digits;
    }
  return number;
}

bool Contains(const std::u32string& text, std::u32string_view word) {
  return text.find(word) != std::u32string::npos;
}

template <std::size_t N>
bool ContainsAny(const std::u32string& text, const std::array<std::u32string_view, N>& words) {
  for (const auto word : words)
    if (Contains(text, word)) return true;
  return false;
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

std::string Utf8(const std::u32string& ascii) { return std::string(ascii.begin(), ascii.end()); }

}  // namespace

std::string OrderNumberShown(std::string_view pageText) {
  return Utf8(FirstOrderNumber(Folded(pageText)));
}

bool ShowsOrderNumber(std::string_view pageText) { return !OrderNumberShown(pageText).empty(); }

bool SaysAccepted(std::string_view pageText) {
  std::u32string text = Folded(pageText);
  for (const auto word : kNotAcceptanceWords) text = WithoutWords(text, word);
  return ContainsAny(text, kAcceptedWords);
}

ReceiptReading ReadReceipt(std::string_view pageText, const ExpectedOrder& order) {
  const std::u32string text = Folded(pageText);
  const std::string number = Utf8(FirstOrderNumber(text));
  if (ContainsAny(text, kRefusalPhrases))
    return number.empty() ? ReceiptReading::Refused : ReceiptReading::Silent;
  // The number of an earlier leg's receipt is no receipt of this one.
  const bool ownNumber = !number.empty() && number != order.notNumber;
  if (ownNumber && SaysAccepted(pageText) &&
      ConfirmationShowsOrder(pageText, order.stockCode, order.shares))
    return ReceiptReading::Accepted;
  if (number.empty() && ContainsAny(text, kRefusalWords)) return ReceiptReading::Refused;
  return ReceiptReading::Silent;
}

}  // namespace tavelune
