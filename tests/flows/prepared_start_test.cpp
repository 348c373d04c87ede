// The timed start's walk ahead and its prepared order forms, on a fake
// browser and a fake clock: what the site is sent after the start, and how
// anything unexpected falls back to the usual path without placing twice.
#include <gmock/gmock.h>

#include <functional>

#include "engine/ParamKeys.h"
#include "engine/start/StartModes.h"
#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace loc = tavelune::locators;

// The lines that tell the paths apart: kWalked and kPrepared belong to the time before the start,
// and kFellBack marks the one change to the usual path after it.
const char* const kWalked = "開始時間前に注文までの画面を一度開きました";
const char* const kPrepared = "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました";
const char* const kFellBack = "準備した注文画面が使えなかったため、通常の手順で注文します";
const char* const kSold = "OK:証券コード:1234を100株分、一般信用売りを完了しました";
const char* const kBought = "OK:証券コード:1234を100株分、制度信用買いが完了しました";

const std::string kTop = std::string(kSiteUrl) + "/Top/";
// The addresses of the three pages the walk notes on its way. The fixture gives them to the fake
// site, so that a later "navigate" in the journal shows which page was opened in which window.
const std::string kStock = std::string(kSiteUrl) + "/Stock/1234/";
const std::string kSellForm = std::string(kSiteUrl) + "/Order/sell/";
const std::string kBuyForm = std::string(kSiteUrl) + "/Order/buy/";

std::string Click(const loc::Element& element) { return "click " + X(element); }

// Today's path from a page with the header, after the inventory is read.
std::vector<std::string> UsualLegs() {
  // Four clicks for the sell and four for the buy. The stock search is not among them, because
  // some fallbacks happen after the inventory is known and must not look it up again.
  return {Click(loc::kOrderMenuLink),      Click(loc::kNewSellLink),
          Click(loc::kConfirmOrderButton), Click(loc::kOrderSubmit),
          Click(loc::kOrderMenuLink),      Click(loc::kNewBuyLink),
          Click(loc::kConfirmOrderButton), Click(loc::kOrderSubmit)};
}

// Joins two expected sequences. The first is taken by value, so shared lists such as kLookup stay
// unchanged.
std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// w1 is the window of the login and the stock page, w2 holds the prepared sell form and w3 the buy
// form. The expected sequences below rest on these names.
class PreparedStartTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // Each link gets an address of its own; the preparation opens the forms again by address, not
    // by their links.
    site.urlAfter[loc::kSearchResultLink.value] = kStock;
    site.urlAfter[loc::kNewSellLink.value] = kSellForm;
    site.urlAfter[loc::kNewBuyLink.value] = kBuyForm;
  }

  // A timed cross order that starts at 10:02:00.
  static Param OrderParam() {
    auto param = CrossParam("1234", "100");
    param[tavelune::KEY_OPT2] = true;
    // Must agree with kStart below, as the tests split the journal at that moment.
    param[tavelune::KEY_STR_MIN] = std::string("2");
    return param;
  }

  // What reached the site, or changed the window the next step acts in,
  // from `from` on: loads, reloads, page steps and submits; not the
  // choices a form's filling clicks.
  std::vector<std::string> SiteSteps(tavelune::LocalTime from) const {
    // Filling a form also clicks its choices; those clicks are missing from this list and so drop
    // out of the result.
    static const std::vector<std::string> pageSteps = {
        Click(loc::kLoginSubmitClass),   Click(loc::kSearchButton), Click(loc::kSearchResultLink),
        Click(loc::kOrderMenuLink),      Click(loc::kNewSellLink),  Click(loc::kNewBuyLink),
        Click(loc::kConfirmOrderButton), Click(loc::kOrderSubmit)};
    std::vector<std::string> steps;
    for (size_t i = 0; i < site.journal.size(); ++i) {
      // stepTimes runs parallel to the journal: entry i holds the fake clock's time of step i.
      if (site.stepTimes[i] < from) continue;
      const std::string& step = site.journal[i];
      const bool pageStep = std::find(pageSteps.begin(), pageSteps.end(), step) != pageSteps.end();
      // The prefixes take in any address and any window. Opening or closing a window matches none
      // of them, so tests look for "new window" on its own.
      if (pageStep || step == "reload" || step.rfind("navigate ", 0) == 0 ||
          step.rfind("switch ", 0) == 0)
        steps.push_back(step);
    }
    return steps;
  }
  // The extra microsecond leaves out steps stamped exactly 10:02:00.000000, which still count as
  // before the start.
  std::vector<std::string> AfterTheStart() const { return SiteSteps(kStart + 1us); }
  // Counts over the whole journal, so an order sent before the start would show as well.
  size_t Submits() const { return site.Steps(Click(loc::kOrderSubmit)).size(); }

  const tavelune::LocalTime kStart = At(2024, 3, 5, 10, 2, 0);
};

