// Genbiki and genwatashi, on a fake browser.
#include <gmock/gmock.h>

#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace loc = tavelune::locators;

// One row of texts and locators per flow, so the tests below run unchanged for Genbiki and
// Genwatashi. The strings are whole log lines compared exactly; a change of wording in the engine
// has to be made here too.
struct DeliveryCase {
  const char* name;
  void (*flow)(const Param&);
  loc::Element positionStep;
  loc::Element confirm;
  const char* completion;
  const char* positionFailure;
  const char* lookupFailure;
  const char* orderFailure;
  // Expected when the submit was clicked but its result can't be confirmed, as opposed to
  // orderFailure, where the order was refused or stopped before the submit.
  const char* orderUnknown;
};

const DeliveryCase kDeliveries[] = {
    {"Genbiki", Smbc_ExeGenbiki, loc::kGenbikiPositionStep, loc::kGenbikiConfirm,
     "OK:証券コード:1234を100株分、現引注文を完了しました",
     "NG:現引注文に失敗しました。証券コードを確認してください",
     "NG:現引注文の銘柄検索に失敗しました", "NG:現引注文の処理に失敗しました",
     "NG:現引注文の結果を確認できませんでした。サイトの注文照会で確認してください"},
    {"Genwatashi", Smbc_ExeGenwatashi, loc::kGenwatashiPositionStep, loc::kGenwatashiConfirm,
     "OK:証券コード:1234を100株分、現渡注文を完了しました",
     "現渡注文に失敗しました。証券コードを確認してください", "NG:現渡注文の銘柄検索に失敗しました",
     "NG:現渡注文の処理に失敗しました",
     "NG:現渡注文の結果を確認できませんでした。サイトの注文照会で確認してください"},
};

class Delivery : public FlowFixture, public ::testing::WithParamInterface<DeliveryCase> {
 protected:
  // The flow logs in by itself, which is why the expected logs below start with the login line.
  void Run() { GetParam().flow(CrossParam("1234", "100")); }
};

// No quantity is typed in the expected steps: the max button takes the position, while the 100 in
// the completion line matches the count passed in by Run.
TEST_P(Delivery, TakesTheWholePositionAndReportsTheWindowsCount) {
  const auto& c = GetParam();
  Run();
  // The expected steps start at the stock search; the login steps before it are left out and
  // skipped by the tail comparison below.
  std::vector<std::string> orderSteps{"type " + X(loc::kSearchInput) + " 1234",
                                      "click " + X(loc::kSearchButton)};
  // PageLook gives a list of steps, so it is spliced in step by step at the place where the flow
  // looks at the page.
  for (const auto& step : PageLook(loc::kSearchResultLink)) orderSteps.push_back(step);
  orderSteps.push_back("click " + X(loc::kSearchResultLink));
  for (const auto& step : PageLook(loc::kInventorySpan)) orderSteps.push_back(step);
  orderSteps.push_back("url");
  for (const auto& step : std::vector<std::string>{
           "click " + X(c.positionStep), "click " + X(loc::kMaxButton), "click " + X(c.confirm)})
    orderSteps.push_back(step);
  for (const auto& step : PageLook(loc::kTradingPasswordField)) orderSteps.push_back(step);
  // The order matters here: the confirmation's text is read before the password is typed, and the
  // URL, the elements and the text are read again after the submit to judge the receipt. Later
  // tests spoil these reads one at a time.
  for (const auto& step : std::vector<std::string>{
           "page text", "type " + X(loc::kTradingPasswordField) + " trade-pass",
           "click " + X(loc::kDeliverySubmit), "url", "present " + X(loc::kTradingPasswordField),
           "present " + X(loc::kDeliverySubmit), "present " + X(c.confirm),
           "present " + X(loc::kSearchInput), "present " + X(loc::kOrderMenuLink), "page text"})
    orderSteps.push_back(step);
  const auto steps = site.Steps();
  // Has to be an ASSERT: with fewer steps than expected, the iterator below would point before the
  // start of the vector.
  ASSERT_GE(steps.size(), orderSteps.size());
  // Comparing the tail also proves that nothing follows the receipt's reading; a second submit
  // would shift the steps and fail here.
  EXPECT_THAT(std::vector<std::string>(steps.end() - orderSteps.size(), steps.end()),
              ElementsAreArray(orderSteps));
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.completion));
  // The completion line carries false, where the failure lines in the tests below carry true.
  EXPECT_THAT(log.Stamps(), ElementsAre(true, false));
  // Success leaves the session open, while the failures checked below end with 0.
  EXPECT_EQ(site.sessionsOpen, 1);
}

