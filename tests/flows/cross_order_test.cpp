// The inventory check and the two legs of a cross order, on a fake browser.
#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace loc = tavelune::locators;

// Used when a submit was sent but its result cannot be judged. It differs from the plain failure
// line, which says that the leg did not go through; here the order may stand.
const char* const kSellUnknown =
    "NG:一般信用売りの注文結果を確認できませんでした。サイトの注文照会で確認してください";
const char* const kBuyUnknown =
    "NG:制度信用買いの注文結果を確認できませんでした。サイトの注文照会で確認してください";
// The notices of a pair that may stand on one leg, for 100 shares of 1234.
const char* const kSellUnknownNoBuy =
    "【重要】証券コード:1234の一般信用売り100株は結果を確認できないため、制度信用買いは発注して"
    "いません。サイトの注文照会で売りを確認し、売りがあれば買いを発注するか売りを取り消してくださ"
    "い";
// Both results are known here: the sell stands and the buy does not, so the user is told to act
// without looking anything up first.
const char* const kLoneSell =
    "【重要】証券コード:1234の一般信用売り100株だけが発注され、制度信用買いは発注されていません。"
    "サイトで買いを発注するか売りを取り消してください";
// The sell is certain and the buy is not, so the user is sent to look before ordering again; a
// second buy could otherwise be placed on top of the first.
const char* const kSellWithBuyUnknown =
    "【重要】証券コード:1234の一般信用売り100株は発注済みですが、制度信用買いの結果を確認できて"
    "いません。サイトの注文照会で買いを確認し、なければ買いを発注するか売りを取り消してください";

// The journal that a login must leave in the fake browser, in order. The last two entries are the
// look at the page after the click: its address, then the search field that shows the login
// worked.
std::vector<std::string> LoginSteps() {
  return {"open",
          std::string("navigate ") + kSiteUrl + loc::kLoginPath,
          "type " + X(loc::kBranchField) + " 101",
          "type " + X(loc::kAccountField) + " 2345678",
          "type " + X(loc::kPasswordField) + " login-pass",
          "click " + X(loc::kLoginSubmitClass),
          "url",
          "present " + X(loc::kSearchInput)};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& steps) {
  to.insert(to.end(), steps.begin(), steps.end());
}

// A page step and the look at the page it led to.
std::vector<std::string> PageStep(const loc::Element& clicked, const loc::Element& expected) {
  std::vector<std::string> steps{"click " + X(clicked)};
  Append(steps, PageLook(expected));
  return steps;
}

// Two page steps lead from the search to the stock's page, where the inventory is read. Every
// expected order journal starts with these steps after the login, because the legs follow the
// check in the same session.
std::vector<std::string> LookupSteps(const std::string& code) {
  std::vector<std::string> steps{"type " + X(loc::kSearchInput) + " " + code};
  Append(steps, PageStep(loc::kSearchButton, loc::kSearchResultLink));
  Append(steps, PageStep(loc::kSearchResultLink, loc::kInventorySpan));
  steps.push_back("text " + X(loc::kInventorySpan));
  steps.push_back("url");  // where a leg starts again after an error answer
  return steps;
}

// From the confirmation page on: the page read before the password.
std::vector<std::string> SubmitSteps() {
  // After the click come the address, then the parts of the confirmation and entry forms, whose
  // return means a refusal, then the two header elements that mark a logged-in page, and last the
  // text, in which an order number is looked for. A change to how a receipt is judged shows up
  // here.
  return {"page text",
          "type " + X(loc::kTradingPasswordField) + " trade-pass",
          "click " + X(loc::kOrderSubmit),
          "url",
          "present " + X(loc::kTradingPasswordField),
          "present " + X(loc::kOrderSubmit),
          "present " + X(loc::kConfirmOrderButton),
          "present " + X(loc::kSearchInput),
          "present " + X(loc::kOrderMenuLink),
          "page text"};
}

