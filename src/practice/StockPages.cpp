#include "practice/Pages.h"
#include "practice/Paths.h"

namespace practice {

namespace {

std::string AccountKindText(const std::string& kind) { return kind == "general" ? "一般" : "特定"; }

// The nested table of one position on the stock page; row 4 holds the link
// to the delivery entry, present only when the position is held.
std::string PositionCell(const ElementFilter& filter, const Position* position,
                         std::string_view label, std::string_view action, std::string_view key,
                         const std::string& href) {
  std::string cell = "<table><tbody>";
  cell += "<tr><td>" + std::string(label) + "</td><td></td></tr>";
  cell += "<tr><td>数量</td><td>" +
          (position ? WithThousands(position->quantity) + "株" : std::string("保有なし")) +
          "</td></tr>";
  cell += "<tr><td>口座</td><td>" +
          (position ? AccountKindText(position->account_kind) : std::string("-")) + "</td></tr>";
  cell += "<tr><td>" + std::string(action) + "</td><td>" +
          (position ? ImageLink(filter, key, href, action) : std::string("-")) + "</td></tr>";
  cell += "</tbody></table>";
  return cell;
}

std::string Row(std::initializer_list<std::string> cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells) row += "<td>" + cell + "</td>";
  return row + "</tr>";
}

}  // namespace

std::string TopPage(const ElementFilter& filter) {
  const std::string zone =
      SectionTitle("トップページ") +
      "<div><p>練習口座にログインしています。上の銘柄検索から銘柄を開けます。</p></div>";
  return LoggedInDocument(filter, "トップページ", zone);
}

std::string SearchResultPage(const ElementFilter& filter, std::string_view word,
                             const Stock* found) {
  std::string list = "<table><tbody>";
  list += "<tr><td>銘柄一覧</td></tr>";
  list += "<tr><td>コード / 銘柄名 / 詳細</td></tr>";
  if (found) {
    list += "<tr><td><div><table><tbody><tr><td>" + Escape(found->code) + "</td><td>" +
            Escape(found->name) + "</td><td>" +
            ImageLink(filter, "stockLink", path::Stock(found->code), "詳細") +
            "</td></tr></tbody></table></div></td></tr>";
  } else {
    list += "<tr><td>該当する銘柄はありません。</td></tr>";
  }
  list += "</tbody></table>";

  std::string zone = SectionTitle("銘柄検索結果");
  zone += "<div><table><tbody>";
  zone += "<tr><td>「" + Escape(word) + "」の検索結果: " + (found ? "1" : "0") + "件</td></tr>";
  zone += "<tr><td><table><tbody><tr><td>" + list + "</td></tr></tbody></table></td></tr>";
  zone += "</tbody></table></div>";
  return LoggedInDocument(filter, "銘柄検索結果", zone);
}

std::string StockPage(const ElementFilter& filter, const Stock& stock, const Account& account) {
  std::string inventory = "<table><tbody><tr><td>一般信用 売建</td></tr><tr><td>";
  if (filter.Shows("sellableQuantity"))
    inventory +=
        "<span id=\"sellableQuantity\">一般信用売建可能数量: " + Escape(stock.inventory.Shown()) +
        "株</span>";
  inventory += "</td></tr></tbody></table>";

  const Position* short_position = account.FindPosition(stock.code, PositionSide::MarginShort);
  const Position* long_position = account.FindPosition(stock.code, PositionSide::MarginBuy);

  std::string margin = "<table><tbody><tr><td>信用取引</td></tr></tbody></table>";
  margin += "<table><tbody>";
  margin += Row({"区分", "制度信用", "", "一般信用"});
  margin += Row({"新規売", "-", "", inventory});
  margin += Row({"新規買", "可", "", "可"});
  margin += Row({"貸借区分", "貸借", "", "-"});
  margin += Row({"建玉", "", "", ""});
  margin += Row({"売建玉", "", "",
                 PositionCell(filter, short_position, "売建玉", "現渡", "genwatashiLink",
                              path::DeliveryEntry(DeliveryKind::Genwatashi, stock.code))});
  margin += Row({"", "", "", ""});
  margin += Row({"買建玉", PositionCell(filter, long_position, "買建玉", "現引", "genbikiLink",
                                        path::DeliveryEntry(DeliveryKind::Genbiki, stock.code))});
  margin += "</tbody></table>";

  std::string zone = SectionTitle("銘柄情報");
  zone += "<div><table><tbody><tr><td>";
  zone += "<div>" + Escape(stock.code) + " " + Escape(stock.name) + "</div>";
  zone += "<div>東証</div>";
  zone += "<div>株価情報（練習用のため表示しません）</div>";
  zone += "<div><div>信用取引</div><div></div><div></div><div>" + margin + "</div></div>";
  zone += "</td></tr></tbody></table></div>";
  return LoggedInDocument(filter, stock.name, zone);
}

std::string NotFoundPage(const ElementFilter& filter, std::string_view what) {
  return LoggedInDocument(filter, "エラー",
                          SectionTitle("エラー") + "<div>" + ErrorText(what) + "</div>");
}

}  // namespace practice
