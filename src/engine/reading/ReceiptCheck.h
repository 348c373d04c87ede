#pragma once
// Reading the page that answered an order's submit by what every brokerage's
// receipt says in words, never by an element of one site's making: an order
// number under its own label, the order's stock code and count, and words
// that the order was taken with none that it was not.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelune {

// What the text of the page after a submit says of the order.
enum class ReceiptReading {
  Accepted,  // an order number, the order itself and words of acceptance, no word of refusal
  Refused,   // a word of refusal, and no order number
  Silent,    // anything else: the page does not say what became of the order
};

// The order the page must show: its stock code and, for the margin legs, its
// count (a delivery takes the whole position, which the window does not know).
struct ExpectedOrder {
  std::string_view stockCode;
  std::optional<std::int64_t> shares;
  // The number on an earlier leg's receipt (the sell's, for its buy): a page
  // that shows it speaks of that order, not of this one.
  std::string notNumber = {};
};

// Accepted needs a number, the order and acceptance, and none of the phrases
// by which a site refuses an order (受付できません, 発注できません, すでに
// 送信...); words that notices share with refusals (できません, 不正, エラー...)
// make only a page without a number a refusal.
ReceiptReading ReadReceipt(std::string_view pageText, const ExpectedOrder& order);

// The first order number the text shows (ShowsOrderNumber's), in ASCII
// digits; empty for none.
std::string OrderNumberShown(std::string_view pageText);

// Whether the text shows an order number: a label such as 注文番号 or 受付番号,
// standing as a label of its own (not the tail of 前回の注文番号), then a
// colon, a closing bracket, 「は」 or blanks at most, then a run of digits
// that ends the value. Digits compare after folding full-width forms.
bool ShowsOrderNumber(std::string_view pageText);

// Whether the words say an order was taken (受付, 承り, 完了...), after the
// labels and notices that contain 受付 are taken out.
bool SaysAccepted(std::string_view pageText);

}  // namespace tavelune