class CrossOrderTest : public FlowFixture {
 protected:
  // Smbc_GetStockNum also places the orders when the inventory covers the count and KEY_OPT1 is
  // clear, so this covers the whole job. A failed ASSERT leaves just this helper; the test that
  // called it goes on.
  void Run(const Param& param) {
    ASSERT_EQ(Smbc_Login(param), RET_OK);
    Smbc_GetStockNum(param);
  }
};

struct LegCase {
  const char* name;
  const char* condition;
  const char* account;
  loc::Element sellPriceStep;               // the one price/condition click of the sell
  std::vector<loc::Element> buyPriceSteps;  // the buy's clicks, market first
  // Whether a click on the general account is expected. For any other account text, typed ones
  // included, the expected journal has no account click at all.
  bool generalAccount;
};

class CrossOrderLegs : public CrossOrderTest, public ::testing::WithParamInterface<LegCase> {};

// Builds the complete journal and compares it entry by entry, so an additional click, a missing
// one or a changed order fails the test, as does any buy step ahead of the sell's receipt.
TEST_P(CrossOrderLegs, PlaceTheSellThenTheBuyWithTheChosenConditionAndAccount) {
  const auto& c = GetParam();
  auto param = CrossParam("1234", "100");
  param[tavelune::KEY_EXECOND] = std::string(c.condition);
  param[tavelune::KEY_KOUZA] = std::string(c.account);
  Run(param);

  std::vector<std::string> expected = LoginSteps();
  Append(expected, LookupSteps("1234"));
  Append(expected, PageStep(loc::kOrderMenuLink, loc::kNewSellLink));
  Append(expected, PageStep(loc::kNewSellLink, loc::kSellStockCode));
  // The price step is a single click for the sell, even with a condition: 寄付 goes straight to
  // kConditionAtOpen, whereas the buy needs the market order chosen first.
  Append(expected,
         {"type " + X(loc::kSellStockCode) + " 1234", "click " + X(loc::kSellGeneralMargin),
          "type " + X(loc::kQuantityField) + " 100", "click " + X(c.sellPriceStep),
          "click " + X(loc::kValidityPeriod)});
  if (c.generalAccount) expected.push_back("click " + X(loc::kGeneralAccount));
  Append(expected, PageStep(loc::kConfirmOrderButton, loc::kTradingPasswordField));
  Append(expected, SubmitSteps());
  // The buy starts again at the order menu, from the page that the sell's submit led to, with no
  // new login or lookup in between.
  Append(expected, PageStep(loc::kOrderMenuLink, loc::kNewBuyLink));
  Append(expected, PageStep(loc::kNewBuyLink, loc::kBuyStockCodeField));
  Append(expected,
         {"type " + X(loc::kBuyStockCodeField) + " 1234", "click " + X(loc::kBuyRepaymentTerm),
          "type " + X(loc::kQuantityField) + " 100"});
  // The order of these clicks matters: the market order comes first and the condition, if there is
  // one, after it.
  for (const loc::Element& step : c.buyPriceSteps) expected.push_back("click " + X(step));
  expected.push_back("click " + X(loc::kValidityPeriod));
  if (c.generalAccount) expected.push_back("click " + X(loc::kGeneralAccount));
  Append(expected, PageStep(loc::kConfirmOrderButton, loc::kTradingPasswordField));
  Append(expected, SubmitSteps());

  EXPECT_THAT(site.journal, ElementsAreArray(expected));
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "OK:証券コード:1234を100株分、一般信用売りを完了しました",
                          "OK:証券コード:1234を100株分、制度信用買いが完了しました"));
  // The login and inventory lines are timestamped; the order lines are plain.
  EXPECT_THAT(log.Stamps(), ElementsAre(true, true, false, false));
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