TEST_P(Delivery, WithoutThePositionWritesItsLineAndOrdersNothing) {
  const auto& c = GetParam();
  site.missing.insert(c.positionStep.value);
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.positionFailure));
  EXPECT_THAT(log.Stamps(), ElementsAre(true, true));
  // The max button is the next click after the position step, so its absence shows that the flow
  // stopped there.
  EXPECT_THAT(site.Steps("click " + X(loc::kMaxButton)), IsEmpty());
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, FailedLookupEndsWithOneLineAndAClosedSession) {
  const auto& c = GetParam();
  site.missing.insert(loc::kSearchResultLink.value);
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.lookupFailure));
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, RefusedOrMissingTradingPasswordIsReportedNotCompleted) {
  const auto& c = GetParam();
  site.ordersRefused = true;
  Run();
  tavelune::AccountRecord().erase(tavelune::kTradingPasswordKey);
  // With the login flag cleared, the second run logs in again, which gives the second login line
  // in the expected log.
  Smbc_SetLoginFlag(false);
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderFailure,
                                          "OK:SMBC日興証券へログイン成功", c.orderFailure));
  // Counted over both runs: the refused order was submitted once, and the run without a trading
  // password never got that far.
  EXPECT_EQ(site.Steps("click " + X(loc::kDeliverySubmit)).size(), 1u);
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, SubmitWhoseAnswerWasLostIsReportedOnceAndNotResent) {
  const auto& c = GetParam();
  // The click is made but its answer is lost, so the order may already stand at the site; a retry
  // could place it twice.
  site.lostAnswers.insert(loc::kDeliverySubmit.value);
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderUnknown));
  EXPECT_THAT(log.Stamps(), ElementsAre(true, true));
  EXPECT_EQ(site.Steps("click " + X(loc::kDeliverySubmit)).size(), 1u);
  EXPECT_TRUE(Smbc_GetExceptFlag());
}

TEST_P(Delivery, ReceiptWithoutTheLoggedInHeaderIsUnknown) {
  const auto& c = GetParam();
  // Takes away two of the elements that the flow probes after the submit, leaving the rest of the
  // receipt as it was.
  site.goneAfter[loc::kDeliverySubmit.value] = {loc::kSearchInput.value, loc::kOrderMenuLink.value};
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderUnknown));
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, ReceiptOnTheBrowsersErrorPageIsUnknown) {
  const auto& c = GetParam();
  // Changes just the address; the page's elements and text stay good, so the URL read after the
  // submit has to decide.
  site.urlAfter[loc::kDeliverySubmit.value] = "chrome-error://chromewebdata/";
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderUnknown));
}

TEST_P(Delivery, ConfirmationOfAnotherStockFailsBeforeThePassword) {
  const auto& c = GetParam();
  // 12345 contains 1234 and the share count agrees, so a plain substring search for the code would
  // accept this page. The code has to match as a whole.
  site.pageText = "12345 練習重工 100株";
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderFailure));
  EXPECT_THAT(site.Steps("type " + X(loc::kTradingPasswordField)), IsEmpty());
  EXPECT_THAT(site.Steps("click " + X(loc::kDeliverySubmit)), IsEmpty());
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, ReceiptWithoutAnOrderNumberIsUnknown) {
  const auto& c = GetParam();
  // The words of acceptance are there but the number is dashes, so the wording alone must not
  // count as a completed order.
  site.receiptWords = "ご注文を受け付けました。\n注文番号: ---\n";
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", c.orderUnknown));
  EXPECT_EQ(site.Steps("click " + X(loc::kDeliverySubmit)).size(), 1u);
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_P(Delivery, ExceptFlagFromAnEarlierJobDoesNotStopTheOrder) {
  Smbc_SetExceptFlag(true);
  Run();
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功", GetParam().completion));
}

TEST_P(Delivery, WeekdayPauseStopsAfterTheLoginWithTheSessionOpen) {
  // A Tuesday. The login still succeeds and the pause is noticed before the search, so the session
  // stays open, unlike after a failure.
  clock.Set(At(2024, 3, 5, 11, 30, 0));
  Run();
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "NG:SMBC日興証券サービス中断時間"));
  EXPECT_THAT(site.Steps("type " + X(loc::kSearchInput)), IsEmpty());
  EXPECT_EQ(site.sessionsOpen, 1);
}