// The sell's three requests are the reload, the form's post and the submit; the buy needs only its
// post and submit. The login, the search and the menus are all done ahead.
TEST_F(PreparedStartTest, OpensTheFormsAheadAndSendsThreeRequestsForTheSellAndTwoForTheBuy) {
  Smbc_ExeJob_OnlyTime(OrderParam());

  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功", kWalked,
                          kPrepared, "開始時間になりました", "証券コード:1234, 在庫:500株", kSold,
                          kBought));
  // Before the start: the login, the walk up to both entry forms and back to
  // the stock page, each form in a window of its own, the session's check.
  EXPECT_THAT(
      SiteSteps(At(2024, 3, 5, 10, 0, 0)),
      ElementsAreArray(Then(
          {"navigate " + std::string(kSiteUrl) + loc::kLoginPath, Click(loc::kLoginSubmitClass),
           Click(loc::kSearchButton), Click(loc::kSearchResultLink), Click(loc::kOrderMenuLink),
           Click(loc::kNewSellLink), Click(loc::kOrderMenuLink), Click(loc::kNewBuyLink),
           "navigate " + kStock, "switch w2", "navigate " + kSellForm, "switch w3",
           "navigate " + kBuyForm, "switch w1", "navigate " + kStock},
          AfterTheStart())));
  // After it: the stock page again, then each prepared form's post and submit.
  EXPECT_THAT(AfterTheStart(),
              ElementsAre("switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton),
                          Click(loc::kOrderSubmit), "switch w3", Click(loc::kConfirmOrderButton),
                          Click(loc::kOrderSubmit)));
  // The forms were filled before the start, in their own windows.
  const auto& journal = site.journal;
  // The two positions cut the journal into the time of the sell form's window and the time of the
  // buy form's.
  const auto sellForm = std::find(journal.begin(), journal.end(), "navigate " + kSellForm);
  const auto buyForm = std::find(journal.begin(), journal.end(), "navigate " + kBuyForm);
  ASSERT_NE(buyForm, journal.end());
  // Found between the two page loads, so the code went into the sell form before the buy form was
  // opened.
  EXPECT_NE(std::find(sellForm, buyForm, "type " + X(loc::kSellStockCode) + " 1234"), buyForm);
  EXPECT_NE(std::find(buyForm, journal.end(), "type " + X(loc::kBuyStockCodeField) + " 1234"),
            journal.end());
  // The start reloads the stock page, which would erase a code typed ahead
  // into its header search: only the walk's search typed it.
  EXPECT_THAT(site.Steps("type " + X(loc::kSearchInput)),
              ElementsAre("type " + X(loc::kSearchInput) + " 1234"));
  // One submit for each leg: the walk and the preparation open and fill forms but send no order.
  EXPECT_EQ(Submits(), 2u);
  EXPECT_EQ(site.sessionsOpened, 1);
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

