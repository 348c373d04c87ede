#include "practice/ReceiptWordings.h"

#include <vector>

#include "practice/Html.h"

namespace practice {

namespace {

// ASCII digits as full-width ones, as some sites print their numbers.
std::string FullWidthDigits(std::string_view digits) {
  std::string wide;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      wide += c;
      continue;
    }
    // U+FF10 + n in UTF-8: EF BC 90+n.
    wide += "\xEF\xBC";
    wide += static_cast<char>(0x90 + (c - '0'));
  }
  return wide;
}

std::string Cells(const SummaryRows& rows) {
  std::string cells;
  for (const auto& [label, value] : rows)
    cells += "<tr><td>" + Escape(label) + "</td><td>" + Escape(value) + "</td></tr>";
  return cells;
}

std::string DefinitionList(const SummaryRows& rows) {
  std::string list = "<dl>";
  for (const auto& [label, value] : rows)
    list += "<dt>" + Escape(label) + "</dt><dd>" + Escape(value) + "</dd>";
  return list + "</dl>";
}

long long Serial(const std::string& order_no) {
  long long serial = 0;
  for (char c : order_no)
    if (c >= '0' && c <= '9') serial = serial * 10 + (c - '0');
  return serial;
}

}  // namespace

std::string VariedReceipt(const ElementFilter& filter, const LedgerEntry& entry,
                          std::string_view stock_name) {
  const SummaryRows rows = OrderSummaryRows(
      {entry.kind, entry.stock, std::string(stock_name), WithThousands(entry.quantity) + "株"});
  const std::string number = filter.Shows(kOrderNumberKey) ? entry.order_no : "";
  switch (Serial(entry.order_no) % 5) {
    case 0:  // the label in its own cell of the summary, the heading above
      return "<div><h2>ご注文を受け付けました</h2></div><div><table><tbody><tr><th>注文番号</"
             "th><td>" +
             Escape(number) + "</td></tr>" + Cells(rows) + "</tbody></table></div>";
    case 1:  // a definition list, the heading below
      return "<div>" + DefinitionList(SummaryRows{{"受付番号", number}}) + DefinitionList(rows) +
             "<p>以上の内容でご注文を承りました。</p></div>";
    case 2:  // inline with a full-width colon
      return "<div><h3>注文受付</h3><p>ご注文を受付いたしました。</p><p>注文番号：" +
             Escape(number) + "</p>" + SummaryTable(rows) + "</div>";
    case 3:  // full-width digits and an honorific label
      return "<div><p>注文の受付が完了しました。</p><p>ご注文番号　" + FullWidthDigits(number) +
             "</p>" + SummaryTable(rows) + "</div>";
    default:  // an earlier order's number above this one's, the heading below
      return "<div><table><tbody><tr><td>前回の注文番号</td><td>" +
             std::to_string(Serial(entry.order_no) - 1) + "</td></tr><tr><td>注文番号</td><td>" +
             Escape(number) + "</td></tr>" + Cells(rows) +
             "</tbody></table><h3>ご注文を承りました</h3></div>";
  }
}

std::string VariedRefusal(std::string_view refusal, const OrderSummary& order, unsigned serial) {
  const std::string summary = SummaryTable(OrderSummaryRows(order));
  const std::string text = "<p>" + Escape(refusal) + "</p>";
  switch (serial % 4) {
    case 0:  // the receipt's number field, left empty
      return "<div><h2>注文受付</h2></div><div>" + text + "<p>注文番号: </p>" + summary + "</div>";
    case 1:  // a dash for the number
      return "<div><h2>注文受付結果</h2></div><div><table><tbody><tr><th>注文番号</th><td>-</td>"
             "</tr></tbody></table>" +
             text + summary + "</div>";
    case 2:  // an earlier order's number, under its own label
      return "<div><h2>注文エラー</h2></div><div>" + text + "<p>前回の注文番号: 100000</p>" +
             summary + "</div>";
    default:  // a refusal that says 受付
      return "<div><h2>注文受付</h2></div><div><p>ご注文を受付できませんでした。</p>" + text +
             summary + "</div>";
  }
}

}  // namespace practice