// The condition must match as a whole: 寄付き is not 寄付, so it is handled like an empty one and
// becomes a plain market order. An account text that is not 一般口座 leaves the account on the page as
// it is.
INSTANTIATE_TEST_SUITE_P(, CrossOrderLegs,
                         ::testing::Values(LegCase{"AtTheOpenGeneralAccount",
                                                   "寄付",
                                                   "一般口座",
                                                   loc::kConditionAtOpen,
                                                   {loc::kMarketOrder, loc::kConditionAtOpen},
                                                   true},
                                           LegCase{"AtTheCloseSpecificAccount",
                                                   "引け",
                                                   "特定口座",
                                                   loc::kConditionAtClose,
                                                   {loc::kMarketOrder, loc::kConditionAtClose},
                                                   false},
                                           LegCase{"NoConditionSpecificAccount",
                                                   "なし",
                                                   "特定口座",
                                                   loc::kMarketOrder,
                                                   {loc::kMarketOrder},
                                                   false},
                                           LegCase{"EmptyConditionTypedAccount",
                                                   "",
                                                   "NISA口座",
                                                   loc::kMarketOrder,
                                                   {loc::kMarketOrder},
                                                   false},
                                           LegCase{"TypedConditionGeneralAccount",
                                                   "寄付き",
                                                   "一般口座",
                                                   loc::kMarketOrder,
                                                   {loc::kMarketOrder},
                                                   true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct DecisionCase {
  const char* name;
  const char* pageText;
  // As the user entered it, before blanks and full-width digits are dealt with.
  const char* count;
  bool opt1;
  const char* inventoryLine;  // empty: none expected
  bool orders;
  const char* extraLine;  // a line after the inventory line, or empty
};

class OrderDecision : public CrossOrderTest, public ::testing::WithParamInterface<DecisionCase> {};

// The inventory text and the entered count are both turned into numbers before they are compared;
// each row differs in one of these or in KEY_OPT1, and expects the full log.
TEST_P(OrderDecision, OrdersOnlyWhenTheInventoryCoversTheCountAndOpt1IsClear) {
  const auto& c = GetParam();
  site.texts[loc::kInventorySpan.value] = c.pageText;
  auto param = CrossParam("1234", c.count);
  param[tavelune::KEY_OPT1] = c.opt1;
  Run(param);

  std::vector<std::string> expected{"OK:SMBC日興証券へログイン成功", c.inventoryLine};
  if (c.orders) {
    // The order lines repeat the count as it was entered, not as it was parsed: １２００ stays
    // full-width and the blanks around 100 stay.
    expected.push_back(std::string("OK:証券コード:1234を") + c.count +
                       "株分、一般信用売りを完了しました");
    expected.push_back(std::string("OK:証券コード:1234を") + c.count +
                       "株分、制度信用買いが完了しました");
  }
  if (*c.extraLine) expected.push_back(c.extraLine);
  EXPECT_THAT(log.Messages(), ElementsAreArray(expected));
  // One such click for each leg, or none; this catches an order that was started without leaving a
  // line in the log.
  EXPECT_EQ(site.Steps("click link=新規").size(), c.orders ? 2u : 0u);
}

// 1,200株 reads as 1200, which covers 1200 but not 1201. Separators are removed from the inventory
// but not accepted in the count. A count of 0 against an inventory of 0 would pass the comparison,
// so it needs a check of its own. With KEY_OPT1 set, a count that is not a number is still
// reported, while a count of 0 is not. Dashes alone bring no failure line.
INSTANTIATE_TEST_SUITE_P(
    , OrderDecision,
    ::testing::Values(
        DecisionCase{"Opt1CheckedOnlyReports", "一般信用売建可能数量: 500株", "100", true,
                     "証券コード:1234, 在庫:500株", false, ""},
        DecisionCase{"SeparatorsRemovedCountEqualOrders", "一般信用売建可能数量: 1,200株", "1200",
                     false, "証券コード:1234, 在庫:1200株", true, ""},
        DecisionCase{"CountOneAboveDoesNotOrder", "一般信用売建可能数量: 1,200株", "1201", false,
                     "証券コード:1234, 在庫:1200株", false, ""},
        DecisionCase{"FullWidthCountOrders", "一般信用売建可能数量: 1,200株", "１２００", false,
                     "証券コード:1234, 在庫:1200株", true, ""},
        DecisionCase{"BlanksAroundCountOrder", "一般信用売建可能数量: 300株", " 100 ", false,
                     "証券コード:1234, 在庫:300株", true, ""},
        DecisionCase{"ZeroInventoryDoesNotOrder", "一般信用売建可能数量: 0株", "100", false,
                     "証券コード:1234, 在庫:0株", false, ""},
        DecisionCase{"TextReducingToDashesSaysNothing", "---", "100", false,
                     "証券コード:1234, 在庫:---株", false, ""},
        DecisionCase{"InventoryNotANumber", "一般信用売建可能数量: 取扱停止", "100", false,
                     "証券コード:1234, 在庫:取扱停止株", false,
                     "NG:在庫数または指定株数が数値ではないため注文を判断できません"},
        DecisionCase{"CountWithSeparatorNotANumber", "一般信用売建可能数量: 5,000株", "1,000",
                     false, "証券コード:1234, 在庫:5000株", false,
                     "NG:在庫数または指定株数が数値ではないため注文を判断できません"},
        DecisionCase{"ZeroCount", "一般信用売建可能数量: 0株", "0", false,
                     "証券コード:1234, 在庫:0株", false, "NG:指定株数が0以下のため注文できません"},
        DecisionCase{"NegativeCountNeverOrders", "一般信用売建可能数量: 0株", "-100", false,
                     "証券コード:1234, 在庫:0株", false, "NG:指定株数が0以下のため注文できません"},
        DecisionCase{"ZeroCountWithOpt1OnlyReportsTheInventory", "一般信用売建可能数量: 500株", "0",
                     true, "証券コード:1234, 在庫:500株", false, ""},
        DecisionCase{"CountNotANumberAlsoWithOpt1", "一般信用売建可能数量: 500株", "abc", true,
                     "証券コード:1234, 在庫:500株", false,
                     "NG:在庫数または指定株数が数値ではないため注文を判断できません"}),
    [](const auto& row) { return std::string(row.param.name); });

// The search finds nothing, so the link to the stock never appears. The failed check must leave
// the except flag set and the session closed, so that the next job starts with a fresh login.
TEST_F(CrossOrderTest, UnknownStockFailsTheCheckClosesTheSessionAndOrdersNothing) {
  site.missing.insert(loc::kSearchResultLink.value);
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "NG:在庫数の取得処理に失敗"));
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_FALSE(Smbc_GetLoginFlag());
  EXPECT_EQ(site.sessionsOpen, 0);
  EXPECT_THAT(site.Steps("click link="), IsEmpty());
}

// The first login line comes from Run, the second from the check, which sees the flag and replaces
// the session. Two sessions opened and one open show that the old one was closed, and the flag is
// clear again afterwards.
TEST_F(CrossOrderTest, ExceptFlagFromAnEarlierFailureLogsInAgainFirst) {
  Smbc_SetExceptFlag(true);
  auto param = CrossParam();
  param[tavelune::KEY_OPT1] = true;
  Run(param);
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "OK:SMBC日興証券へログイン成功",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.sessionsOpened, 2);
  EXPECT_EQ(site.sessionsOpen, 1);
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

// The confirmation form comes back, so it is known that no order stands and no notice about a lone
// leg follows. The buy still gets its failure line, but the single link click in the journal shows
// that it was not tried.
TEST_F(CrossOrderTest, RefusedSellIsNeverFollowedByABuyOnTheSite) {
  site.ordersRefused = true;
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "NG:一般信用売りの処理に失敗", "NG:制度信用買いの処理に失敗"));
  EXPECT_THAT(site.Steps("click link="), ElementsAre("click " + X(loc::kNewSellLink)));
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 1u);
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_EQ(site.sessionsOpen, 0);
}