TEST_F(PreparedStartTest, NoPageOfTheWalkMayLoadPastTheSessionCheck) {
  // Each page step of the walk takes 8 s, as on a site that answers slowly.
  site.onStep = [&](const std::string& step) {
    // The "click " prefix also takes in the choices made while filling a form. Eight such steps
    // last 64 s, more than the whole minute between the login and the start, so the walk really
    // runs short of time.
    if (step.rfind("click ", 0) == 0 || step.rfind("navigate ", 0) == 0) clock.Advance(8s);
  };
  Smbc_ExeJob_OnlyTime(OrderParam());
  // The walk must be over by this moment, as the check of the session needs the browser for itself
  // before the start.
  const auto sessionCheck = kStart - tavelune::SESSION_CHECK_LEAD;
  const auto ownTimeout = tavelune::SessionSettingsForSite().pageLoadTimeout;
  int limited = 0;
  for (size_t i = 0; i < site.pageLoadTimeouts.size(); ++i) {
    // Each entry pairs the fake time at which a timeout was set with its length.
    const auto& [at, timeout] = site.pageLoadTimeouts[i];
    // The walk's; the session's own timeout set again is not a limit.
    if (at >= sessionCheck || timeout == ownTimeout) continue;
    SCOPED_TRACE(i);
    // Counted so that the test cannot pass by finding no limit at all.
    ++limited;
    EXPECT_GT(timeout, 0ms);
    // A page begun 20 s before the check may be given 20.001 s at most: the limit is the time
    // left, with one millisecond of tolerance.
    EXPECT_LE(at + timeout, sessionCheck + 1ms);
  }
  EXPECT_GT(limited, 0);
  // The session's own timeout again for the start.
  ASSERT_FALSE(site.pageLoadTimeouts.empty());
  // The last value set must be the session's own, or the orders after the start would run under
  // the walk's shortened limit.
  EXPECT_EQ(site.pageLoadTimeouts.back().second, ownTimeout);
}

TEST_F(PreparedStartTest, TooLittleInventoryAtTheStartPostsNoPreparedForm) {
  site.onStep = [&](const std::string& step) {
    // Changed only at the reload, so the walk ahead still saw 500 shares and prepared both forms;
    // the start then finds 50 for an order of 100.
    if (step == "reload") site.texts[loc::kInventorySpan.value] = "一般信用売建可能数量: 50株";
  };
  Smbc_ExeJob_OnlyTime(OrderParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功", kWalked,
                          kPrepared, "開始時間になりました", "証券コード:1234, 在庫:50株"));
  // Neither w2 nor w3 is entered again, so the filled forms are left unsent.
  EXPECT_THAT(AfterTheStart(), ElementsAre("switch w1", "reload"));
}

TEST_F(PreparedStartTest, ACheckOnlyJobWalksToTheStockPageAndReturnsWithoutForms) {
  auto param = OrderParam();
  // With this option the job only reads the inventory. There is nothing to order, so no form
  // windows are opened, and the start uses the ordinary search instead of a reload.
  param[tavelune::KEY_OPT1] = true;
  Smbc_ExeJob_OnlyTime(param);
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
  // Back on the page the login left; the session's check, then the lookup.
  EXPECT_THAT(SiteSteps(At(2024, 3, 5, 10, 0, 0)),
              ElementsAre("navigate " + std::string(kSiteUrl) + loc::kLoginPath,
                          Click(loc::kLoginSubmitClass), Click(loc::kSearchButton),
                          Click(loc::kSearchResultLink), "navigate " + kTop, "navigate " + kTop,
                          Click(loc::kSearchButton), Click(loc::kSearchResultLink)));
  EXPECT_THAT(site.Steps("new window"), IsEmpty());
}

