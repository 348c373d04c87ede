// The site stumbling at a page of the start path, on a fake browser: a
// session the site ended answers its login form, an error or busy answer
// stands where the page should be. Each is told from one look at the page,
// not after the implicit wait, and only steps that place nothing are repeated.
#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "engine/pages/RepeatBudget.h"
#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace loc = tavelune::locators;

const char* const kSessionEnded = "サイトのログイン状態が切れていたため、ログインし直します";
const char* const kErrorAnswer =
    "サイトがエラーまたは混雑の画面を返したため、同じ画面を開き直します";
const char* const kLoggedIn = "OK:SMBC日興証券へログイン成功";
const char* const kInventory = "証券コード:1234, 在庫:500株";
const char* const kSold = "OK:証券コード:1234を100株分、一般信用売りを完了しました";
const char* const kBought = "OK:証券コード:1234を100株分、制度信用買いが完了しました";

// What an error page lacks: every element of the site.
const std::set<std::string> kEverything = [] {
  std::set<std::string> all;
  for (const auto* page : loc::kPages)
    for (const auto* element : page->elements) all.insert(element->value);
  return all;
}();

// The page steps of the start path that place nothing, by the element clicked.
struct StepCase {
  const char* name;
  loc::Element clicked;
  int after;  // clicks of it before the one that stumbles (the buy's order menu: 1)
};

const StepCase kSteps[] = {
    {"Search", loc::kSearchButton, 0},
    {"SearchResult", loc::kSearchResultLink, 0},
    {"SellOrderMenu", loc::kOrderMenuLink, 0},
    {"NewSell", loc::kNewSellLink, 0},
    {"SellConfirmation", loc::kConfirmOrderButton, 0},
    {"BuyOrderMenu", loc::kOrderMenuLink, 1},
    {"NewBuy", loc::kNewBuyLink, 0},
    {"BuyConfirmation", loc::kConfirmOrderButton, 1},
};

class Stumble : public FlowFixture, public ::testing::WithParamInterface<StepCase> {
 protected:
  void Run() {
    ASSERT_EQ(Smbc_Login({}), RET_OK);
    Smbc_GetStockNum(CrossParam());
  }
  // Calls `stumble` once, at the step's click.
  void AtTheStep(std::function<void()> stumble) {
    site.onStep = [this, stumble, clicks = 0](const std::string& step) mutable {
      if (step == "click " + X(GetParam().clicked) && clicks++ == GetParam().after) stumble();
    };
  }
  int Submits() const {
    return static_cast<int>(site.Steps("click " + X(loc::kOrderSubmit)).size());
  }
};

TEST_P(Stumble, ASessionTheSiteEndedIsLoggedInAgainAtOnceAndBothLegsArePlaced) {
  AtTheStep([this] { site.loginFormAfter.insert(GetParam().clicked.value); });
  site.onReload = nullptr;
  // Once logged in again, the pages are whole again.
  const auto stumble = site.onStep;
  site.onStep = [this, stumble](const std::string& step) {
    if (step.rfind("navigate ", 0) == 0) site.loginFormAfter.clear();
    stumble(step);
  };
  Run();
  const auto lines = log.Messages();
  const bool inLookup = GetParam().clicked.value == loc::kSearchButton.value ||
                        GetParam().clicked.value == loc::kSearchResultLink.value;
  const bool inBuy = GetParam().after == 1 || GetParam().clicked.value == loc::kNewBuyLink.value;
  std::vector<std::string> expected{kLoggedIn};
  if (inLookup) {
    expected.insert(expected.end(), {kSessionEnded, kLoggedIn, kInventory, kSold, kBought});
  } else if (inBuy) {
    expected.insert(expected.end(), {kInventory, kSold, kSessionEnded, kLoggedIn, kBought});
  } else {
    expected.insert(expected.end(), {kInventory, kSessionEnded, kLoggedIn, kSold, kBought});
  }
  EXPECT_THAT(lines, ElementsAreArray(expected));
  EXPECT_EQ(Submits(), 2) << "each leg submitted once";
  // Logged in again in the same browser, without the seconds a new Chrome takes.
  EXPECT_EQ(site.sessionsOpened, 1);
  EXPECT_EQ(site.Steps("navigate").size(), 2u);
}

TEST_P(Stumble, AnErrorAnswerIsAskedForAgainAtOnceAndBothLegsArePlaced) {
  AtTheStep([this] {
    site.urlAfter[GetParam().clicked.value] = "chrome-error://chromewebdata/";
    site.goneAfter[GetParam().clicked.value] = kEverything;
  });
  site.onReload = [this] {
    site.urlAfter.clear();
    site.goneAfter.clear();
  };
  // A page asked for again, by a reload or by its address, is whole.
  const auto stumble = site.onStep;
  site.onStep = [this, stumble](const std::string& step) {
    if (step.rfind("navigate ", 0) == 0) site.onReload();
    stumble(step);
  };
  Run();
  const bool posted = GetParam().clicked.value == loc::kConfirmOrderButton.value;
  if (posted) {
    // A confirmation answers a POST: it is never loaded again; the leg starts
    // again from the stock page, a GET, and each leg is still submitted once.
    EXPECT_THAT(site.Steps("reload"), ::testing::IsEmpty());
    EXPECT_EQ(site.Steps("navigate").size(), 2u) << "the login, then the stock page";
    EXPECT_EQ(log.Messages().back(), kBought);
    EXPECT_EQ(Submits(), 2);
    return;
  }
  EXPECT_THAT(site.Steps("reload"), ElementsAre("reload"));
  const auto lines = log.Messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kErrorAnswer), 1);
  EXPECT_EQ(lines.back(), kBought);
  EXPECT_EQ(Submits(), 2);
  EXPECT_EQ(site.sessionsOpened, 1);
}

