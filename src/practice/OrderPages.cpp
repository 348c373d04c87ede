#include "practice/ConfirmZone.h"
#include "practice/OrderTokens.h"
#include "practice/Pages.h"
#include "practice/Paths.h"

namespace practice {

namespace {

std::string TextInput(const ElementFilter& filter, const char* name, int size) {
  if (!filter.Shows(name)) return "";
  return "<input type=\"text\" name=\"" + std::string(name) + "\" size=\"" + std::to_string(size) +
         "\" autocomplete=\"off\">";
}

std::string Row(std::string_view label, const std::string& cell) {
  return "<tr><th>" + std::string(label) + "</th>" + cell + "</tr>";
}

std::string StockCell(const ElementFilter& filter) {
  return "<td><div id=\"imeig\"><table><tbody><tr><td><input type=\"hidden\" name=\"meigKbn\" "
         "value=\"1\">" +
         TextInput(filter, field::kStock, 8) +
         "</td><td>銘柄コード</td></tr></tbody></table></div></td>";
}

std::string AccountCell(const ElementFilter& filter) {
  return "<td><div id=\"ikozakbn\"><table><tbody><tr><td>" +
         Radio(filter, "defaultAccount", field::kAccount, "default", "特定口座", true) +
         "</td><td>" + Radio(filter, "generalAccount", field::kAccount, "general", "一般口座") +
         "</td></tr></tbody></table></div></td>";
}

// Nothing is chosen by default: an order that skips this row is refused.
std::string MarginChoiceCell(const ElementFilter& filter, MarginSide side) {
  if (side == MarginSide::Sell)
    return "<td>" + Radio(filter, "marginStandard", field::kMarginType, "standard", "制度信用") +
           Radio(filter, "marginGeneral", field::kMarginType, "general", "一般信用") + "</td>";
  return "<td id=\"ihensaikigen\">" +
         Radio(filter, "repayment6m", field::kRepaymentTerm, "6months", "6ヶ月（制度信用）") +
         Radio(filter, "repaymentIndefinite", field::kRepaymentTerm, "indefinite",
               "無期限（一般信用）") +
         Radio(filter, "repaymentDay", field::kRepaymentTerm, "day", "1日（一般信用）") + "</td>";
}

// Price kind and execution condition are one radio group, nothing chosen by
// default: a condition stands for a market order at the open or the close.
std::string PriceCell(const ElementFilter& filter) {
  const auto choice = [&](const char* key, const char* value, const char* text) {
    return "<td>" + Radio(filter, key, field::kPriceKind, value, text) + "</td>";
  };
  std::string kinds = "<div><table><tbody><tr><td>" +
                      Radio(filter, "limitOrder", field::kPriceKind, "limit", "指値") +
                      "<input type=\"text\" name=\"kakaku\" size=\"6\">円</td>" +
                      choice("marketOrder", "market", "成行") + "</tr></tbody></table></div>";
  std::string conditions =
      "<div><div>執行条件</div><div><table><tbody><tr><td>指値:</td>" +
      choice("limitOpen", "limit_open", "寄指") + choice("limitClose", "limit_close", "引指") +
      "<td>成行:</td>" + choice("openCondition", "open", "寄付") +
      choice("funari", "funari", "不成") + "<td>成行:</td>" +
      choice("closeCondition", "close", "引け") + "</tr></tbody></table></div></div>";
  return "<td><div "
         "id=\"itanka\"><table><tbody><tr><td>価格と執行条件を選んでください</td></tr><tr><td>"
         "<table><tbody><tr><td>" +
         kinds + "</td><td>" + conditions +
         "</td></tr></tbody></table></td></tr></tbody></table></div></td>";
}

std::string ValidityCell(const ElementFilter& filter) {
  return "<td><div id=\"ikikan\"><table><tbody><tr><td>期間</td><td>" +
         Radio(filter, "validityToday", field::kValidity, "today", "当日中") + "</td><td>" +
         Radio(filter, "validityThisWeek", field::kValidity, "this_week", "今週中") +
         "</td></tr></tbody></table><table><tbody><tr><td>期間指定（日付）は取り扱っていません。</"
         "td></tr>"
         "</tbody></table></div></td>";
}

const char* SideText(MarginSide side) {
  return side == MarginSide::Sell ? "信用 新規売" : "信用 新規買";
}

std::string Chosen(const std::string& value,
                   std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [known, text] : texts)
    if (value == known) return text;
  return "未選択";
}

std::string PriceText(const std::string& kind) {
  return Chosen(kind, {{"market", "成行"},
                       {"open", "成行（寄付）"},
                       {"close", "成行（引け）"},
                       {"limit", "指値"},
                       {"limit_open", "指値（寄指）"},
                       {"limit_close", "指値（引指）"},
                       {"funari", "指値（不成）"}});
}

std::string ValidityText(const std::string& validity) {
  return Chosen(validity, {{"today", "当日中"}, {"this_week", "今週中"}});
}

std::string AccountText(const std::string& account) {
  return Chosen(account, {{"default", "特定口座"}, {"general", "一般口座"}});
}

std::string MarginText(const MarginOrderForm& form) {
  if (form.side == MarginSide::Sell)
    return Chosen(form.margin_type, {{"standard", "制度信用"}, {"general", "一般信用"}});
  return Chosen(form.repayment_term,
                {{"6months", "6ヶ月"}, {"indefinite", "無期限"}, {"day", "1日"}});
}

}  // namespace

