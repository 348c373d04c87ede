/*
 * Builds the top, search result and stock pages. Each fills its own template and wraps the result
 * in LoggedInDocument; the stock page first fills the "position" template twice and inserts both
 * results as HTML. Plain strings go into text, which is escaped, and finished markup into html,
 * which is not, so a value must be put in the map that fits it. A null position means not held,
 * and a null stock not found.
 */
#include "practice/Pages.h"
#include "practice/Paths.h"
#include "practice/Template.h"
#include "site/PageModel.h"

namespace practice {

namespace {

std::string AccountKindText(const std::string& kind) { return kind == "general" ? "一般" : "特定"; }

// The nested table of one position on the stock page; its last row holds the
// link to the delivery entry, present only when the position is held.
std::string PositionCell(const ElementFilter& filter, const Position* position,
                         std::string_view label, std::string_view action, std::string_view key,
                         const std::string& href) {
  TemplateValues values;
  values.text.emplace("label", label);
  values.text.emplace("action", action);
  // Both cases supply a value, since FillTemplate throws for a name that the template uses and the
  // map lacks.
  values.text.emplace(
      "quantity", position ? WithThousands(position->quantity) + "株" : std::string("保有なし"));
  values.text.emplace("account",
                      position ? AccountKindText(position->account_kind) : std::string("-"));
  values.html.emplace("link", position ? ImageLink(filter, key, href, action) : std::string("-"));
  return FillTemplate("position", filter, values);
}

}  // namespace

std::string TopPage(const ElementFilter& filter) {
  return LoggedInDocument(filter, "トップページ", FillTemplate("top", filter));
}

std::string SearchResultPage(const ElementFilter& filter, std::string_view word,
                             const Stock* found) {
  TemplateValues values;
  values.text.emplace("word", word);
  values.text.emplace("count", found ? "1" : "0");
  if (found) {
    // code, name and stockLink are set only along with this flag, so the template may use them
    // only inside a section that the flag keeps; a dropped section is not filled and needs no
    // values.
    values.flags.insert("found");
    values.text.emplace("code", found->code);
    values.text.emplace("name", found->name);
    values.html.emplace("stockLink", ImageLink(filter, tavelune::locators::kSearchResultLink.key,
                                               path::Stock(found->code), "詳細"));
  }
  return LoggedInDocument(filter, "銘柄検索結果", FillTemplate("search_result", filter, values));
}

std::string StockPage(const ElementFilter& filter, const Stock& stock, const Account& account) {
  // The short position leads to Genwatashi and the long one to Genbiki. Side, label, link key and
  // delivery kind belong together: with one swapped, a row would link to the other delivery.
  const Position* short_position = account.FindPosition(stock.code, PositionSide::MarginShort);
  const Position* long_position = account.FindPosition(stock.code, PositionSide::MarginBuy);
  TemplateValues values;
  values.text.emplace("code", stock.code);
  values.text.emplace("name", stock.name);
  values.text.emplace("inventory", stock.inventory.Shown());
  values.html.emplace("shortPosition",
                      PositionCell(filter, short_position, "売建玉", "現渡",
                                   tavelune::locators::kGenwatashiPositionStep.key,
                                   path::DeliveryEntry(DeliveryKind::Genwatashi, stock.code)));
  values.html.emplace("longPosition",
                      PositionCell(filter, long_position, "買建玉", "現引",
                                   tavelune::locators::kGenbikiPositionStep.key,
                                   path::DeliveryEntry(DeliveryKind::Genbiki, stock.code)));
  return LoggedInDocument(filter, stock.name, FillTemplate("stock", filter, values));
}

}  // namespace practice