INSTANTIATE_TEST_SUITE_P(, Delivery, ::testing::ValuesIn(kDeliveries),
                         [](const auto& row) { return std::string(row.param.name); });

// The lookup places nothing, so a delivery meets the site stumbling there as
// the cross order does: a session the site ended is logged in again in the
// same browser, an error answer is asked for again, and the order is placed once.
struct LookupStumble {
  const char* name;
  // The click after which the site stumbles.
  loc::Element clicked;
  bool sessionEnded;  // else an error answer
};

const LookupStumble kLookupStumbles[] = {
    {"SessionEndedAtTheSearch", loc::kSearchButton, true},
    {"SessionEndedAtTheResult", loc::kSearchResultLink, true},
    {"ErrorAtTheSearch", loc::kSearchButton, false},
    {"ErrorAtTheResult", loc::kSearchResultLink, false},
};

class DeliveryLookupStumble
    : public FlowFixture,
      public ::testing::WithParamInterface<std::tuple<DeliveryCase, LookupStumble>> {};

TEST_P(DeliveryLookupStumble, IsMetAsInTheCrossOrderAndTheOrderIsPlacedOnce) {
  const auto& [delivery, stumble] = GetParam();
  const std::string clicked = stumble.clicked.value;
  const std::string positionStep = delivery.positionStep.value;
  // The hook keeps its own state: done turns true at the first matching click, so the stumble
  // happens once and the repeated click goes through. The strings are captured by value, so they
  // stay valid for as long as the hook is held.
  site.onStep = [this, clicked, positionStep, sessionEnded = stumble.sessionEnded,
                 done = false](const std::string& step) mutable {
    // This has to come before the early return below, which leaves at once when done is set and
    // would otherwise keep the fault in place for good.
    if (step == "click " + X(loc::kLoginSubmitClass) || step == "reload" ||
        step.rfind("navigate ", 0) == 0) {
      // Logged in again, or asked for again: the pages are whole again.
      if (done) {
        site.loginFormAfter.clear();
        site.urlAfter.erase(clicked);
        site.goneAfter.erase(clicked);
      }
    }
    // rfind with position 0 tests for a prefix. The locator is searched for inside the step
    // because the step holds its X() form, not the bare value.
    if (done || step.rfind("click ", 0) != 0 || step.find(clicked) == std::string::npos) return;
    done = true;
    if (sessionEnded) {
      site.loginFormAfter.insert(clicked);
    } else {
      site.urlAfter[clicked] = "chrome-error://chromewebdata/";
      // An error page lacks every element of the site.
      site.goneAfter[clicked] = {std::string(loc::kSearchInput.value),
                                 std::string(loc::kSearchResultLink.value),
                                 std::string(loc::kInventorySpan.value),
                                 std::string(loc::kOrderMenuLink.value), positionStep};
    }
  };
  delivery.flow(CrossParam("1234", "100"));
  const char* const loggedIn = "OK:SMBC日興証券へログイン成功";
  // An ended session costs a second login line; an error answer is met without one.
  if (stumble.sessionEnded) {
    EXPECT_THAT(log.Messages(),
                ElementsAre(loggedIn, "サイトのログイン状態が切れていたため、ログインし直します",
                            loggedIn, delivery.completion));
  } else {
    EXPECT_THAT(
        log.Messages(),
        ElementsAre(loggedIn, "サイトがエラーまたは混雑の画面を返したため、同じ画面を開き直します",
                    delivery.completion));
  }
  EXPECT_EQ(site.Steps("click " + X(loc::kDeliverySubmit)).size(), 1u);
  // sessionsOpened counts starts, not what is still open: a browser closed and started again would
  // leave sessionsOpen at 1 but make this 2.
  EXPECT_EQ(site.sessionsOpened, 1) << "no new Chrome for a page that places nothing";
}

// Two flows by four stumbles give eight tests, with names such as GenbikiErrorAtTheSearch. The
// order of the Combine arguments must match the tuple in the fixture.
INSTANTIATE_TEST_SUITE_P(, DeliveryLookupStumble,
                         ::testing::Combine(::testing::ValuesIn(kDeliveries),
                                            ::testing::ValuesIn(kLookupStumbles)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) +
                                  std::get<1>(row.param).name;
                         });

}  // namespace