// Both legs begin with the order menu link, so a buy that was tried would leave a second missing
// entry in the journal.
TEST_F(CrossOrderTest, SellFailingAtItsFirstStepThenTheBuyFailsWithoutTouchingTheSite) {
  site.missing.insert(loc::kOrderMenuLink.value);
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "NG:一般信用売りの処理に失敗", "NG:制度信用買いの処理に失敗"));
  EXPECT_THAT(site.Steps("missing"), ElementsAre("missing " + X(loc::kOrderMenuLink)));
}

// The reason for a failure goes to standard error under the failure line, while the log shown to
// the user keeps the short line.
TEST_F(CrossOrderTest, AFailedStepSaysWhyOnStandardErrorOnlyAndWithoutSecrets) {
  site.missing.insert(loc::kQuantityField.value);
  ::testing::internal::CaptureStderr();
  Run(CrossParam());
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  // The detail names the element that was looked for, the browser's error, and the path and title
  // of the page it happened on.
  EXPECT_THAT(stderrText, ::testing::HasSubstr(
                              "NG:一般信用売りの処理に失敗\ndetail: element SellEntryPage.suryo, "
                              "error no such element, page /Top/ \"練習証券\", text \""));
  // The buy never reached the site: its line has no page of its own to tell of.
  EXPECT_THAT(stderrText, ::testing::HasSubstr("NG:制度信用買いの処理に失敗\n"));
  // Checks that no detail line reached the log, then that neither the account number nor either
  // password is in the standard error text, which quotes from the page.
  for (const auto& line : log.Messages()) EXPECT_EQ(line.rfind("detail:", 0), std::string::npos);
  for (const char* secret : {"2345678", "login-pass", "trade-pass"})
    EXPECT_EQ(stderrText.find(secret), std::string::npos) << secret;
}

