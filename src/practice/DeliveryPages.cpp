/*
 * Renders the entry and confirmation pages for the two kinds of delivery. The entry page fills a
 * template chosen by kind with the stock, the position and a quantity row. The confirmation page
 * lists the order and passes its quantity and token on in a ConfirmZone form. Both end in
 * LoggedInDocument, which adds the surrounding page.
 */
#include "practice/ConfirmZone.h"
#include "practice/OrderTokens.h"
#include "practice/Pages.h"
#include "practice/Paths.h"
#include "practice/Template.h"

namespace practice {

namespace {

const char* KindText(DeliveryKind kind) { return OrderKindText(KindOf(kind)); }

// A null position means that nothing is held; 1200 shares read "1,200株".
std::string PositionText(const Position* position) {
  return position ? WithThousands(position->quantity) + "株" : std::string("建玉がありません");
}

// The quantity row: the page model's kMaxButton fills in the whole position.
std::string QuantityRow(const ElementFilter& filter, const Position* position) {
  TemplateValues values;
  // Plain digits, unlike PositionText's grouped ones, because this number is meant for the
  // quantity input; empty without a position.
  values.text.emplace("whole", position ? std::to_string(position->quantity) : "");
  return FillTemplate("quantity_row", filter, values);
}

// Genbiki and genwatashi entry pages have different layouts on the brokerage's
// site; both are kept so that each flow's confirm locator holds.
std::string EntryZone(const ElementFilter& filter, DeliveryKind kind, const Stock& stock,
                      const Position* position, std::string_view error) {
  TemplateValues values;
  values.html.emplace("error", ErrorText(error));
  values.text.emplace("action", path::DeliveryConfirm(kind, stock.code));
  values.text.emplace("code", stock.code);
  values.text.emplace("name", stock.name);
  values.text.emplace("position", PositionText(position));
  values.html.emplace("quantityRow", QuantityRow(filter, position));
  return FillTemplate(kind == DeliveryKind::Genbiki ? "genbiki_entry" : "genwatashi_entry", filter,
                      values);
}

}  // namespace

// An empty `error` shows no error line; `position` may be null.
std::string DeliveryEntryPage(const ElementFilter& filter, DeliveryKind kind, const Stock& stock,
                              const Position* position, std::string_view error) {
  return LoggedInDocument(filter, KindText(kind), EntryZone(filter, kind, stock, position, error));
}

std::string DeliveryConfirmPage(const ElementFilter& filter, const DeliveryForm& form,
                                std::string_view stock_name, std::string_view token,
                                std::string_view error) {
  // Serves as page title, heading and form title. It can stand unescaped in the h3 because it
  // holds only the kind's fixed text.
  const std::string title = std::string(KindText(form.kind)) + "確認";
  // The order is part of the page's layout: ConfirmZone gives each entry its own div, even the
  // error when empty, so adding or removing one moves the form.
  const std::vector<std::string> leading = {
      ErrorText(error), "<h3>" + title + "</h3>",
      SummaryTable(OrderSummaryRows(
          {KindOf(form.kind), form.stock, std::string(stock_name), form.quantity + "株"})),
      "<p>この内容で発注します。</p>", "<p>受渡日に建玉が決済されます。</p>"};
  // The quantity travels on as the text that was entered, not as a parsed number; PlaceDelivery
  // parses such text itself. The hidden fields escape both values.
  const std::string zone =
      ConfirmZone(filter, title, leading, path::DeliverySubmit(form.kind, form.stock),
                  {{field::kQuantity, form.quantity}, {kOrderTokenField, std::string(token)}});
  return LoggedInDocument(filter, title, zone);
}

}  // namespace practice
