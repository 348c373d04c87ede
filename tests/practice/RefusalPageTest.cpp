// How a refused submit is answered, as the state's refusal_page chooses: the
// confirmation again, an error page of the logged-in site, the entry form
// again, or the busy page. Whichever it is, nothing is booked or changed.
#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// The reason shown for a wrong trading password. The site's framed answers carry it and the busy
// pages leave it out, so looking for it tells whether the client learns why it was refused.
constexpr const char* kWrongPassword = "取引パスワードが正しくありません";

// One order whose form is complete but for a wrong password, so the password is the one reason to
// refuse it. The entry_form text is an attribute that marks that order's entry page.
struct RefusedOrder {
  const char* name;
  std::string submit;
  httplib::Params form;  // refused for its trading password
  std::string entry_form;
};

// What a refusal_page value must produce. The flags are compared for equality with what the page
// holds, so a false one demands that the element is absent, not merely that nobody looked for it.
struct RefusalKind {
  const char* name;  // the state's refusal_page
  int status;
  bool error_shown;
  bool site_frame;  // header search and order-menu link
  bool confirmation_form;
  bool entry_form;
  bool busy;
};

// With erases the right password before adding the wrong one. Params can hold a key twice, so
// adding alone would post both. Sell and buy share one entry marker, while the two deliveries are
// told apart by the ids of their confirm buttons.
const RefusedOrder kOrders[] = {
    {"sell", "/Order/sell/submit/", With(SellForm(), field::kTradingPassword, "wrong"),
     NameAttribute(loc::kConfirmOrderButton)},
    {"buy", "/Order/buy/submit/", With(BuyForm(), field::kTradingPassword, "wrong"),
     NameAttribute(loc::kConfirmOrderButton)},
    {"genbiki", "/Delivery/genbiki/1001/submit/",
     With(DeliveryForm("100"), field::kTradingPassword, "wrong"),
     IdAttribute(loc::kGenbikiConfirm)},
    {"genwatashi", "/Delivery/genwatashi/1001/submit/",
     With(DeliveryForm("100"), field::kTradingPassword, "wrong"),
     IdAttribute(loc::kGenwatashiConfirm)},
};

// In frame_error both form flags are false: the reason stands in the site's frame with no form to
// send again. The two busy rows differ in their status alone, 200 against 503.
const RefusalKind kKinds[] = {
    {"confirmation", 200, true, true, true, false, false},
    {"frame_error", 200, true, true, false, false, false},
    {"entry", 200, true, true, false, true, false},
    {"busy", 200, false, false, false, false, true},
    {"busy_503", 503, false, false, false, false, true},
};

class RefusalPage : public SiteTest,
                    public ::testing::WithParamInterface<std::tuple<RefusalKind, RefusedOrder>> {};

// The state is read back after SetState and compared with a second reading after the post, so a
// refusal that took inventory or changed a position would show up here even with an empty ledger.
TEST_P(RefusalPage, AnswersAsTheStateSaysAndBooksNothing) {
  const auto& [kind, order] = GetParam();
  json state = practice::DefaultState();
  state["refusal_page"] = kind.name;
  site.SetState(state);
  const json state_before = site.State();

  const auto answer = client->Post(order.submit, order.form);

  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, kind.status);
  const std::string& page = answer->body;
  EXPECT_EQ(Contains(page, kWrongPassword), kind.error_shown) << page;
  EXPECT_EQ(Contains(page, NameAttribute(loc::kSearchInput)), kind.site_frame);
  EXPECT_EQ(Contains(page, IdAttribute(loc::kOrderMenuLink)), kind.site_frame);
  EXPECT_EQ(Contains(page, kPasswordField), kind.confirmation_form);
  EXPECT_EQ(Contains(page, kSubmitButton), kind.confirmation_form);
  EXPECT_EQ(Contains(page, order.entry_form), kind.entry_form);
  EXPECT_EQ(Contains(page, kBusyPage), kind.busy);
  EXPECT_FALSE(Contains(page, kLoginForm));
  EXPECT_FALSE(Contains(page, kOrderNumber));
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_EQ(site.State(), state_before);
}

// Five kinds times four orders make twenty tests, with names such as busy_503_genbiki. Googletest
// accepts only letters, digits and underscores in them, and they must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Kinds, RefusalPage,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kOrders)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  std::get<1>(row.param).name;
                         });

// The default state holds 1200 shares of 1001, so 1201 is the smallest quantity that is too large.
// The password is right, which leaves the shortage as the reason to name.
TEST_F(SiteTest, EntryAgainForAnOverInventorySellNamesTheShortage) {
  json state = practice::DefaultState();
  state["refusal_page"] = "entry";
  site.SetState(state);
  const std::string page =
      Page(client->Post("/Order/sell/submit/", With(SellForm(), field::kQuantity, "1201")));
  EXPECT_TRUE(Contains(page, "在庫不足")) << page;
  EXPECT_TRUE(Contains(page, NameAttribute(loc::kConfirmOrderButton)));
  EXPECT_EQ(Inventory("1001"), 1200);
  EXPECT_EQ(site.Ledger(), json::array());
}

TEST_F(SiteTest, RefusalPageDefaultsToTheConfirmationAndReadsBack) {
  EXPECT_EQ(site.State().at("refusal_page"), "confirmation");
  json state = practice::DefaultState();
  state["refusal_page"] = "busy_503";
  site.SetState(state);
  EXPECT_EQ(site.State().at("refusal_page"), "busy_503");
  EXPECT_EQ(client->Get("/Top/")->status, 200) << "only refusals answer the busy page";
}

}  // namespace
}  // namespace practice_test

namespace practice_test {
namespace {

// The buy form is complete and its password right, so the first refusal can come only from the
// fault. With times at 1 the fault is used up by that post, and the identical second post is
// booked.
TEST_F(SiteTest, RefuseFaultRefusesAnOrderTheSiteWouldTakeAndWearsOff) {
  json state = practice::DefaultState();
  state["refusal_page"] = "frame_error";
  site.SetState(state);
  site.SetFaults({{"/Order/buy/submit/", {{"refuse", "取引時間外です。"}, {"times", 1}}}});

  const std::string refused = Page(client->Post("/Order/buy/submit/", BuyForm()));
  EXPECT_TRUE(Contains(refused, "取引時間外です。")) << refused;
  EXPECT_FALSE(Contains(refused, kOrderNumber));
  EXPECT_EQ(site.Ledger(), json::array());

  const std::string booked = Page(client->Post("/Order/buy/submit/", BuyForm()));
  EXPECT_TRUE(Contains(booked, kOrderNumber)) << booked;
  EXPECT_EQ(site.Ledger().size(), 1u);
}

}  // namespace
}  // namespace practice_test