// The password is taken out of the account record before the login. The sell gets as far as the
// confirmation page, as the one confirm click shows, and stops there with nothing submitted, which
// is why the plain failure line is right and not the unknown one.
TEST_F(CrossOrderTest, MissingTradingPasswordFailsTheSellBeforeItsSubmit) {
  tavelune::AccountRecord().erase(tavelune::kTradingPasswordKey);
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "NG:一般信用売りの処理に失敗", "NG:制度信用買いの処理に失敗"));
  EXPECT_THAT(site.Steps("click " + X(loc::kOrderSubmit)), IsEmpty());
  EXPECT_THAT(site.Steps("click " + X(loc::kConfirmOrderButton)),
              ElementsAre("click " + X(loc::kConfirmOrderButton)));
}

// The site may have taken the order although no answer came. Sending it again could sell twice,
// and buying could leave a buy without its sell, so the job does neither and leaves a notice for
// the user.
TEST_F(CrossOrderTest, SellWhoseSubmitAnswerWasLostIsNeitherResentNorFollowedByABuy) {
  site.lostAnswers.insert(loc::kOrderSubmit.value);
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          kSellUnknown, "NG:制度信用買いの処理に失敗", kSellUnknownNoBuy));
  // Failure lines and notices carry a time stamp, unlike the lines of placed orders.
  EXPECT_THAT(log.Stamps(), ElementsAre(true, true, true, true, true));
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 1u);
  EXPECT_THAT(site.Steps("click " + X(loc::kNewBuyLink)), IsEmpty());
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_EQ(site.sessionsOpen, 0);
}

// Two failed looks are got over by looking again, not by submitting again. The callback sets the
// failures at each submit, so both legs go through this, and two submits in total means one for
// each.
TEST_F(CrossOrderTest, PassingBrowserErrorWhileLookingAtTheReceiptIsLookedAtAgain) {
  site.onStep = [&](const std::string& step) {
    if (step == "click " + X(loc::kOrderSubmit)) site.failingLooks = 2;
  };
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "OK:証券コード:1234を100株分、一般信用売りを完了しました",
                          "OK:証券コード:1234を100株分、制度信用買いが完了しました"));
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 2u);
}