TEST_F(PreparedStartTest, ACodeTheSearchDoesNotFindIsSaidBeforeTheStart) {
  // Left missing for the whole test, so the start's own lookup fails as well. The early line is a
  // warning and does not cancel the start.
  site.missing.insert(loc::kSearchResultLink.value);
  Smbc_ExeJob_OnlyTime(OrderParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "NG:証券コード:1234が検索で見つかりません。証券コードを確認してください",
                          "開始時間になりました", "NG:在庫数の取得処理に失敗"));
  EXPECT_THAT(site.Steps("new window"), IsEmpty());
  EXPECT_EQ(Submits(), 0u);
}

TEST_F(PreparedStartTest, AnImmediateStartKeepsTheUsualPath) {
  // An immediate start has no time in hand for a walk, so it opens no windows and reads the stock
  // page through the search, with no reload.
  Smbc_ExeJob_Normal(CrossParam("1234", "100"));
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功",
                                          "証券コード:1234, 在庫:500株", kSold, kBought));
  EXPECT_THAT(site.Steps("new window"), IsEmpty());
  EXPECT_THAT(site.Steps("reload"), IsEmpty());
}

TEST_F(PreparedStartTest, AnUnknownSellReceiptEndsTheSessionAndNoBuyFollows) {
  // The submit's answer is lost, so the sell may or may not have been placed. Trying again could
  // place it twice, and a buy could stand without its sell, so the job stops here.
  site.lostAnswers.insert(loc::kOrderSubmit.value);
  Smbc_ExeJob_OnlyTime(OrderParam());
  const auto lines = log.Messages();
  // Guards the iterator arithmetic below, which steps back three places from the end.
  ASSERT_GE(lines.size(), 3u);
  // The range stops before the last line: it holds the third and second from the end, and the last
  // is tested by its prefix alone.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end() - 1),
              ElementsAre("NG:一般信用売りの注文結果を確認できませんでした。"
                          "サイトの注文照会で確認してください",
                          "NG:制度信用買いの処理に失敗"));
  EXPECT_EQ(lines.back().rfind("【重要】", 0), 0u) << "the buy said not sent";
  // The steps end with the sell's submit: there is no fallback to the usual path and no switch to
  // w3.
  EXPECT_THAT(AfterTheStart(),
              ElementsAre("switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton),
                          Click(loc::kOrderSubmit)));
  // The session is closed and the except flag raised, so nothing more can be sent through a
  // browser whose last order is in doubt.
  EXPECT_EQ(site.sessionsOpen, 0);
  EXPECT_TRUE(Smbc_GetExceptFlag());
}

TEST_F(PreparedStartTest, ASellRefusedOnItsPreparedFormIsNeitherSentAgainNorFollowedByABuy) {
  site.onStep = [&](const std::string& step) {
    // "switch w2" comes twice, once when the form is prepared and once when it is used. The clock
    // picks the second, so only the real order is refused.
    if (step == "switch w2" && clock.Now() > At(2024, 3, 5, 10, 2, 0)) site.ordersRefused = true;
  };
  Smbc_ExeJob_OnlyTime(OrderParam());
  const auto lines = log.Messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
              ElementsAre("NG:一般信用売りの処理に失敗", "NG:制度信用買いの処理に失敗"));
  // The usual path is open only as long as no submit has gone out. This sell was submitted and
  // refused, so it is not tried again there.
  EXPECT_EQ(Submits(), 1u);
  EXPECT_THAT(AfterTheStart(), ::testing::Not(::testing::Contains("switch w3")));
}

// What may stand in the prepared path's way, and today's path that follows.
struct FallbackCase {
  const char* name;
  std::function<void(FakeSite&, tavelune::LocalTime start)> arrange;
  // The test reads positions 2 and 5 of this list to tell where the fallback happened, so a row
  // needs at least six steps, with "switch w1" third for a fallback at the inventory and "switch
  // w3" sixth for one at the buy.
  std::vector<std::string> afterTheStart;
  std::vector<std::string> linesBeforeTheOrders;  // after the fallback's line
};

// The two lines of a login renewed during the fallback. It takes place in the same browser, so the
// number of opened sessions stays at one.
const std::vector<std::string> kRenewed = {
    "サイトのログイン状態が切れていたため、ログインし直します", "OK:SMBC日興証券へログイン成功"};