INSTANTIATE_TEST_SUITE_P(, Stumble, ::testing::ValuesIn(kSteps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FlowFixture, ASiteThatKeepsEndingTheSessionIsLoggedInAgainTwiceThenTheLookupFails) {
  site.loginFormAfter.insert(loc::kSearchButton.value);
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  Smbc_GetStockNum(CrossParam());
  EXPECT_THAT(log.Messages(), ElementsAre(kLoggedIn, kSessionEnded, kLoggedIn, kSessionEnded,
                                          kLoggedIn, "NG:在庫数の取得処理に失敗"));
  EXPECT_EQ(site.sessionsOpened, 1);
  EXPECT_EQ(site.Steps("click " + X(loc::kLoginSubmitClass)).size(), 3u);
  EXPECT_EQ(site.sessionsOpen, 0);
}

TEST_F(FlowFixture, AnErrorThatStaysIsAskedForAgainAfterGrowingPausesUntilTheBudgetEnds) {
  site.urlAfter[loc::kSearchResultLink.value] = "chrome-error://chromewebdata/";
  site.goneAfter[loc::kSearchResultLink.value] = kEverything;
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  const auto start = clock.Now();
  Smbc_GetStockNum(CrossParam());
  EXPECT_THAT(log.Messages(), ElementsAre(kLoggedIn, kErrorAnswer, "NG:在庫数の取得処理に失敗"));
  std::vector<tavelune::LocalTime> reloads;
  for (size_t i = 0; i < site.journal.size(); ++i)
    if (site.journal[i] == "reload") reloads.push_back(site.stepTimes[i]);
  // 0.1 + 0.2 + 0.4 + 0.8 + 1.6 s fit in the 5 s before the sell; the next 2 s would not.
  ASSERT_EQ(reloads.size(), 5u);
  EXPECT_GE(reloads[0] - start, tavelune::kFirstPause);
  for (size_t i = 1; i < reloads.size(); ++i)
    EXPECT_GE(reloads[i] - reloads[i - 1], tavelune::PauseBeforeRepeat(static_cast<int>(i) + 1));
  EXPECT_LT(reloads.back() - start, tavelune::kBudgetBeforeTheSell);
  EXPECT_THAT(site.Steps("text"), ::testing::IsEmpty()) << "no wait for the inventory";
}

// Once the sell stands, its buy is tried for far longer than anything before
// the sell: a buy late by a minute beats a short sale left alone.
TEST_F(FlowFixture, ABuyWhosePagesStayAnErrorIsTriedForItsMinuteThenTheLoneSellIsSaid) {
  int menuClicks = 0;
  site.onStep = [&](const std::string& step) {
    if (step == "click " + X(loc::kOrderMenuLink) && ++menuClicks == 2) {
      site.urlAfter[loc::kOrderMenuLink.value] = "chrome-error://chromewebdata/";
      site.goneAfter[loc::kOrderMenuLink.value] = kEverything;
    }
  };
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  const auto start = clock.Now();
  Smbc_GetStockNum(CrossParam());
  const auto took = clock.Now() - start;
  const auto lines = log.Messages();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "NG:制度信用買いの処理に失敗");
  EXPECT_EQ(lines.back().rfind("【重要】証券コード:1234の一般信用売り100株だけが発注され", 0), 0u);
  EXPECT_EQ(site.Steps("click " + X(loc::kOrderSubmit)).size(), 1u) << "the sell's submit only";
  EXPECT_GT(took, tavelune::kBudgetBeforeTheSell);
  EXPECT_LE(took, tavelune::kBudgetForTheBuy);
  // More reloads than the 5 s before a sell allow (five).
  EXPECT_GT(site.Steps("reload").size(), 5u);
}

TEST_F(FlowFixture, RefusedCredentialsAfterTheSiteEndedTheSessionAreNotTypedAgain) {
  site.loginFormAfter.insert(loc::kSearchButton.value);
  ASSERT_EQ(Smbc_Login({}), RET_OK);
  // The new login is answered with the login form again: the credentials were refused.
  site.onStep = [this](const std::string& step) {
    if (step.rfind("navigate ", 0) == 0)
      site.goneAfter[loc::kLoginSubmitClass.value] = {loc::kSearchInput.value};
  };
  Smbc_GetStockNum(CrossParam());
  EXPECT_THAT(log.Messages(), ElementsAre(kLoggedIn, kSessionEnded, "NG:SMBC日興証券へログイン失敗",
                                          "NG:在庫数の取得処理に失敗"));
  EXPECT_EQ(site.Steps("click " + X(loc::kLoginSubmitClass)).size(), 2u);
}

}  // namespace