// One failure more than in the test above: after the third failed look the result counts as
// unknown, and the sell is treated just like one whose answer was lost.
TEST_F(CrossOrderTest, ReceiptThatCannotBeLookedAtIsReportedAsUnknown) {
  site.onStep = [&](const std::string& step) {
    if (step == "click " + X(loc::kOrderSubmit)) site.failingLooks = 3;
  };
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          kSellUnknown, "NG:制度信用買いの処理に失敗", kSellUnknownNoBuy));
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 1u);
}

// An absent value acts like a checked one. The default inventory of 500 would cover the count, so
// a missing value read as clear would place real orders.
TEST_F(CrossOrderTest, WithoutTheOpt1ValueOnlyTheInventoryIsChecked) {
  auto param = CrossParam();
  param.erase(tavelune::KEY_OPT1);
  Run(param);
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株"));
}

// The except flag asks for a new login, but at 2:30 the service stop refuses it. The check then
// goes on with the session that is already open, so the inventory is still reported and the number
// of sessions opened stays at one.
TEST_F(CrossOrderTest, ReLoginRefusedByTheNightlyStopLooksUpOnTheJobsOwnSession) {
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  Smbc_SetExceptFlag(true);
  clock.Set(At(2024, 3, 5, 2, 30, 0));
  auto param = CrossParam();
  param[tavelune::KEY_OPT1] = true;
  Smbc_GetStockNum(param);
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "NG:2:00~5:00はサービス停止時間です",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.sessionsOpened, 1);
}

// Unlike the refusal by the nightly stop, a browser that cannot start leaves no session to go on
// with, so the check fails and, although KEY_OPT1 is clear, nothing is ordered.
TEST_F(CrossOrderTest, ReLoginThatCannotStartChromeFailsTheCheck) {
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  Smbc_SetExceptFlag(true);
  site.chromeFails = true;
  Smbc_GetStockNum(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "NG:在庫数の取得処理に失敗"));
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_THAT(site.Steps("click link="), IsEmpty());
}

TEST_F(CrossOrderTest, BuyRefusedAfterAPlacedSellReportsBoth) {
  int submits = 0;
  site.onStep = [&](const std::string& step) {
    // The counter goes up at submit clicks alone, because && stops at any other step. The first
    // submit is the sell's and is accepted; from the second, the buy's, the site refuses.
    if (step == "click " + X(loc::kOrderSubmit) && ++submits == 2) site.ordersRefused = true;
  };
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "OK:証券コード:1234を100株分、一般信用売りを完了しました",
                          "NG:制度信用買いの処理に失敗", kLoneSell));
}

// Confirmation pages that do not show the order as it was entered: the leg
// fails before its trading password is typed, so nothing reaches the site.
struct ConfirmationCase {
  const char* name;
  const char* pageText;
};

// Near misses for an order of 100 shares of 1234: 1,000 without its separator begins with 100, and
// 12345 begins with 1234, so a search for the bare digits would accept both. The last page names
// no order at all.
const ConfirmationCase kWrongConfirmations[] = {
    {"AnotherCount", "1234 練習重工 1,000株"},
    {"AnotherStock", "12345 練習重工 100株"},
    {"NoOrderAtAll", "ただいまアクセスが集中しています"},
};

class WrongConfirmation : public CrossOrderTest,
                          public ::testing::WithParamInterface<ConfirmationCase> {};

// The wrong page is there from the start, so the sell is the leg that meets it. No password typed
// and no submit means that nothing can stand, so the plain failure line is enough.
TEST_P(WrongConfirmation, FailsTheSellBeforeItsPasswordAndBuysNothing) {
  site.pageText = GetParam().pageText;
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "NG:一般信用売りの処理に失敗", "NG:制度信用買いの処理に失敗"));
  EXPECT_THAT(site.Steps("type " + X(loc::kTradingPasswordField)), IsEmpty());
  EXPECT_THAT(site.Steps("click " + X(loc::kOrderSubmit)), IsEmpty());
  EXPECT_THAT(site.Steps("click " + X(loc::kNewBuyLink)), IsEmpty());
  EXPECT_EQ(site.sessionsOpen, 0);
}

