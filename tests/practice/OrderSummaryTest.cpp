// The confirmation and the receipt say what the order is: its kind, the
// stock's code and name, and the count (on the receipt with thousands
// separators), so that whoever reads the page can tell one order from another.
#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// Builds the whole table row, tags included, so that a value has to match in full: a search for
// "200株" does not hit a cell that reads "1,200株".
std::string Row(const std::string& label, const std::string& value) {
  return "<tr><th>" + label + "</th><td>" + value + "</td></tr>";
}

// The count is given twice because the two pages write it differently: 1200 shares are "1200株" on
// the confirmation and "1,200株" on the receipt.
struct SummaryCase {
  const char* name;
  std::string confirm;
  std::string submit;
  httplib::Params form;
  std::string kind;
  std::string code;
  std::string stock_name;
  std::string confirmed_count;
  std::string receipt_count;
};

void PrintTo(const SummaryCase& summary, std::ostream* out) { *out << summary.name; }

class OrderSummary : public SiteTest, public ::testing::WithParamInterface<SummaryCase> {};

// Posts the same form first to the confirmation and then to the submit path. The submit takes
// nothing from the confirmation page.
TEST_P(OrderSummary, ConfirmationAndReceiptNameKindStockAndCount) {
  const SummaryCase& order = GetParam();
  const std::string confirmation = Page(client->Post(order.confirm, order.form));
  const std::string receipt = Page(client->Post(order.submit, order.form));
  // Stops here if the order was refused, since the ledger entry read at the end would not exist.
  ASSERT_TRUE(Contains(receipt, kOrderNumber)) << receipt;

  for (const std::string* page : {&confirmation, &receipt}) {
    EXPECT_TRUE(Contains(*page, Row("取引", order.kind))) << *page;
    EXPECT_TRUE(Contains(*page, Row("銘柄コード", order.code)));
    EXPECT_TRUE(Contains(*page, Row("銘柄名", order.stock_name)));
  }
  EXPECT_TRUE(Contains(confirmation, Row("数量", order.confirmed_count))) << confirmation;
  EXPECT_TRUE(Contains(receipt, Row("数量", order.receipt_count))) << receipt;
  // The closing "<" makes the number end where the ledger's does, so a longer number that merely
  // starts the same would fail.
  EXPECT_TRUE(Contains(receipt, "注文番号: <span " + std::string(kOrderNumber) + ">" +
                                    site.Ledger()[0].at("order_no").get<std::string>() + "<"));
}

// The counts stay within what the site accepts. The sell takes exactly the 1200 shares in the
// inventory of 1001, and the genbiki takes the whole position of 200 in 1002. The buy of 25000
// goes far beyond the 300 in the inventory of 1002, which does not limit buying. Counts below 1000
// read the same on both pages.
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderSummary,
    ::testing::Values(
        SummaryCase{"sell", "/Order/sell/confirm/", "/Order/sell/submit/",
                    With(SellForm(), field::kQuantity, "1200"), "信用 新規売", "1001", "練習重工",
                    "1200株", "1,200株"},
        SummaryCase{"buy", "/Order/buy/confirm/", "/Order/buy/submit/",
                    With(With(BuyForm(), field::kStock, "1002"), field::kQuantity, "25000"),
                    "信用 新規買", "1002", "練習電機", "25000株", "25,000株"},
        SummaryCase{"genbiki", "/Delivery/genbiki/1002/confirm/", "/Delivery/genbiki/1002/submit/",
                    DeliveryForm("200"), "現引", "1002", "練習電機", "200株", "200株"},
        SummaryCase{"genwatashi", "/Delivery/genwatashi/1001/confirm/",
                    "/Delivery/genwatashi/1001/submit/", DeliveryForm("100"), "現渡", "1001",
                    "練習重工", "100株", "100株"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace practice_test
