// The submit guard of the state is on every confirmation page, a refused
// submit's confirmation among them, and on no other page. What it does in a
// browser is in BrowserFlowsTest.
#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// The test takes the guard as present when this text occurs anywhere in the page's HTML.
constexpr const char* kGuard = "送信中…";

// One row of the test: how to fetch a page and whether it carries the guard once the state asks
// for it.
struct GuardedPage {
  const char* name;
  std::string path;
  httplib::Params form;  // posted when not empty
  bool guarded;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is reported by its name
// instead of its raw bytes.
void PrintTo(const GuardedPage& page, std::ostream* out) { *out << page.name; }

class SubmitGuard : public SiteTest,
                    public ::testing::WithParamInterface<std::tuple<bool, GuardedPage>> {};

TEST_P(SubmitGuard, StandsAfterTheSubmitOfEveryConfirmationWhenTheStateSetsIt) {
  const auto& [guard, page] = GetParam();
  json state = practice::DefaultState();
  state["submit_guard"] = guard;
  site.SetState(state);

  const std::string html =
      Page(page.form.empty() ? client->Get(page.path) : client->Post(page.path, page.form));

  // An empty answer holds no guard either, so without this stop the unguarded rows would pass on a
  // page that never came.
  ASSERT_FALSE(html.empty());
  // Checks both directions: with the guard on, the sell confirmation must have it and the sell
  // entry must not; with it off, no row may have it.
  EXPECT_EQ(Contains(html, kGuard), guard && page.guarded);
  if (guard && page.guarded) {
    // A missing submit button makes the right-hand find return npos, the largest value, so the
    // comparison fails then too.
    EXPECT_GT(html.find(kGuard), html.find(kSubmitButton)) << "after the page's own elements";
    EXPECT_TRUE(Contains(html, "setTimeout(")) << html;
  }
}

// Two settings times seven pages give 14 tests. A submit path alone does not decide the outcome:
// the refused rows expect the guard there, the receipt does not.
INSTANTIATE_TEST_SUITE_P(
    Pages, SubmitGuard,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            GuardedPage{"sell_confirmation", "/Order/sell/confirm/", SellForm(), true},
            GuardedPage{"buy_confirmation", "/Order/buy/confirm/", BuyForm(), true},
            GuardedPage{"genbiki_confirmation", "/Delivery/genbiki/1001/confirm/",
                        DeliveryForm("100"), true},
            GuardedPage{"refused_genwatashi_confirmed_again", "/Delivery/genwatashi/1001/submit/",
                        DeliveryForm("101"), true},
            GuardedPage{"refused_sell_confirmed_again", "/Order/sell/submit/",
                        With(SellForm(), field::kTradingPassword, "wrong"), true},
            GuardedPage{"sell_entry", "/Order/sell/", {}, false},
            GuardedPage{"receipt", "/Order/buy/submit/", BuyForm(), false})),
    [](const auto& row) {
      // The prefix tells the state's setting, not the page's expectation: guarded_receipt is a
      // page that must lack the guard.
      return std::string(std::get<0>(row.param) ? "guarded_" : "unguarded_") +
             std::get<1>(row.param).name;
    });

}  // namespace
}  // namespace practice_test