std::string OrderMenuPage(const ElementFilter& filter) {
  const auto link = [&](const char* key, MarginSide side, const char* text) {
    if (!filter.Shows(key)) return std::string("<td></td>");
    return "<td><a id=\"" + std::string(key) + "\" href=\"" + path::MarginEntry(side) + "\">" +
           text + "</a></td>";
  };
  std::string zone = SectionTitle("取引");
  zone += "<div><table><tbody><tr><td>信用取引</td>" +
          link("newSellLink", MarginSide::Sell, "新規売付") +
          link("newBuyLink", MarginSide::Buy, "新規買付") + "</tr>";
  zone +=
      "<tr><td>現引・現渡</td><td "
      "colspan=\"2\">銘柄情報の建玉欄から</td></tr></tbody></table></div>";
  return LoggedInDocument(filter, "取引", zone);
}

std::string MarginEntryPage(const ElementFilter& filter, MarginSide side) {
  std::string rows;
  rows += Row("取引", std::string("<td>") + SideText(side) + "</td>");
  rows += Row("銘柄", StockCell(filter));
  rows += Row("市場", "<td>東証</td>");
  rows += Row("数量", "<td>" + TextInput(filter, field::kQuantity, 8) + "株</td>");
  rows += Row("口座", AccountCell(filter));
  rows +=
      Row(side == MarginSide::Sell ? "信用取引区分" : "弁済期限", MarginChoiceCell(filter, side));
  rows += Row("価格", PriceCell(filter));
  rows += Row("期間", ValidityCell(filter));

  std::string entry =
      "<table><tbody><tr><td>" + std::string(SideText(side)) + "</td></tr></tbody></table>";
  entry +=
      "<table><tbody><tr><td>注文入力</td></tr><tr><td></td></tr><tr><td></td></tr><tr><td><div>"
      "<div>注文内容</div><div><table><tbody><tr><td><div><table><tbody>" +
      rows +
      "</tbody></table></div></td><td>練習サイトの注文は約定しません。</td></tr></tbody></table>"
      "</div></div></td></tr></tbody></table>";

  std::string form =
      "<form method=\"post\" action=\"" + path::MarginConfirm(side) + "\"><table><tbody><tr><td>";
  form += "<div>入力内容をご確認のうえ、注文確認画面へお進みください。</div>";
  form += "<div>" + entry + "</div>";
  form += "<div>";
  if (filter.Shows("execUrl"))
    form += "<input type=\"submit\" name=\"execUrl\" value=\"注文確認画面へ\">";
  form += "</div></td></tr></tbody></table></form>";

  return LoggedInDocument(filter, SideText(side),
                          SectionTitle(SideText(side)) + "<div>" + form + "</div>");
}

std::string MarginConfirmPage(const ElementFilter& filter, const MarginOrderForm& form,
                              std::string_view token, std::string_view error) {
  const std::string summary = SummaryTable(
      {{"取引", SideText(form.side)},
       {"銘柄コード", form.stock},
       {"数量", form.quantity + "株"},
       {"価格", PriceText(form.price_kind)},
       {"期間", ValidityText(form.validity)},
       {"口座", AccountText(form.account)},
       {form.side == MarginSide::Sell ? "信用取引区分" : "弁済期限", MarginText(form)}});
  const std::vector<std::string> leading = {ErrorText(error), "<h3>注文内容確認</h3>", summary,
                                            "<p>この内容で発注します。</p>"};
  FormFields carried = form.Fields();
  carried.emplace_back(kOrderTokenField, token);
  const std::string zone =
      ConfirmZone(filter, "注文確認", leading, path::MarginSubmit(form.side), carried);
  return LoggedInDocument(filter, "注文確認", zone);
}

std::string ReceiptPage(const ElementFilter& filter, const LedgerEntry& entry) {
  std::string zone = SectionTitle("注文受付");
  zone +=
      "<div><table><tbody><tr><td><div><p>ご注文を受け付けました。</p></div><div>注文番号: <span "
      "id=\"orderNo\">" +
      Escape(entry.order_no) + "</span></div><div>" +
      SummaryTable({{"銘柄コード", entry.stock}, {"数量", WithThousands(entry.quantity) + "株"}}) +
      "</div></td></tr></tbody></table></div>";
  return LoggedInDocument(filter, "注文受付", zone);
}

std::string SpentTokenPage(const ElementFilter& filter) {
  const std::string zone =
      SectionTitle("注文エラー") + "<div>" +
      ErrorText(
          "この注文はすでに送信されています。二重発注を防ぐため、再送信はお受けできません。"
          "注文照会でご確認ください。") +
      "</div>";
  return LoggedInDocument(filter, "注文エラー", zone);
}

}  // namespace practice
