// Each kind of fault takes effect on its path, and only there.
#include <chrono>

#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// The clock starts before the request, so `waited` covers the whole exchange and can only exceed
// the delay. No upper bound is checked, which keeps a slow machine from failing the test.
TEST_F(SiteTest, DelayHoldsTheAnswerBack) {
  site.SetFaults({{"/Top/", {{"delay_ms", 400}}}});
  const auto start = std::chrono::steady_clock::now();
  const std::string page = Page(client->Get("/Top/"));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_TRUE(Contains(page, IdAttribute(loc::kOrderMenuLink)))
      << "the page itself comes after the delay";
}

TEST_F(SiteTest, ErrorStatusReplacesThePage) {
  site.SetFaults({{"/Top/", {{"status", 500}}}});
  const auto answer = client->Get("/Top/");
  // A failed request leaves no response to look at, so the test has to stop here before `answer->`
  // is used.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_FALSE(Contains(answer->body, IdAttribute(loc::kOrderMenuLink)));
  // /Order/ has no entry in the fault set, so a 200 here shows that the fault stays on its own
  // path.
  EXPECT_EQ(client->Get("/Order/")->status, 200);
}

// The client sees a drop as a failed result with a transport error, not as an HTTP status. It
// cannot tell from that whether the order was taken, so the test asks the site's ledger.
TEST_F(SiteTest, DroppedConnectionGivesNoAnswer) {
  site.SetFaults({{"/Order/sell/submit/", {{"drop", true}}}});
  const auto answer = client->Post("/Order/sell/submit/", SellForm());
  EXPECT_FALSE(answer);
  EXPECT_NE(answer.error(), httplib::Error::Success);
  EXPECT_EQ(site.Ledger(), json::array()) << "a dropped submit books nothing";
  EXPECT_EQ(client->Get("/Top/")->status, 200) << "the site goes on serving";
}

// `times` counts down over matching requests: with 2, the answers are 503, 503 and then 200. The
// used-up fault also leaves the set, which is why the control API lists an empty object at the
// end.
TEST_F(SiteTest, LimitedFaultWearsOff) {
  site.SetFaults({{"/Top/", {{"status", 503}, {"times", 2}}}});
  EXPECT_EQ(client->Get("/Top/")->status, 503);
  EXPECT_EQ(client->Get("/Top/")->status, 503);
  EXPECT_EQ(client->Get("/Top/")->status, 200);
  EXPECT_EQ(json::parse(client->Get("/__practice/faults")->body), json::object());
}

// `after` counts the requests let through before `times` begins to count. With 1 and 1, the first
// request is spared, the second gets the 500 and the third finds the fault used up.
TEST_F(SiteTest, FaultAfterSomeRequestsSparesThoseFirst) {
  site.SetFaults({{"/Order/", {{"status", 500}, {"after", 1}, {"times", 1}}}});
  EXPECT_EQ(client->Get("/Order/")->status, 200);
  EXPECT_EQ(client->Get("/Order/")->status, 500);
  EXPECT_EQ(client->Get("/Order/")->status, 200);
}

TEST_F(SiteTest, ExactPathWinsOverAPatternAndTheControlApiIsNeverFaulted) {
  site.SetFaults({{"/*", {{"status", 500}}},
                  {"/Stock/*", {{"status", 503}}},
                  {"/Stock/1002/", {{"omit", loc::kGenbikiPositionStep.key}}}});
  EXPECT_EQ(client->Get("/Top/")->status, 500);
  EXPECT_EQ(client->Get("/Stock/1001/")->status, 503);
  const std::string page = Page(client->Get("/Stock/1002/"));
  // Another element of the same page has to be there, or an error answer from one of the patterns
  // would also pass the check below.
  EXPECT_TRUE(Contains(page, IdAttribute(loc::kInventorySpan)));
  EXPECT_FALSE(Contains(page, IdAttribute(loc::kGenbikiPositionStep)));
  EXPECT_EQ(client->Get("/__practice/ledger")->status, 200);
}