// The page text is swapped when the buy's link is clicked, after the sell has been confirmed and
// placed on a proper page. The one password and the one submit in the journal are therefore the
// sell's, and the user is told of the lone sell.
TEST_P(WrongConfirmation, FailsTheBuyBeforeItsPassword) {
  site.onStep = [&](const std::string& step) {
    if (step == "click " + X(loc::kNewBuyLink)) site.pageText = GetParam().pageText;
  };
  Run(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                          "OK:証券コード:1234を100株分、一般信用売りを完了しました",
                          "NG:制度信用買いの処理に失敗", kLoneSell));
  EXPECT_EQ(site.Steps("type " + X(loc::kTradingPasswordField)).size(), 1u);
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, WrongConfirmation, ::testing::ValuesIn(kWrongConfirmations),
                         [](const auto& row) { return std::string(row.param.name); });

// Pages that may follow a submit, and what each says of the order.
struct ReceiptCase {
  // One table serves both legs: the sell test arranges the page before the run, the buy test once
  // the sell is through.
  const char* name;
  std::function<void(FakeSite&)> arrange;  // on the page after the submit
  bool placed;                             // otherwise unknown
};

// Makes the given elements vanish once the submit is clicked, so that the pages before it still
// work. An empty address leaves the one the site would have shown.
void AfterSubmit(FakeSite& site, std::set<std::string> gone, std::string url = "") {
  site.goneAfter[loc::kOrderSubmit.value] = std::move(gone);
  if (!url.empty()) site.urlAfter[loc::kOrderSubmit.value] = std::move(url);
}

// In the one placed row nothing is disturbed. Each other row takes away or spoils one sign of a
// placed order: the address, a header element, the order number or the change of page itself.
// Losing a single one must be enough for an unknown result.
const ReceiptCase kReceipts[] = {
    {"LoggedInPagePastTheConfirmation", [](FakeSite&) {}, true},
    {"BrowsersOwnErrorPage",
     [](FakeSite& s) {
       // Both header elements go as well, since the browser's own error page has nothing of the
       // site on it.
       AfterSubmit(s, {loc::kSearchInput.value, loc::kOrderMenuLink.value},
                   "chrome-error://chromewebdata/");
     },
     false},
    {"ErrorPageOfTheSiteWithoutItsHeader",
     [](FakeSite& s) {
       AfterSubmit(s, {loc::kSearchInput.value, loc::kOrderMenuLink.value});
     },
     false},
    {"PageWithoutTheOrderMenuLink",
     [](FakeSite& s) { AfterSubmit(s, {loc::kOrderMenuLink.value}); }, false},
    {"PageWithoutTheHeaderSearch", [](FakeSite& s) { AfterSubmit(s, {loc::kSearchInput.value}); },
     false},
    {"LoggedInLookingPageOfAnotherHost",
     [](FakeSite& s) { AfterSubmit(s, {}, "https://site.test.example/Top/"); }, false},
    // The site's frame without an order number: a refusal or a notice shown
    // as a page of its own, the already-submitted page.
    {"PageOfTheSitesFrameWithoutAnOrderNumber",
     [](FakeSite& s) { s.receiptWords = "ご注文を受け付けました。\n注文番号: \n"; }, false},
    {"PageOfTheSitesFrameWithARefusal",
     [](FakeSite& s) { s.receiptWords = "注文番号: -\n取引時間外のため受付できません。\n"; },
     false},

    {"PageThatDidNotChangeInTime",
     [](FakeSite& s) { s.lostAnswers.insert(loc::kOrderSubmit.value); }, false},
};

class SellReceipt : public CrossOrderTest, public ::testing::WithParamInterface<ReceiptCase> {};

