// Orders placed over plain HTTPS: what the site refuses stays out of the
// ledger and changes nothing; what it accepts is booked with the form's choices.
#include <chrono>
#include <regex>
#include <set>

#include "SiteFixture.h"
#include "practice/LocalTime.h"

namespace practice_test {
namespace {

using nlohmann::json;

constexpr const char* kSellSubmit = "/Order/sell/submit/";
constexpr const char* kBuySubmit = "/Order/buy/submit/";

// A form posted to a submit path, and the text that the refusal must contain.
struct RefusalCase {
  const char* name;
  std::string path;
  httplib::Params form;
  const char* error;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedOrder : public SiteTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal answers the confirmation page again, with its password field and submit button, so the
// user can correct the order. The ledger and the whole state are compared, because a refused order
// must not take inventory or reduce a position either.
TEST_P(RefusedOrder, AnswersTheConfirmationAgainAndBooksNothing) {
  const RefusalCase& refusal = GetParam();
  const json state_before = site.State();

  const std::string page = Page(client->Post(refusal.path, refusal.form));

  EXPECT_TRUE(Contains(page, refusal.error)) << page;
  EXPECT_TRUE(Contains(page, kPasswordField));
  EXPECT_TRUE(Contains(page, kSubmitButton));
  EXPECT_FALSE(Contains(page, kOrderNumber));
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_EQ(site.State(), state_before);
}

// The three messages that several rows share. They point to literals and so are set before the
// tables below are built at program start.
const char* const kWrongPassword = "取引パスワードが正しくありません";
const char* const kBadQuantity = "数量を正しく入力してください";
const char* const kNoPosition = "該当する建玉がありません";

// Each row takes a form and path and spoils one thing, so the expected message can come from that
// alone. The limits are tested one step beyond: 1201 shares against an inventory of 1200, and 101
// against a position of 100. An inventory of zero is checked for a different text than one that is
// merely too small. Stock 1002 can be delivered by genbiki but has no short position, so its
// genwatashi row shows that the direction counts. The buy with the login password shows that it
// does not stand in for the trading password.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedOrder,
    ::testing::Values(
        RefusalCase{"sell_wrong_trading_password", kSellSubmit,
                    With(SellForm(), field::kTradingPassword, kTradingPassword + "!"),
                    kWrongPassword},
        RefusalCase{"sell_without_trading_password", kSellSubmit,
                    Without(SellForm(), field::kTradingPassword), kWrongPassword},
        RefusalCase{"sell_one_over_the_inventory", kSellSubmit,
                    With(SellForm(), field::kQuantity, "1201"), "在庫不足のため発注できません"},
        RefusalCase{"sell_where_the_inventory_is_zero", kSellSubmit,
                    With(SellForm(), field::kStock, "1003"), "一般信用売建可能数量を超えています"},
        RefusalCase{"sell_without_price_kind", kSellSubmit, Without(SellForm(), "sasinari"),
                    "価格（成行・執行条件）を選択してください"},
        RefusalCase{"sell_at_a_limit_price", kSellSubmit, With(SellForm(), "sasinari", "limit"),
                    "指値注文"},
        RefusalCase{"sell_without_validity", kSellSubmit, Without(SellForm(), "kikan"),
                    "期間を選択してください"},
        RefusalCase{"sell_without_account", kSellSubmit, Without(SellForm(), "kozaKbn"),
                    "口座区分を選択してください"},
        RefusalCase{"sell_without_margin_type", kSellSubmit, Without(SellForm(), "shinyoKbn"),
                    "信用取引区分を選択してください"},
        RefusalCase{"sell_of_zero_shares", kSellSubmit, With(SellForm(), field::kQuantity, "0"),
                    kBadQuantity},
        RefusalCase{"sell_of_negative_shares", kSellSubmit,
                    With(SellForm(), field::kQuantity, "-100"), kBadQuantity},
        RefusalCase{"sell_of_a_fraction", kSellSubmit, With(SellForm(), field::kQuantity, "1.5"),
                    kBadQuantity},
        RefusalCase{"sell_with_thousands_separator", kSellSubmit,
                    With(SellForm(), field::kQuantity, "1,000"), kBadQuantity},
        RefusalCase{"sell_with_full_width_digits", kSellSubmit,
                    With(SellForm(), field::kQuantity, "１００"), kBadQuantity},
        RefusalCase{"sell_without_quantity", kSellSubmit, With(SellForm(), field::kQuantity, ""),
                    kBadQuantity},
        RefusalCase{"sell_of_an_unknown_stock", kSellSubmit,
                    With(SellForm(), field::kStock, "9999"), "銘柄コードが正しくありません"},
        RefusalCase{"buy_wrong_trading_password", kBuySubmit,
                    With(BuyForm(), field::kTradingPassword, kLoginPassword), kWrongPassword},
        RefusalCase{"buy_without_repayment_term", kBuySubmit, Without(BuyForm(), "hensaiKigen"),
                    "弁済期限を選択してください"},
        RefusalCase{"buy_without_price_kind", kBuySubmit, Without(BuyForm(), "sasinari"),
                    "価格（成行・執行条件）を選択してください"},
        RefusalCase{"genbiki_without_a_position", "/Delivery/genbiki/1003/submit/",
                    DeliveryForm("100"), kNoPosition},
        RefusalCase{"genwatashi_without_a_short_position", "/Delivery/genwatashi/1002/submit/",
                    DeliveryForm("200"), kNoPosition},
        RefusalCase{"genbiki_over_the_position", "/Delivery/genbiki/1001/submit/",
                    DeliveryForm("101"), "数量が建玉の数量を超えています"},
        RefusalCase{"genbiki_without_quantity", "/Delivery/genbiki/1001/submit/", DeliveryForm(""),
                    kBadQuantity},
        RefusalCase{"genwatashi_wrong_trading_password", "/Delivery/genwatashi/1001/submit/",
                    With(DeliveryForm("100"), field::kTradingPassword, "wrong"), kWrongPassword}),
    [](const auto& row) { return std::string(row.param.name); });

// The booked fields need not be complete: a row lists those it is about, and other fields of the
// entry are not compared. The inventory is that of stock 1001, which starts at 1200.
struct AcceptedCase {
  const char* name;
  std::string path;
  httplib::Params form;
  json booked;  // the ledger fields the form decides
  long long inventory_after;
};

void PrintTo(const AcceptedCase& accepted, std::ostream* out) { *out << accepted.name; }

class AcceptedOrder : public SiteTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedOrder, IsBookedWithTheFormsChoicesAndAnswersAReceipt) {
  const AcceptedCase& accepted = GetParam();
  // Taken right before and right after the request, so the booking time has to fall between the
  // two.
  const auto before = std::chrono::system_clock::now();

