#include "practice/ConfirmZone.h"
#include "practice/OrderTokens.h"
#include "practice/Pages.h"
#include "practice/Paths.h"

namespace practice {

namespace {

const char* KindText(DeliveryKind kind) { return kind == DeliveryKind::Genbiki ? "現引" : "現渡"; }

std::string PositionText(const Position* position) {
  return position ? WithThousands(position->quantity) + "株" : std::string("建玉がありません");
}

// The quantity row: "maxButton" fills in the whole position.
std::string QuantityRow(const ElementFilter& filter, const Position* position) {
  std::string row = "<tr><td>数量 ";
  if (filter.Shows(field::kQuantity))
    row += "<input type=\"text\" name=\"" + std::string(field::kQuantity) +
           "\" size=\"8\" autocomplete=\"off\">";
  row += "株 ";
  if (filter.Shows("maxButton")) {
    const std::string whole = position ? std::to_string(position->quantity) : "";
    row +=
        "<input type=\"button\" id=\"maxButton\" value=\"全数量\" "
        "onclick=\"document.getElementsByName('" +
        std::string(field::kQuantity) + "')[0].value='" + whole + "'\">";
  }
  return row + "</td></tr>";
}

std::string ConfirmButton(const ElementFilter& filter) {
  if (!filter.Shows("confirmButton")) return "";
  return "<input type=\"submit\" id=\"confirmButton\" value=\"確認画面へ\">";
}

std::string StockBlock(const Stock& stock) {
  return "銘柄: " + Escape(stock.code) + " " + Escape(stock.name);
}

// Genbiki and genwatashi entry pages have different layouts on the brokerage's
// site; both are kept so that each flow's confirm locator holds.
std::string GenbikiZone(const ElementFilter& filter, const Stock& stock, const Position* position) {
  std::string quantity =
      "<table><tbody><tr><td>現引数量の入力</td></tr>" + QuantityRow(filter, position) +
      "<tr><td>全数量を現引する場合は「全数量」を押してください。</td></tr>"
      "<tr><td><div><div>受渡は約定日から2営業日目です。</div><div></"
      "div><div><table><tbody><tr><td>" +
      ConfirmButton(filter) + "</td></tr></tbody></table></div></div></td></tr></tbody></table>";
  std::string form = "<form method=\"post\" action=\"" +
                     path::DeliveryConfirm(DeliveryKind::Genbiki, stock.code) +
                     "\"><div><table><tbody><tr><td>";
  form += "<div></div><div><h3>現引注文入力</h3></div><div>" + StockBlock(stock) +
          "</div><div>買建玉: " + PositionText(position) +
          "</div><div>現引には代金が必要です。</div><div>" + quantity + "</div>";
  form += "</td></tr></tbody></table></div></form>";
  return SectionTitle("現引") + form;
}

std::string GenwatashiZone(const ElementFilter& filter, const Stock& stock,
                           const Position* position) {
  std::string quantity = "<table><tbody><tr><td>現渡数量の入力</td></tr>" +
                         QuantityRow(filter, position) +
                         "<tr><td>全数量を現渡する場合は「全数量」を押してください。</td></tr>"
                         "<tr><td><div><div>現渡には現物株式が必要です。</div><div></div><div></"
                         "div><div><table><tbody>"
                         "<tr><td><table><tbody><tr><td><div>" +
                         ConfirmButton(filter) +
                         "</div></td></tr></tbody></table></td></tr></tbody></table></div></div></"
                         "td></tr></tbody></table>";
  std::string form = "<form method=\"post\" action=\"" +
                     path::DeliveryConfirm(DeliveryKind::Genwatashi, stock.code) + "\">";
  form += "<div>" + StockBlock(stock) + "</div><div>売建玉: " + PositionText(position) +
          "</div><div>" + quantity + "</div></form>";
  return SectionTitle("現渡") + "<div><table><tbody><tr><td>" + form +
         "</td></tr></tbody></table></div>";
}

}  // namespace

std::string DeliveryEntryPage(const ElementFilter& filter, DeliveryKind kind, const Stock& stock,
                              const Position* position) {
  const std::string zone = kind == DeliveryKind::Genbiki ? GenbikiZone(filter, stock, position)
                                                         : GenwatashiZone(filter, stock, position);
  return LoggedInDocument(filter, KindText(kind), zone);
}

std::string DeliveryConfirmPage(const ElementFilter& filter, const DeliveryForm& form,
                                std::string_view token, std::string_view error) {
  const std::string title = std::string(KindText(form.kind)) + "確認";
  const std::vector<std::string> leading = {ErrorText(error), "<h3>" + title + "</h3>",
                                            SummaryTable({{"取引", KindText(form.kind)},
                                                          {"銘柄コード", form.stock},
                                                          {"数量", form.quantity + "株"}}),
                                            "<p>この内容で発注します。</p>",
                                            "<p>受渡日に建玉が決済されます。</p>"};
  const std::string zone =
      ConfirmZone(filter, title, leading, path::DeliverySubmit(form.kind, form.stock),
                  {{field::kQuantity, form.quantity}, {kOrderTokenField, std::string(token)}});
  return LoggedInDocument(filter, title, zone);
}

}  // namespace practice