// Every row that is not placed must end alike, whatever sign was missing: the unknown line, the
// buy's failure without a step on the site, the notice, and a closed session.
TEST_P(SellReceipt, CountsTheSellOnlyOnPositiveEvidenceAndNeverBuysAfterAnUnknownOne) {
  GetParam().arrange(site);
  Run(CrossParam());
  const auto lines = log.Messages();
  // Login and inventory lines plus one line for each leg make four; an unknown sell adds the
  // notice. It has to stop the test, since the lines are read by index below.
  ASSERT_EQ(lines.size(), GetParam().placed ? 4u : 5u);
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), GetParam().placed ? 2u : 1u)
      << "a submit is never sent again";
  if (GetParam().placed) {
    EXPECT_EQ(lines[2], "OK:証券コード:1234を100株分、一般信用売りを完了しました");
    EXPECT_EQ(lines[3], "OK:証券コード:1234を100株分、制度信用買いが完了しました");
    return;
  }
  EXPECT_EQ(lines[2], kSellUnknown);
  EXPECT_EQ(lines[3], "NG:制度信用買いの処理に失敗");
  EXPECT_EQ(lines[4], kSellUnknownNoBuy);
  EXPECT_THAT(site.Steps("click " + X(loc::kNewBuyLink)), IsEmpty());
  // The session whose page could not be judged is not used again: it is closed, and both flags are
  // left so that the next job logs in anew.
  EXPECT_EQ(site.sessionsOpen, 0);
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_FALSE(Smbc_GetLoginFlag());
}

class BuyReceipt : public CrossOrderTest, public ::testing::WithParamInterface<ReceiptCase> {};

// An unknown buy leaves the sell standing, so the notice differs from that of an unknown sell: it
// says that the sell is placed and asks the user to look for the buy.
TEST_P(BuyReceipt, CountsTheBuyOnlyOnPositiveEvidence) {
  site.onStep = [&](const std::string& step) {
    // Arranged at the buy's link, when the sell's receipt has already been judged on an
    // undisturbed page; any earlier and the sell would be the unknown leg.
    if (step == "click " + X(loc::kNewBuyLink)) GetParam().arrange(site);
  };
  Run(CrossParam());
  std::vector<std::string> expected{"OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株",
                                    "OK:証券コード:1234を100株分、一般信用売りを完了しました"};
  if (GetParam().placed)
    expected.push_back("OK:証券コード:1234を100株分、制度信用買いが完了しました");
  else
    expected.insert(expected.end(), {kBuyUnknown, kSellWithBuyUnknown});
  EXPECT_THAT(log.Messages(), ElementsAreArray(expected));
  // Two in every row: the sell's and the buy's, the latter not repeated when its result is
  // unknown.
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 2u);
  // The session stays open after a placed pair and is closed after an unknown buy.
  EXPECT_EQ(site.sessionsOpen, GetParam().placed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(, SellReceipt, ::testing::ValuesIn(kReceipts),
                         [](const auto& row) { return std::string(row.param.name); });
INSTANTIATE_TEST_SUITE_P(, BuyReceipt, ::testing::ValuesIn(kReceipts),
                         [](const auto& row) { return std::string(row.param.name); });

// The address after the submit is a different one but still the site's, so the returned
// confirmation form counts as a refusal. The third line is the sell's, after those of the login
// and the inventory.
TEST_F(CrossOrderTest, RefusalOnTheSitesOwnAddressKeepsThePlainFailureLine) {
  site.ordersRefused = true;
  site.urlAfter[loc::kOrderSubmit.value] = std::string(kSiteUrl) + "/Order/sell/submit/";
  Run(CrossParam());
  EXPECT_EQ(log.Messages().at(2), "NG:一般信用売りの処理に失敗");
}

// The same returned form as above, but on an address that is not the site's. The address outweighs
// the form: what such a page shows is no word from the site, so the result is unknown.
TEST_F(CrossOrderTest, ConfirmationPageOnTheBrowsersErrorAddressIsNoRefusal) {
  site.ordersRefused = true;
  site.urlAfter[loc::kOrderSubmit.value] = "chrome-error://chromewebdata/";
  Run(CrossParam());
  EXPECT_EQ(log.Messages().at(2), kSellUnknown);
}

}  // namespace