  const std::string page = Page(client->Post(accepted.path, accepted.form));

  const auto after = std::chrono::system_clock::now();
  const json ledger = site.Ledger();
  // Has to stop the test when nothing was booked, because ledger[0] is read next.
  ASSERT_EQ(ledger.size(), 1u) << page;
  const json& entry = ledger[0];
  // Walks the expected fields and not the entry's, so extra ledger fields do no harm, while a
  // missing one makes at() throw and fails the test.
  for (const auto& [key, value] : accepted.booked.items()) EXPECT_EQ(entry.at(key), value) << key;
  // Cuts the bounds to whole microseconds, the ledger's unit. A start at 10.7 becomes 10, so an
  // order stamped 10 in that same microsecond still passes, which is why both comparisons include
  // equality.
  const auto micros = [](auto time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  };
  EXPECT_GE(entry.at("time_us").get<long long>(), micros(before));
  EXPECT_LE(entry.at("time_us").get<long long>(), micros(after));
  // regex_match has to cover the whole string, so exactly six decimals are required and nothing
  // may follow them.
  EXPECT_TRUE(std::regex_match(entry.at("local_time").get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6})")));

  EXPECT_TRUE(Contains(page, kOrderNumber));
  // The brackets of the surrounding tags make sure that the receipt shows the complete order
  // number.
  EXPECT_TRUE(Contains(page, ">" + entry.at("order_no").get<std::string>() + "<"));
  EXPECT_FALSE(Contains(page, kPasswordField));
  EXPECT_FALSE(Contains(page, kSubmitButton));
  EXPECT_EQ(Inventory("1001"), accepted.inventory_after);
}

// Of these orders, only sells on general margin use up inventory: 1200 - 100 = 1100. The standard
// margin sell, the buys and the deliveries leave it at 1200. Two form values are booked under
// other names or settle a second field: "market" becomes the condition "none", and a buy with the
// repayment term "indefinite" is booked with the margin type "general", while "6months" gives
// "standard".
INSTANTIATE_TEST_SUITE_P(
    Acceptance, AcceptedOrder,
    ::testing::Values(
        AcceptedCase{"sell_at_the_open_from_the_general_account",
                     kSellSubmit,
                     SellForm(),
                     {{"kind", "sell"},
                      {"stock", "1001"},
                      {"quantity", 100},
                      {"condition", "open"},
                      {"validity", "today"},
                      {"account", "general"},
                      {"margin_type", "general"}},
                     1100},
        AcceptedCase{"sell_at_the_close_from_the_default_account",
                     kSellSubmit,
                     With(With(SellForm(), "sasinari", "close"), "kozaKbn", "default"),
                     {{"condition", "close"}, {"account", "default"}},
                     1100},
        AcceptedCase{"sell_at_market_for_the_week",
                     kSellSubmit,
                     With(With(SellForm(), "sasinari", "market"), "kikan", "this_week"),
                     {{"condition", "none"}, {"validity", "this_week"}},
                     1100},
        AcceptedCase{"standard_margin_sell_leaves_the_inventory",
                     kSellSubmit,
                     With(SellForm(), "shinyoKbn", "standard"),
                     {{"kind", "sell"}, {"margin_type", "standard"}},
                     1200},
        AcceptedCase{"buy_at_market_six_months",
                     kBuySubmit,
                     BuyForm(),
                     {{"kind", "buy"},
                      {"stock", "1001"},
                      {"quantity", 100},
                      {"condition", "none"},
                      {"validity", "today"},
                      {"account", "default"},
                      {"margin_type", "standard"},
                      {"repayment_term", "6months"}},
                     1200},
        AcceptedCase{"buy_at_the_open_from_the_general_account",
                     kBuySubmit,
                     With(With(BuyForm(), "sasinari", "open"), "kozaKbn", "general"),
                     {{"condition", "open"}, {"account", "general"}},
                     1200},
        AcceptedCase{"buy_without_repayment_limit_is_general_margin",
                     kBuySubmit,
                     With(BuyForm(), "hensaiKigen", "indefinite"),
                     {{"margin_type", "general"}, {"repayment_term", "indefinite"}},
                     1200},
        AcceptedCase{"genbiki_of_the_whole_position",
                     "/Delivery/genbiki/1001/submit/",
                     DeliveryForm("100"),
                     {{"kind", "genbiki"},
                      {"stock", "1001"},
                      {"quantity", 100},
                      {"condition", "none"},
                      {"account", "default"}},
                     1200},
        AcceptedCase{"genwatashi_of_the_whole_position",
                     "/Delivery/genwatashi/1001/submit/",
                     DeliveryForm("100"),
                     {{"kind", "genwatashi"}, {"stock", "1001"}, {"quantity", 100}},
                     1200}),
    [](const auto& row) { return std::string(row.param.name); });

// Selling exactly what is there is allowed, 1200 - 1200 = 0, and after that a single share is too
// many.
TEST_F(SiteTest, SellOfTheWholeInventoryLeavesNoneForTheNextShare) {
  EXPECT_TRUE(Contains(Page(client->Post(kSellSubmit, With(SellForm(), field::kQuantity, "1200"))),
                       kOrderNumber));
  EXPECT_EQ(Inventory("1001"), 0);
  // The stock page has to show the new count as well, since that is where a client reads it.
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1001/")), "一般信用売建可能数量: 0株"));

  const std::string refused =
      Page(client->Post(kSellSubmit, With(SellForm(), field::kQuantity, "1")));
  EXPECT_TRUE(Contains(refused, "一般信用売建可能数量を超えています"));
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// Stock 1001 starts with a long and a short position of 100 each. Delivering the long one has to
// remove its step from the page and leave that of the short one.
TEST_F(SiteTest, DeliveryRemovesOnlyItsPositionFromTheStockPage) {
  const std::string before = Page(client->Get("/Stock/1001/"));
  // Both steps are checked first. Otherwise their absence later could also mean that the page
  // never had them.
  ASSERT_TRUE(Contains(before, IdAttribute(loc::kGenbikiPositionStep)));
  ASSERT_TRUE(Contains(before, IdAttribute(loc::kGenwatashiPositionStep)));

  ASSERT_TRUE(Contains(Page(client->Post("/Delivery/genbiki/1001/submit/", DeliveryForm("100"))),
                       kOrderNumber));

  const std::string after = Page(client->Get("/Stock/1001/"));
  EXPECT_FALSE(Contains(after, IdAttribute(loc::kGenbikiPositionStep)));
  EXPECT_TRUE(Contains(after, IdAttribute(loc::kGenwatashiPositionStep)));
  // The same form that was accepted a moment ago now finds no position, so the delivery cannot be
  // made twice.
  const std::string again =
      Page(client->Post("/Delivery/genbiki/1001/submit/", DeliveryForm("100")));
  EXPECT_TRUE(Contains(again, kNoPosition));
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// The position in 1002 is 200 shares, so 50 delivered leave 150, and the delivery entry page has
// to offer that rest.
TEST_F(SiteTest, PartialDeliveryLeavesTheRestOfThePosition) {
  ASSERT_TRUE(Contains(Page(client->Post("/Delivery/genbiki/1002/submit/", DeliveryForm("50"))),
                       kOrderNumber));
  const std::string entry = Page(client->Get("/Delivery/genbiki/1002/"));
  EXPECT_TRUE(Contains(entry, ".value='150'")) << "the whole-position button fills in what is left";
}

// Clearing the records must not restart the numbering, or an order number noted earlier could
// later belong to a different order.
TEST_F(SiteTest, OrderNumbersNeverRepeatEvenAfterTheRecordsAreCleared) {
  std::set<std::string> numbers;
  // Reads the numbers of the current ledger into the set, so it has to run before ClearRecords
  // empties that ledger and again after the later orders.
  const auto collect = [&] {
    for (const json& entry : site.Ledger()) numbers.insert(entry.at("order_no").get<std::string>());
  };
  client->Post(kBuySubmit, BuyForm());
  client->Post(kSellSubmit, SellForm());
  client->Post("/Delivery/genwatashi/1001/submit/", DeliveryForm("100"));
  collect();
  site.ClearRecords();
  EXPECT_EQ(site.Ledger(), json::array());
  client->Post(kBuySubmit, BuyForm());
  client->Post(kSellSubmit, SellForm());
  collect();
  // Three orders before the clearing and two after it. The set drops duplicates, so 5 means that
  // each order was booked and no number came twice.
  EXPECT_EQ(numbers.size(), 5u);
}

// The answer over HTTPS and the ledger read in the test's process have to be the same JSON.
TEST_F(SiteTest, ControlApiLedgerIsTheLedger) {
  client->Post(kSellSubmit, SellForm());
  const auto answer = client->Get("/__practice/ledger");
  ASSERT_TRUE(answer);
  EXPECT_EQ(json::parse(answer->body), site.Ledger());
  // Without this, two empty ledgers would also count as equal.
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// The trading password is not needed to reach the confirmation, only to submit from it.
TEST_F(SiteTest, ConfirmationCarriesTheEntryOnWithoutBookingIt) {
  const std::string page =
      Page(client->Post("/Order/sell/confirm/", Without(SellForm(), field::kTradingPassword)));
  EXPECT_TRUE(Contains(page, kPasswordField));
  // The choices come back as name and value attributes, so the form on the confirmation can post
  // them on with the submit.
  EXPECT_TRUE(Contains(page, "name=\"shinyoKbn\" value=\"general\""));
  EXPECT_TRUE(Contains(page, "name=\"sasinari\" value=\"open\""));
  EXPECT_EQ(site.Ledger(), json::array());
}

// Holds the inventory of both stocks after the confirmation, so a row shows which stock was
// emptied and also that the other was left alone.
struct RivalCase {
  const char* name;
  bool rival;
  std::string confirm;
  httplib::Params form;
  long long inventory_1001;
  long long inventory_1002;
};

void PrintTo(const RivalCase& rival, std::ostream* out) { *out << rival.name; }

class RivalAtTheConfirmation : public SiteTest, public ::testing::WithParamInterface<RivalCase> {};

// With the flag set, confirming a sell on general margin empties that stock's inventory, as if
// another customer had been faster. The confirmation page is still served as usual, so the client
// learns of it no earlier than at its submit or on the stock page.
TEST_P(RivalAtTheConfirmation, TakesOnlyTheGeneralMarginSellsStock) {
  const RivalCase& rival = GetParam();
  json state = practice::DefaultState();
  state["rival_empties_inventory_at_confirm"] = rival.rival;
  // The accounts are unchanged in this state, so the fixture's client stays logged in.
  site.SetState(state);

  const std::string page = Page(client->Post(rival.confirm, rival.form));

  EXPECT_TRUE(Contains(page, kSubmitButton)) << "the confirmation itself is served";
  EXPECT_EQ(Inventory("1001"), rival.inventory_1001);
  EXPECT_EQ(Inventory("1002"), rival.inventory_1002);
}

// The inventories start at 1200 for 1001 and 300 for 1002. A general margin sell of 1001 gives 0
// and 300, one of 1002 gives 1200 and 0. The standard margin sell, the buy and the delivery change
// neither, and the last row shows that without the flag a general margin sell does not either.
INSTANTIATE_TEST_SUITE_P(
    Confirmations, RivalAtTheConfirmation,
    ::testing::Values(RivalCase{"general_sell", true, "/Order/sell/confirm/", SellForm(), 0, 300},
                      RivalCase{"general_sell_of_another_stock", true, "/Order/sell/confirm/",
                                With(SellForm(), field::kStock, "1002"), 1200, 0},
                      RivalCase{"standard_sell", true, "/Order/sell/confirm/",
                                With(SellForm(), "shinyoKbn", "standard"), 1200, 300},
                      RivalCase{"buy", true, "/Order/buy/confirm/", BuyForm(), 1200, 300},
                      RivalCase{"genwatashi", true, "/Delivery/genwatashi/1001/confirm/",
                                DeliveryForm("100"), 1200, 300},
                      RivalCase{"no_rival", false, "/Order/sell/confirm/", SellForm(), 1200, 300}),
    [](const auto& row) { return std::string(row.param.name); });

// Continues the rival's case up to the submit: the order fitted the inventory when it was
// confirmed and no longer does when it is sent.
TEST_F(SiteTest, SellAfterTheRivalTookTheInventoryIsRefusedForTheShortage) {
  json state = practice::DefaultState();
  state["rival_empties_inventory_at_confirm"] = true;
  site.SetState(state);
  // Posted for its effect on the inventory, so its answer is not looked at.
  client->Post("/Order/sell/confirm/", SellForm());

  const std::string refused = Page(client->Post(kSellSubmit, SellForm()));

  // Looks for the shortage text, which is also part of the message for 1201 shares against 1200,
  // and not for the text checked where a stock starts at zero.
  EXPECT_TRUE(Contains(refused, "在庫不足")) << refused;
  EXPECT_FALSE(Contains(refused, kOrderNumber));
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1001/")), "一般信用売建可能数量: 0株"));
}

// The rival comes once a stock: inventory that comes back later stays for the account.
TEST_F(SiteTest, RivalTakesAStockOnlyAtItsFirstConfirmation) {
  const auto nine = *practice::ParseLocalTime("2031-03-07 09:00:00");
  // Starts one second before the scheduled change, so the first confirmation still meets the
  // initial inventory.
  auto now = nine - std::chrono::seconds(1);
  // The lambda holds now by reference, so assigning to it later moves the site's clock without
  // setting a new one.
  site.SetClock([&now] { return now; });
  json state = practice::DefaultState();
  state["rival_empties_inventory_at_confirm"] = true;
  // Sets the inventory of 1001 to 500 at nine o'clock, after the rival has already emptied it.
  state["scheduled_inventory"] = {
      {{"at", "2031-03-07 09:00:00"}, {"stock", "1001"}, {"inventory", 500}}};
  site.SetState(state);
  client->Post("/Order/sell/confirm/", SellForm());
  ASSERT_EQ(Inventory("1001"), 0);

  // Exactly the scheduled time, which already counts as due.
  now = nine;
  // The second confirmation of the same stock. If the rival came again, the inventory would be 0
  // here and not 500.
  client->Post("/Order/sell/confirm/", SellForm());
  EXPECT_EQ(Inventory("1001"), 500);
  EXPECT_TRUE(Contains(Page(client->Post(kSellSubmit, SellForm())), kOrderNumber));
  // The returned inventory is used up like any other: 500 - 100 = 400.
  EXPECT_EQ(Inventory("1001"), 400);
}

}  // namespace
}  // namespace practice_test