const std::vector<std::string> kLookup = {Click(loc::kSearchButton), Click(loc::kSearchResultLink)};

// Each fault is either tied to one window or lifted when the fallback begins. Otherwise it would
// strike the usual path too, and the row could not show that both orders are still placed.
const FallbackCase kFallbacks[] = {
    {"StockPageAgainWithoutTheInventory",
     [](FakeSite& s, tavelune::LocalTime) {
       s.onStep = [&s](const std::string& step) {
         // Gone from the reload until the fallback's search, so both the walk before and the
         // lookup after find the inventory.
         if (step == "reload") s.missing.insert(loc::kInventorySpan.value);
         if (step == Click(loc::kSearchButton)) s.missing.clear();
       };
     },
     Then(Then({"switch w1", "reload", "switch w1"}, kLookup), UsualLegs()),
     {}},
    {"StockPageAgainAnswersTheLoginForm",
     [](FakeSite& s, tavelune::LocalTime) {
       s.loginFormAfter.insert(kReload);
       // Only the stock page's window is affected.
       s.faultWindows = {"w1"};
       s.onStep = [&s](const std::string& step) {
         // Emptied at that same reload, so the login form comes once and the renewed login is not
         // disturbed.
         if (step == "reload") s.loginFormAfter.clear();
       };
     },
     Then(Then({"switch w1", "reload", "switch w1",
                "navigate " + std::string(kSiteUrl) + loc::kLoginPath,
                Click(loc::kLoginSubmitClass)},
               kLookup),
          UsualLegs()),
     kRenewed},
    {"SellPostAnswersAnErrorInTheSitesFrame",
     [](FakeSite& s, tavelune::LocalTime) {
       // The post brought no confirmation to submit, so no order exists yet and the sell can start
       // over in w1. The site's header is still there, so no new login is needed.
       s.goneAfter[loc::kConfirmOrderButton.value] = {loc::kTradingPasswordField.value,
                                                      loc::kOrderSubmit.value};
       // The usual path presses the same button in w1; without this limit its post would fail as
       // well.
       s.faultWindows = {"w2"};
     },
     Then({"switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton), "switch w1"},
          UsualLegs()),
     {}},
    {"SellPostAnswersAPageWithoutTheSitesHeader",
     [](FakeSite& s, tavelune::LocalTime) {
       // The header is gone too, yet the steps are those of the row before: the usual path goes on
       // from the stock page in w1, which this answer did not touch.
       s.goneAfter[loc::kConfirmOrderButton.value] = {
           loc::kTradingPasswordField.value, loc::kOrderSubmit.value, loc::kSearchInput.value};
       s.faultWindows = {"w2"};
     },
     Then({"switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton), "switch w1"},
          UsualLegs()),
     {}},
    {"SellPostAnswersTheLoginForm",
     [](FakeSite& s, tavelune::LocalTime) {
       // Here the session itself has ended, so w1 logs in again before the orders. The inventory
       // was already read, so no search follows.
       s.loginFormAfter.insert(loc::kConfirmOrderButton.value);
       s.faultWindows = {"w2"};
     },
     Then({"switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton), "switch w1",
           "navigate " + std::string(kSiteUrl) + loc::kLoginPath, Click(loc::kLoginSubmitClass)},
          UsualLegs()),
     kRenewed},
    {"SellFormLostItsEntriesBeforeItsPost",
     [](FakeSite& s, tavelune::LocalTime start) {
       s.onStep = [&s, start](const std::string& step) {
         // Emptied only on the return to w2 after the start. The entries are checked before the
         // post, so the confirm button is not pressed in this window.
         if (step == "switch w2" && s.clock->Now() > start) s.fieldsEmptied = true;
         // Filled fields count again in w1, where the usual path enters the order anew.
         if (step == "switch w1") s.fieldsEmptied = false;
       };
     },
     Then({"switch w1", "reload", "switch w2", "switch w1"}, UsualLegs()),
     {}},
    {"SellConfirmationShowsAnotherCount",
     [](FakeSite& s, tavelune::LocalTime start) {
       s.onStep = [&s, start](const std::string& step) {
         // The confirmation names 1,000 shares where 100 were ordered, so the post has gone out
         // but the submit must not.
         if (step == "switch w2" && s.clock->Now() > start) s.pageText = "1234 練習重工 1,000株";
         if (step == "switch w1") s.pageText.reset();
       };
     },
     Then({"switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton), "switch w1"},
          UsualLegs()),
     {}},
    {"BuyPostAnswersAnErrorInTheSitesFrame",
     [](FakeSite& s, tavelune::LocalTime) {
       // The sell has already been submitted from w2 when the buy's post fails. Only the buy is
       // repeated, starting from the menu of w2, because a second run of both legs would sell
       // twice.
       s.goneAfter[loc::kConfirmOrderButton.value] = {loc::kTradingPasswordField.value,
                                                      loc::kOrderSubmit.value};
       s.faultWindows = {"w3"};
     },
     {"switch w1", "reload", "switch w2", Click(loc::kConfirmOrderButton), Click(loc::kOrderSubmit),
      "switch w3", Click(loc::kConfirmOrderButton), "switch w2", Click(loc::kOrderMenuLink),
      Click(loc::kNewBuyLink), Click(loc::kConfirmOrderButton), Click(loc::kOrderSubmit)},
     {}},
};

class PreparedFallback : public PreparedStartTest,
                         public ::testing::WithParamInterface<FallbackCase> {};

// Builds the expected log from the row's steps, so the place of the fallback's line and the steps
// are checked against each other.
TEST_P(PreparedFallback, GoesOnByTheUsualPathAtOnceWithOneLineAndPlacesEachLegOnce) {
  const auto& c = GetParam();
  c.arrange(site, kStart);
  Smbc_ExeJob_OnlyTime(OrderParam());

  std::vector<std::string> lines{"開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                                 kWalked, kPrepared, "開始時間になりました"};
  // The third step after the start is "switch w1" only when the reloaded stock page was of no use;
  // the other rows go on to w2 there.
  const bool atTheInventory = c.afterTheStart.at(2) == "switch w1";
  // Either side of the fallback's line: a usable stock page gives the inventory before it, while a
  // fallback at the inventory reads the count only afterwards, through the search.
  if (!atTheInventory) lines.push_back("証券コード:1234, 在庫:500株");
  lines.push_back(kFellBack);
  lines.insert(lines.end(), c.linesBeforeTheOrders.begin(), c.linesBeforeTheOrders.end());
  if (atTheInventory) lines.push_back("証券コード:1234, 在庫:500株");
  const bool buyFellBack = c.afterTheStart.at(5) == "switch w3";
  // Puts the sell's line just before the fallback's, giving inventory, sold, fell back, bought.
  // This works only while the fallback's line is the last one, so a row that falls back at the buy
  // must have no extra lines.
  if (buyFellBack) lines.insert(lines.end() - 1, kSold);
  if (!buyFellBack) lines.push_back(kSold);
  lines.push_back(kBought);
  EXPECT_THAT(log.Messages(), ElementsAreArray(lines));
  EXPECT_THAT(AfterTheStart(), ElementsAreArray(c.afterTheStart));
  // Two submits in every row, whether a leg went out from its prepared form or by the usual path.
  EXPECT_EQ(Submits(), 2u);
  EXPECT_FALSE(Smbc_GetExceptFlag());
  EXPECT_EQ(site.sessionsOpened, 1);
}

INSTANTIATE_TEST_SUITE_P(, PreparedFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& row) { return std::string(row.param.name); });

// A walk or a preparation that fails before the start: the start then runs
// as it would without them.
struct AheadFailureCase {
  const char* name;
  std::function<void(FakeSite&)> arrange;
  // Tells how far the preparation came: a row that starts with kWalked finished the walk and
  // failed at the form windows, the others failed in the walk itself.
  std::vector<std::string> linesAhead;  // after the login's
  std::vector<std::string> lookupAfterTheStart;
};

// Each fault that would also hinder the start is lifted when the walk gives up, by its return to
// the top page or by the closing of w3, so the start meets a working site.
const AheadFailureCase kAheadFailures[] = {
    {"LoginFormAtTheWalksSearch",
     [](FakeSite& s) {
       s.loginFormAfter.insert(loc::kSearchButton.value);
       s.onStep = [&s](const std::string& step) {
         // The walk's way back to the top page ends the fault; the start's own search must
         // succeed.
         if (step == "navigate " + kTop) s.loginFormAfter.clear();
       };
     },
     {"開始時間前に注文までの画面を開けませんでした。開始時間には通常の手順で進めます"},
     kLookup},
    {"ErrorPageAtTheWalksOrderMenu",
     [](FakeSite& s) {
       // The page after the menu has neither the header nor the sell link, so the walk cannot go
       // on to the forms.
       s.goneAfter[loc::kOrderMenuLink.value] = {loc::kSearchInput.value, loc::kNewSellLink.value};
       s.onStep = [&s](const std::string& step) {
         if (step == "navigate " + kTop) s.goneAfter.clear();
       };
     },
     {"開始時間前に注文までの画面を開けませんでした。開始時間には通常の手順で進めます"},
     kLookup},
    {"BrowserRefusesANewWindow",
     [](FakeSite& s) { s.windowsRefused = true; },
     {kWalked, "注文画面を前もって準備できなかったため、開始時間には通常の手順で注文します"},
     kLookup},
    {"BuyFormLacksAChoice",
     [](FakeSite& s) {
       // The walk only opens the buy form and so still succeeds; the gap shows when the form is
       // filled in w3. The sell form was ready by then but is given up too, as both legs take the
       // usual path.
       s.missing.insert(loc::kBuyRepaymentTerm.value);
       s.onStep = [&s](const std::string& step) {
         // Restored once w3 is closed, so the buy can be filled in at the start.
         if (step == "close window w3") s.missing.clear();
       };
     },
     {kWalked, "注文画面を前もって準備できなかったため、開始時間には通常の手順で注文します"},
     kLookup},
};

class AheadFailure : public PreparedStartTest,
                     public ::testing::WithParamInterface<AheadFailureCase> {};

// A failure ahead of time costs the job nothing but the time it saves: both orders are placed, in
// the same browser.
TEST_P(AheadFailure, LeavesTheStartAsItWouldBeWithoutTheWalk) {
  const auto& c = GetParam();
  c.arrange(site);
  Smbc_ExeJob_OnlyTime(OrderParam());
  std::vector<std::string> lines{"開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功"};
  lines.insert(lines.end(), c.linesAhead.begin(), c.linesAhead.end());
  // The same four lines in every row, with no kFellBack among them: nothing was prepared, so there
  // is nothing to fall back from after the start.
  for (const char* line : {"開始時間になりました", "証券コード:1234, 在庫:500株", kSold, kBought})
    lines.push_back(line);
  EXPECT_THAT(log.Messages(), ElementsAreArray(lines));
  // Begins with the search and no switch of window: by the start the job is already back in the
  // window it logged in with.
  EXPECT_THAT(AfterTheStart(), ElementsAreArray(Then(c.lookupAfterTheStart, UsualLegs())));
  // A failed walk is not a failed job, so the next one has no reason to log in again.
  EXPECT_FALSE(Smbc_GetExceptFlag());
  EXPECT_EQ(site.sessionsOpened, 1);
}

INSTANTIATE_TEST_SUITE_P(, AheadFailure, ::testing::ValuesIn(kAheadFailures),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
