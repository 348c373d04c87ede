/*
 * Builds the pages of an order's path, from the menu through entry and confirmation to the
 * receipt, and the error pages beside it. Apart from the busy page they are wrapped by
 * LoggedInDocument. Stored values such as "market" are turned into Japanese labels for display
 * only; the confirmation page carries the raw values on, together with a one-time token, so that
 * the final submit can be checked from them.
 */
#include "practice/ConfirmZone.h"
#include "practice/OrderTokens.h"
#include "practice/Pages.h"
#include "practice/Paths.h"
#include "practice/ReceiptWordings.h"
#include "practice/Template.h"

namespace practice {

namespace {

const char* SideText(MarginSide side) { return OrderKindText(KindOf(side)); }

// Returns the label of the first matching value. An empty or unknown value gives the "not
// selected" text instead of failing, so a confirmation page can be built from an incomplete form.
std::string Chosen(const std::string& value,
                   std::initializer_list<std::pair<const char*, const char*>> texts) {
  for (const auto& [known, text] : texts)
    if (value == known) return text;
  return "未選択";
}

// The limit kinds have labels although PlaceMarginOrder refuses them, because the confirmation
// page shows the choice before that check runs.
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

// Shows the one choice that MarginOrderForm::Read fills for this side: the margin type for a sell,
// the repayment term for a buy.
std::string MarginText(const MarginOrderForm& form) {
  if (form.side == MarginSide::Sell)
    return Chosen(form.margin_type, {{"standard", "制度信用"}, {"general", "一般信用"}});
  return Chosen(form.repayment_term,
                {{"6months", "6ヶ月"}, {"indefinite", "無期限"}, {"day", "1日"}});
}

// The title serves twice, as the document's title and as the heading above the error.
std::string ErrorPage(const ElementFilter& filter, std::string_view title, std::string_view error) {
  return LoggedInDocument(filter, title,
                          SectionTitle(title) + "<div>" + ErrorText(error) + "</div>");
}

}  // namespace

const char* OrderKindText(OrderKind kind) {
  switch (kind) {
    case OrderKind::Sell:
      return "信用 新規売";
    case OrderKind::Buy:
      return "信用 新規買";
    case OrderKind::Genbiki:
      return "現引";
    case OrderKind::Genwatashi:
      return "現渡";
  }
  return "";
}

// Shared by the confirmation page and the receipt, so both start with the same rows. `count` is
// display text that already includes its unit.
SummaryRows OrderSummaryRows(const OrderSummary& order) {
  return {{"取引", OrderKindText(order.kind)},
          {"銘柄コード", order.code},
          {"銘柄名", order.name},
          {"数量", order.count}};
}

std::string OrderMenuPage(const ElementFilter& filter) {
  TemplateValues values;
  values.text.emplace("sellHref", path::MarginEntry(MarginSide::Sell));
  values.text.emplace("buyHref", path::MarginEntry(MarginSide::Buy));
  return LoggedInDocument(filter, "取引", FillTemplate("order_menu", filter, values));
}

// The side sets the heading, the address the form is sent to and the "sell" flag, which is absent
// for a buy. `error` lets the same page be shown again with a message.
std::string MarginEntryPage(const ElementFilter& filter, MarginSide side, std::string_view error) {
  TemplateValues values;
  values.text.emplace("side", SideText(side));
  values.html.emplace("error", ErrorText(error));
  values.text.emplace("action", path::MarginConfirm(side));
  if (side == MarginSide::Sell) values.flags.insert("sell");
  return LoggedInDocument(filter, SideText(side), FillTemplate("margin_entry", filter, values));
}

std::string MarginConfirmPage(const ElementFilter& filter, const MarginOrderForm& form,
                              std::string_view stock_name, std::string_view token,
                              std::string_view error) {
  // The quantity is shown as typed, since nothing has parsed it here: "1,000" appears with its
  // comma and "abc" would appear too.
  SummaryRows rows = OrderSummaryRows(
      {KindOf(form.side), form.stock, std::string(stock_name), form.quantity + "株"});
  rows.insert(rows.end(),
              {{"価格", PriceText(form.price_kind)},
               {"期間", ValidityText(form.validity)},
               {"口座", AccountText(form.account)},
               {form.side == MarginSide::Sell ? "信用取引区分" : "弁済期限", MarginText(form)}});
  const std::string summary = SummaryTable(rows);
  const std::vector<std::string> leading = {ErrorText(error), "<h3>注文内容確認</h3>", summary,
                                            "<p>この内容で発注します。</p>"};
  // These are the form's raw values, not the labels shown above, because PlaceMarginOrder compares
  // against words such as "today". The token travels beside them under kOrderTokenField, the name
  // a submit handler has to read it back by.
  FormFields carried = form.Fields();
  carried.emplace_back(kOrderTokenField, token);
  const std::string zone =
      ConfirmZone(filter, "注文確認", leading, path::MarginSubmit(form.side), carried);
  return LoggedInDocument(filter, "注文確認", zone);
}

// Works from the ledger entry, not the form, so the quantity is the parsed number formatted anew.
// The varied wording returns early and does not use the "receipt" template.
std::string ReceiptPage(const ElementFilter& filter, const LedgerEntry& entry,
                        std::string_view stock_name, ReceiptWording wording) {
  if (wording == ReceiptWording::Varied)
    return LoggedInDocument(filter, "注文受付", VariedReceipt(filter, entry, stock_name));
  TemplateValues values;
  values.text.emplace("orderNo", entry.order_no);
  values.html.emplace(
      "summary", SummaryTable(OrderSummaryRows({entry.kind, entry.stock, std::string(stock_name),
                                                WithThousands(entry.quantity) + "株"})));
  return LoggedInDocument(filter, "注文受付", FillTemplate("receipt", filter, values));
}

std::string OrderErrorPage(const ElementFilter& filter, std::string_view error) {
  return ErrorPage(filter, "注文エラー", error);
}

// Points to the order inquiry instead of inviting a retry, since the earlier submit with this
// token may already have placed the order.
std::string SpentTokenPage(const ElementFilter& filter) {
  return OrderErrorPage(
      filter,
      "この注文はすでに送信されています。二重発注を防ぐため、再送信はお受けできません。"
      "注文照会でご確認ください。");
}

// Differs from the expired page in its message alone; both send the user back to the start.
std::string TransitionErrorPage(const ElementFilter& filter) {
  return ErrorPage(filter, "エラー",
                   "画面遷移が不正です。お手数ですが、もう一度はじめから操作してください。");
}

std::string ExpiredFormPage(const ElementFilter& filter) {
  return ErrorPage(filter, "エラー",
                   "画面の有効期限が切れました。もう一度はじめから操作してください。");
}

// `what` is the whole message shown, not just the name of the missing thing.
std::string NotFoundPage(const ElementFilter& filter, std::string_view what) {
  return ErrorPage(filter, "エラー", what);
}

// Plain, as a crowded brokerage's front end answers before the site itself is reached.
std::string BusyPage() { return PlainDocument("混雑", FillTemplate("busy", ElementFilter())); }

}  // namespace practice