TEST_F(SiteTest, FaultsAreSetAndClearedThroughTheControlApi) {
  auto answer = client->PostJson("/__practice/faults", R"({"/Top/": {"status": 500}})");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(client->Get("/Top/")->status, 500);

  // A posted object replaces the set as a whole, so an empty one clears it.
  answer = client->PostJson("/__practice/faults", "{}");
  EXPECT_EQ(client->Get("/Top/")->status, 200);
}

TEST_F(SiteTest, MalformedFaultsAreRefusedAndChangeNothing) {
  // A working fault is set first so that the GET after the loop can tell a refused body from one
  // that cleared or partly replaced the set: /Top/ must still answer 500.
  site.SetFaults({{"/Top/", {{"status", 500}}}});
  // Each body breaks one thing: a status of 200, a negative delay, an `omit` that is no string,
  // zero `times`, a negative `after`, an unknown key, an empty `refuse`, an array in place of the
  // object, and text that is not JSON.
  for (const char* body :
       {R"({"/Top/": {"status": 200}})", R"({"/Top/": {"delay_ms": -1}})",
        R"({"/Top/": {"omit": 5}})", R"({"/Top/": {"times": 0}})", R"({"/Top/": {"after": -1}})",
        R"({"/Top/": {"slow": 1}})", R"({"/Top/": {"refuse": ""}})", R"(["/Top/"])", "not json"}) {
    const auto answer = client->PostJson("/__practice/faults", body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << body;
    EXPECT_TRUE(json::parse(answer->body).contains("error")) << body;
  }
  EXPECT_EQ(client->Get("/Top/")->status, 500);
  // Called directly instead of over HTTP, the site reports a bad fault by throwing where the
  // control API answers 400. Here `drop` is given a string instead of a boolean.
  EXPECT_THROW(site.SetFaults({{"/Top/", {{"drop", "yes"}}}}), std::invalid_argument);
}

// One element to leave out of one page. `key` names it in the `omit` fault, while `marker` is the
// text searched for in the HTML, so the two usually differ.
struct OmissionCase {
  const char* name;
  const char* path;
  httplib::Params form;  // posted when not empty
  std::string key;
  std::string marker;
  std::string stays;  // another element of the same page
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OmissionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const OmissionCase& omission, std::ostream* out) { *out << omission.name; }

class OmittedElement : public SiteTest, public ::testing::WithParamInterface<OmissionCase> {
 protected:
  // Called before and after the fault is set, so both pages come from the same request and the
  // fault is the only thing changed between them.
  std::string Fetch() {
    const OmissionCase& omission = GetParam();
    return Page(omission.form.empty() ? client->Get(omission.path)
                                      : client->Post(omission.path, omission.form));
  }
};

TEST_P(OmittedElement, IsMissingFromItsPageOnly) {
  const OmissionCase& omission = GetParam();
  const std::string whole = Fetch();
  // Both texts must be on the untouched page first. Otherwise a marker that never matches, say
  // after a renamed id, would count as omitted.
  ASSERT_TRUE(Contains(whole, omission.marker));
  ASSERT_TRUE(Contains(whole, omission.stays));

  const std::string path = omission.path;
  // The fault is set on the path without its query: "/Search/?searchWord=1001" becomes "/Search/".
  // Without a `?`, find returns npos and substr keeps the whole path.
  site.SetFaults({{path.substr(0, path.find('?')), {{"omit", omission.key}}}});
  const std::string faulted = Fetch();

  EXPECT_FALSE(Contains(faulted, omission.marker));
  // Guards against passing because the whole page was lost, for instance to an error answer.
  EXPECT_TRUE(Contains(faulted, omission.stays));
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. Some rows check each other: genbiki_link and genwatashi_link swap marker
// and `stays`, as do trading_password and confirmation_submit. The inventory row looks for the
// label's text, so the label must go together with the value. The two confirmation rows carry a
// form because those pages are fetched by a POST.
INSTANTIATE_TEST_SUITE_P(
    Omissions, OmittedElement,
    ::testing::Values(OmissionCase{"login_branch_field",
                                   "/Login/0/login/ipan_web/hyoji/",
                                   {},
                                   loc::kBranchField.key,
                                   NameAttribute(loc::kBranchField),
                                   NameAttribute(loc::kAccountField)},
                      OmissionCase{"login_submit_label",
                                   "/Login/0/login/ipan_web/hyoji/",
                                   {},
                                   loc::kLoginSubmitClass.key,
                                   ClassAttribute(loc::kLoginSubmitClass),
                                   NameAttribute(loc::kPasswordField)},
                      OmissionCase{"header_search",
                                   "/Top/",
                                   {},
                                   loc::kSearchInput.key,
                                   NameAttribute(loc::kSearchInput),
                                   IdAttribute(loc::kSearchButton)},
                      OmissionCase{"order_menu_link",
                                   "/Top/",
                                   {},
                                   loc::kOrderMenuLink.key,
                                   IdAttribute(loc::kOrderMenuLink),
                                   NameAttribute(loc::kSearchInput)},
                      OmissionCase{"search_result_link",
                                   "/Search/?searchWord=1001",
                                   {},
                                   loc::kSearchResultLink.key,
                                   IdAttribute(loc::kSearchResultLink),
                                   NameAttribute(loc::kSearchInput)},
                      OmissionCase{"inventory",
                                   "/Stock/1001/",
                                   {},
                                   loc::kInventorySpan.key,
                                   "一般信用売建可能数量",
                                   IdAttribute(loc::kGenbikiPositionStep)},
                      OmissionCase{"genbiki_link",
                                   "/Stock/1001/",
                                   {},
                                   loc::kGenbikiPositionStep.key,
                                   IdAttribute(loc::kGenbikiPositionStep),
                                   IdAttribute(loc::kGenwatashiPositionStep)},
                      OmissionCase{"genwatashi_link",
                                   "/Stock/1001/",
                                   {},
                                   loc::kGenwatashiPositionStep.key,
                                   IdAttribute(loc::kGenwatashiPositionStep),
                                   IdAttribute(loc::kGenbikiPositionStep)},
                      OmissionCase{"new_sell_link",
                                   "/Order/",
                                   {},
                                   loc::kNewSellLink.key,
                                   loc::kNewSellLink.value,
                                   loc::kNewBuyLink.value},
                      OmissionCase{"market_order",
                                   "/Order/buy/",
                                   {},
                                   loc::kMarketOrder.key,
                                   IdAttribute(loc::kMarketOrder),
                                   IdAttribute(loc::kConditionAtOpen)},
                      OmissionCase{"margin_type_general",
                                   "/Order/sell/",
                                   {},
                                   loc::kSellGeneralMargin.key,
                                   IdAttribute(loc::kSellGeneralMargin),
                                   "id=\"marginStandard\""},
                      OmissionCase{"quantity_field",
                                   "/Order/sell/",
                                   {},
                                   loc::kQuantityField.key,
                                   NameAttribute(loc::kQuantityField),
                                   NameAttribute(loc::kConfirmOrderButton)},
                      OmissionCase{"trading_password", "/Order/sell/confirm/", SellForm(),
                                   loc::kTradingPasswordField.key,
                                   NameAttribute(loc::kTradingPasswordField),
                                   IdAttribute(loc::kOrderSubmit)},
                      OmissionCase{"confirmation_submit", "/Order/buy/confirm/", BuyForm(),
                                   loc::kOrderSubmit.key, IdAttribute(loc::kOrderSubmit),
                                   NameAttribute(loc::kTradingPasswordField)},
                      OmissionCase{"whole_position_button",
                                   "/Delivery/genbiki/1001/",
                                   {},
                                   loc::kMaxButton.key,
                                   IdAttribute(loc::kMaxButton),
                                   IdAttribute(loc::kGenbikiConfirm)},
                      OmissionCase{"delivery_confirm",
                                   "/Delivery/genwatashi/1001/",
                                   {},
                                   loc::kGenbikiConfirm.key,
                                   IdAttribute(loc::kGenbikiConfirm),
                                   IdAttribute(loc::kMaxButton)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace practice_test
