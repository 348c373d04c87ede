// The immediate and the timed start of a cross order, on a fake clock.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/ParamKeys.h"
#include "engine/start/StartModes.h"
#include "support/FlowFixture.h"

using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_STR_DAY;
using tavelune::KEY_STR_HOUR;
using tavelune::KEY_STR_MIN;
using tavelune::KEY_STR_MONTH;
using tavelune::KEY_STR_SEC;

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace loc = tavelune::locators;

class TimedStartTest : public FlowFixture {
 protected:
  Param TimedParam(unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
    auto param = CrossParam();
    param[KEY_OPT1] = true;
    param[KEY_OPT2] = true;
    param[KEY_STR_MONTH] = std::to_string(month);
    param[KEY_STR_DAY] = std::to_string(day);
    param[KEY_STR_HOUR] = std::to_string(hour);
    param[KEY_STR_MIN] = std::to_string(minute);
    param[KEY_STR_SEC] = std::to_string(second);
    return param;
  }
  // Clock reading at the first journal entry that starts with `prefix`.
  tavelune::LocalTime TimeOfFirst(const std::string& prefix) {
    for (size_t i = 0; i < site.journal.size(); ++i)
      if (site.journal[i].rfind(prefix, 0) == 0) return site.stepTimes[i];
    ADD_FAILURE() << "no step " << prefix;
    return {};
  }
  // Where the first journal entry `step` later than `moment` stands (the
  // walk ahead of the start has its own steps before).
  std::vector<std::string>::const_iterator FirstAfter(tavelune::LocalTime moment,
                                                      const std::string& step) const {
    for (size_t i = 0; i < site.journal.size(); ++i)
      if (site.stepTimes[i] > moment && site.journal[i] == step)
        return site.journal.begin() + static_cast<long>(i);
    return site.journal.end();
  }
  tavelune::LocalTime TimeOf(std::vector<std::string>::const_iterator step) const {
    return site.stepTimes.at(static_cast<size_t>(step - site.journal.begin()));
  }
  // Journal entries from `moment` on that start with `prefix`.
  std::vector<std::string> StepsFrom(tavelune::LocalTime moment, const std::string& prefix) const {
    std::vector<std::string> steps;
    for (size_t i = 0; i < site.journal.size(); ++i)
      if (site.stepTimes[i] >= moment && site.journal[i].rfind(prefix, 0) == 0)
        steps.push_back(site.journal[i]);
    return steps;
  }
  // What the site sees first of the lookup: the search is clicked.
  const std::string lookupStep = "click " + X(loc::kSearchButton);
  const std::string typeCodeStep = "type " + X(loc::kSearchInput);
};

TEST_F(TimedStartTest, LogsInOneMinuteEarlyThenChecksRightAfterTheStart) {
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.sessionsOpened, 1);
  const auto preLogin = TimeOfFirst("open");
  EXPECT_GT(preLogin, At(2024, 3, 5, 10, 1, 0));
  EXPECT_LE(preLogin, At(2024, 3, 5, 10, 1, 0) + 1ms);
  const auto search = FirstAfter(preLogin + 30s, lookupStep);
  ASSERT_NE(search, site.journal.end());
  const auto lookup = TimeOf(search);
  EXPECT_GT(lookup, At(2024, 3, 5, 10, 2, 0));
  EXPECT_LE(lookup, At(2024, 3, 5, 10, 2, 0) + 1ms);
  // Two minutes of waiting in slices, not a pass per microsecond: a spun
  // stretch before each of the four moments (pre-login, session check,
  // typing ahead, start).
  EXPECT_LT(clock.SleepCount(), 2 * 60 * 10 + 4 * 2000);
}

TEST_F(TimedStartTest, StockCodeIsTypedAheadInTheLastSecondsAndOnlySearchedAfterTheStart) {
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  const auto typeAhead = At(2024, 3, 5, 10, 1, 58);
  EXPECT_EQ(StepsFrom(typeAhead - 5s, typeCodeStep),
            (std::vector<std::string>{typeCodeStep + " 1234"}));
  const auto typed = FirstAfter(typeAhead - 5s, typeCodeStep + " 1234");
  ASSERT_NE(typed, site.journal.end());
  EXPECT_GT(TimeOf(typed), typeAhead);
  EXPECT_LE(TimeOf(typed), typeAhead + 1ms);
  // Typing sent nothing; after the start one look finds the code still in
  // the field, and the lookup is the search's click alone.
  const auto search = FirstAfter(typeAhead, "click " + X(loc::kSearchButton));
  ASSERT_NE(search, site.journal.end());
  EXPECT_EQ(*(search - 2), typeCodeStep + " 1234");
  EXPECT_EQ(*(search - 1), "value " + X(loc::kSearchInput));
  EXPECT_GT(TimeOf(search - 1), At(2024, 3, 5, 10, 2, 0));
  EXPECT_GT(TimeOf(search), At(2024, 3, 5, 10, 2, 0));
}

TEST_F(TimedStartTest, LookupTypesTheCodeAgainWhenThePageLostItAfterTypingAhead) {
  // The page reloaded itself between the typing ahead and the start.
  const auto typeAhead = At(2024, 3, 5, 10, 1, 58);
  site.onStep = [&](const std::string& step) {
    if (step == typeCodeStep + " 1234" && clock.Now() > typeAhead) site.fieldsEmptied = true;
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_EQ(StepsFrom(typeAhead, typeCodeStep).size(), 2u);
  const auto search = FirstAfter(typeAhead, "click " + X(loc::kSearchButton));
  ASSERT_NE(search, site.journal.end());
  EXPECT_EQ(*(search - 1), typeCodeStep + " 1234");
  EXPECT_EQ(*(search - 2), "value " + X(loc::kSearchInput)) << "typed again once it was looked at";
  EXPECT_EQ(site.sessionsOpened, 1);
}

TEST_F(TimedStartTest, LookupTypesTheCodeItselfWhenTheSessionChangedAfterTypingAhead) {
  // A failure noted after the typing ahead makes the inventory step log in
  // anew: the code typed ahead is in the old session's page, so the lookup
  // types it into the new one.
  const auto typeAhead = At(2024, 3, 5, 10, 1, 58);
  site.onStep = [&](const std::string& step) {
    if (step == typeCodeStep + " 1234" && site.sessionsOpened == 1 && clock.Now() > typeAhead)
      Smbc_SetExceptFlag(true);
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_EQ(site.sessionsOpened, 2);
  EXPECT_EQ(StepsFrom(typeAhead, typeCodeStep).size(), 2u);
  const auto search = FirstAfter(typeAhead, "click " + X(loc::kSearchButton));
  ASSERT_NE(search, site.journal.end());
  EXPECT_EQ(*(search - 1), typeCodeStep + " 1234");
  EXPECT_EQ(std::count(site.journal.cbegin(), search, "open"), 2);
}

TEST_F(TimedStartTest,
       AfterAnEarlierSiteFailureThePreLoginIsTheFreshSessionAndTheStartLogsInNoMore) {
  Smbc_SetExceptFlag(true);
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.sessionsOpened, 1);
  // And the code went in ahead, in that session.
  const auto typeAhead = At(2024, 3, 5, 10, 1, 58);
  ASSERT_EQ(StepsFrom(typeAhead, typeCodeStep).size(), 1u);
  EXPECT_LT(TimeOf(FirstAfter(typeAhead, typeCodeStep + " 1234")), At(2024, 3, 5, 10, 2, 0));
}

TEST_F(TimedStartTest, NoTypingAheadWhileAnEarlierFailureStandsAfterAFailedPreLogin) {
  Smbc_SetExceptFlag(true);
  // The pre-login fails at its steps; the start's login then succeeds.
  site.missing.insert(loc::kBranchField.value);
  site.onStep = [this](const std::string& step) {
    if (step == "open" && site.sessionsOpened == 2) site.missing.clear();
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  ASSERT_FALSE(site.Steps(typeCodeStep).empty());
  EXPECT_GT(TimeOfFirst(typeCodeStep), At(2024, 3, 5, 10, 2, 0));
}

TEST_F(TimedStartTest, PastStartBeginsAtOnceWithoutPreLogin) {
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 9, 0, 0));
  EXPECT_THAT(log.Messages(), ElementsAre("開始時間になりました", "OK:SMBC日興証券へログイン成功",
                                          "証券コード:1234, 在庫:500株"));
  EXPECT_LE(TimeOfFirst("open"), At(2024, 3, 5, 10, 0, 0) + 1ms);
}

TEST_F(TimedStartTest, EarlierDateInTheYearCountsAsPast) {
  Smbc_ExeJob_OnlyTime(TimedParam(1, 4, 12, 0, 0));
  EXPECT_THAT(log.Messages(), ElementsAre("開始時間になりました", "OK:SMBC日興証券へログイン成功",
                                          "証券コード:1234, 在庫:500株"));
}

TEST_F(TimedStartTest, StartLessThanAMinuteAheadPreLogsInOnTheFirstPass) {
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 0, 30));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(TimeOfFirst("open"), At(2024, 3, 5, 10, 0, 0));
  EXPECT_NE(FirstAfter(At(2024, 3, 5, 10, 0, 30), lookupStep), site.journal.end());
}

TEST_F(TimedStartTest, PreLoginBeforeTheNightlyStopIsReusedAtTwo) {
  clock.Set(At(2024, 3, 5, 1, 58, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 2, 0, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.sessionsOpened, 1);
}

TEST_F(TimedStartTest, WeekdayPauseAtTheStartEndsAfterTheLogin) {
  clock.Set(At(2024, 3, 5, 11, 29, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 11, 30, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "NG:SMBC日興証券サービス中断時間"));
  EXPECT_EQ(FirstAfter(At(2024, 3, 5, 11, 30, 0), lookupStep), site.journal.end());
  EXPECT_EQ(site.sessionsOpen, 1);
}

TEST_F(TimedStartTest, PreLoginInsideAWeekdayPauseIsNotChecked) {
  clock.Set(At(2024, 3, 5, 11, 33, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 11, 35, 30));  // pre-login at 11:34:30, in the pause
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                          "開始時間前に銘柄の画面を一度開きました", "開始時間になりました",
                          "証券コード:1234, 在庫:500株"));
}

TEST_F(TimedStartTest, RefusedCredentialsAreNeverTypedASecondTime) {
  site.missing.insert(loc::kSearchInput.value);  // the site shows the login page again
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "NG:SMBC日興証券へログイン失敗",
                          "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info."
                          "jsonを確認してください"));
  EXPECT_EQ(site.Steps("type " + X(loc::kPasswordField)).size(), 1u);
}

TEST_F(TimedStartTest, RefusedCredentialsAfterTheStartEndTheJob) {
  site.missing.insert(loc::kSearchInput.value);
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 9, 0, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間になりました", "NG:SMBC日興証券へログイン失敗",
                          "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info."
                          "jsonを確認してください"));
  EXPECT_EQ(site.Steps("type " + X(loc::kPasswordField)).size(), 1u);
}

TEST_F(TimedStartTest, FailedLoginThatRunsIntoTheNightlyStopSaysSoAndGoesOnAtItsEnd) {
  clock.Set(At(2024, 3, 5, 1, 59, 20));
  site.missing.insert(loc::kAccountField.value);
  site.onStep = [&](const std::string& step) {
    if (step == "type " + X(loc::kBranchField) + " 101" && clock.Now() < At(2024, 3, 5, 2, 0, 0))
      clock.Advance(std::chrono::seconds(20));  // a slow page: now inside the nightly stop
    if (step == "open" && clock.Now() > At(2024, 3, 5, 5, 0, 0)) site.missing.clear();
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 1, 59, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間になりました", "NG:SMBC日興証券へログイン失敗",
                          "NG:2:00~5:00はサービス停止時間です", "OK:SMBC日興証券へログイン成功",
                          "証券コード:1234, 在庫:500株"));
  // The login at the end of the stop is the job's fresh session: no second one.
  EXPECT_EQ(site.sessionsOpened, 2);
}

TEST_F(TimedStartTest, LoginRetriedAfterTheStartSucceedsAndTheJobGoesOn) {
  site.missing.insert(loc::kBranchField.value);
  int opens = 0;
  site.onStep = [&](const std::string& step) {
    if (step == "open" && ++opens == 3) site.missing.clear();
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 9, 0, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間になりました", "NG:SMBC日興証券へログイン失敗",
                          "NG:SMBC日興証券へログイン失敗", "OK:SMBC日興証券へログイン成功",
                          "証券コード:1234, 在庫:500株"));
  // A retried login that succeeds is logged in once: no new Chrome at the inventory.
  EXPECT_EQ(site.sessionsOpened, 3);
  EXPECT_EQ(site.sessionsOpen, 1);
}

TEST_F(TimedStartTest, ChromeThatCannotStartEndsTheTimedJobThroughItsCaller) {
  site.chromeFails = true;
  EXPECT_THROW(Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 0, 30)), browser::Error);
  EXPECT_THAT(log.Messages(), ElementsAre("開始時間の1分前になりました"));
}

TEST_F(TimedStartTest, DateMissingFromThisYearEndsAtOnce) {
  Smbc_ExeJob_OnlyTime(TimedParam(2, 30, 10, 0, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(4, 31, 10, 0, 0));
  clock.Set(At(2023, 2, 1, 10, 0, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(2, 29, 10, 0, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("NG:開始時間の日付が今年の暦にないため処理を中断しました",
                          "NG:開始時間の日付が今年の暦にないため処理を中断しました",
                          "NG:開始時間の日付が今年の暦にないため処理を中断しました"));
  EXPECT_EQ(site.sessionsOpened, 0);
}

TEST_F(TimedStartTest, FailingLoginsAfterTheStartAreRetriedAtAPaceThenGivenUp) {
  site.missing.insert(loc::kBranchField.value);
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 9, 0, 0));
  const auto messages = log.Messages();
  std::vector<std::string> expected{"開始時間になりました"};
  for (int i = 0; i < tavelune::START_LOGIN_MAX_FAILURES; ++i)
    expected.push_back("NG:SMBC日興証券へログイン失敗");
  expected.push_back("NG:開始時間後のログインに10回失敗したため処理を中断しました");
  EXPECT_EQ(messages, expected);
  const auto opens = site.Steps("open");
  EXPECT_EQ(opens.size(), size_t(tavelune::START_LOGIN_MAX_FAILURES));
  std::vector<tavelune::LocalTime> openTimes;
  for (size_t i = 0; i < site.journal.size(); ++i)
    if (site.journal[i] == "open") openTimes.push_back(site.stepTimes[i]);
  for (size_t i = 1; i < openTimes.size(); ++i)
    EXPECT_GE(openTimes[i] - openTimes[i - 1], tavelune::START_LOGIN_RETRY_INTERVAL);
}

TEST_F(TimedStartTest, NightlyStopRefusalIsWrittenOncePerStretchAndTheJobGoesOnAtItsEnd) {
  clock.Set(At(2024, 3, 5, 2, 58, 0));
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 3, 0, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("開始時間の1分前になりました", "NG:2:00~5:00はサービス停止時間です",
                          "開始時間になりました", "NG:2:00~5:00はサービス停止時間です",
                          "OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株"));
  EXPECT_GE(TimeOfFirst("open"), At(2024, 3, 5, 5, 0, 1));
  EXPECT_LE(TimeOfFirst("open"), At(2024, 3, 5, 5, 0, 1) + tavelune::NIGHTLY_STOP_RECHECK_INTERVAL);
}

TEST_F(TimedStartTest, ImmediateStartAtThreeWritesOnlyTheNightlyLine) {
  clock.Set(At(2024, 3, 5, 3, 0, 0));
  Smbc_ExeJob_Normal(CrossParam());
  EXPECT_THAT(log.Messages(), ElementsAre("NG:2:00~5:00はサービス停止時間です"));
  EXPECT_EQ(site.sessionsOpened, 0);
}

TEST_F(TimedStartTest, ImmediateStartInAWeekdayPauseStopsBeforeTheLookup) {
  clock.Set(At(2024, 3, 5, 15, 30, 0));
  Smbc_ExeJob_Normal(CrossParam());
  EXPECT_THAT(log.Messages(),
              ElementsAre("OK:SMBC日興証券へログイン成功", "NG:SMBC日興証券サービス中断時間"));
  EXPECT_THAT(site.Steps(lookupStep), IsEmpty());
}

// What may become of the pre-login's session during the minute before the start.
struct WaitCase {
  const char* name;
  std::function<void(FakeSite&)> afterPreLogin;
  bool renewed;
  size_t navigations;  // the logins' and the check's own request of its page again
};

const WaitCase kWaits[] = {
    // Four in every row: the pre-login's, the walk's return to the stock page
    // and one in each prepared form's window. Then the check's, where the
    // browser still shows a page of the site, and a renewal's login.
    {"HealthySession", [](FakeSite&) {}, false, 5},
    {"ChromeOrChromeDriverDied", [](FakeSite& s) { s.browserGone = true; }, true, 5},
    {"SiteLoggedTheSessionOut", [](FakeSite& s) { s.missing.insert(loc::kSearchInput.value); },
     true, 6},
    {"BrowserShowsItsErrorPage", [](FakeSite& s) { s.shownUrl = "chrome-error://chromewebdata/"; },
     true, 5},
};

class DuringTheWait : public TimedStartTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DuringTheWait, ADeadSessionIsRenewedBeforeTheStartAndAHealthyOneKept) {
  auto param = TimedParam(3, 5, 10, 2, 0);
  param[KEY_OPT1] = false;
  const auto start = At(2024, 3, 5, 10, 2, 0);
  site.onStep = [&](const std::string& step) {
    // From the first look after the pre-login on.
    if (step == "url" && site.sessionsOpened == 1 && clock.Now() > start - 30s)
      GetParam().afterPreLogin(site);
    if (step == "open" && site.sessionsOpened == 2) {
      site.missing.clear();
      site.shownUrl.reset();
    }
  };
  Smbc_ExeJob_OnlyTime(param);

  std::vector<std::string> expected{
      "開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
      "開始時間前に注文までの画面を一度開きました",
      "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました"};
  if (GetParam().renewed) {
    expected.push_back("ブラウザのログイン状態が失われていたため、開始時間前にログインし直します");
    expected.push_back("OK:SMBC日興証券へログイン成功");
  }
  for (const char* line : {"開始時間になりました", "証券コード:1234, 在庫:500株",
                           "OK:証券コード:1234を100株分、一般信用売りを完了しました",
                           "OK:証券コード:1234を100株分、制度信用買いが完了しました"})
    expected.push_back(line);
  EXPECT_EQ(log.Messages(), expected);
  EXPECT_EQ(site.sessionsOpened, GetParam().renewed ? 2 : 1);
  EXPECT_EQ(site.sessionsOpen, 1);

  // The look at the session comes a few seconds before the start and asks the
  // site for the page the session stands on (a GET, which places nothing); a
  // renewed session is ready before the start.
  std::vector<tavelune::LocalTime> looks;
  for (size_t i = 0; i < site.journal.size(); ++i)
    if (site.journal[i] == "url" && site.stepTimes[i] > start - tavelune::SESSION_CHECK_LEAD &&
        site.stepTimes[i] < start)
      looks.push_back(site.stepTimes[i]);
  ASSERT_FALSE(looks.empty());
  EXPECT_LE(looks.front(), start - tavelune::SESSION_CHECK_LEAD + 1ms);
  EXPECT_EQ(site.Steps("navigate").size(), GetParam().navigations);
  std::vector<tavelune::LocalTime> opens;
  for (size_t i = 0; i < site.journal.size(); ++i)
    if (site.journal[i] == "open") opens.push_back(site.stepTimes[i]);
  EXPECT_LT(opens.back(), start) << "the renewed session is ready before the start";
  // The forms prepared in a session that was replaced went with it: the
  // renewed one looks the stock up as it always did.
  EXPECT_EQ(FirstAfter(start, lookupStep) != site.journal.end(), GetParam().renewed);
  EXPECT_EQ(FirstAfter(start, "reload") != site.journal.end(), !GetParam().renewed);
}

INSTANTIATE_TEST_SUITE_P(, DuringTheWait, ::testing::ValuesIn(kWaits),
                         [](const auto& row) { return std::string(row.param.name); });

// A ChromeDriver that hangs at the look and fails only after the start: the
// session is known lost when the start has come, and the start's login
// opens a new one rather than ordering on the dead one.
TEST_F(TimedStartTest, ASessionFoundLostOnlyAfterTheStartIsReplacedAtTheStart) {
  auto param = TimedParam(3, 5, 10, 2, 0);
  param[KEY_OPT1] = false;
  const auto start = At(2024, 3, 5, 10, 2, 0);
  site.onStep = [&](const std::string& step) {
    if (step == "url" && site.sessionsOpened == 1 &&
        clock.Now() > start - tavelune::SESSION_CHECK_LEAD && clock.Now() < start) {
      clock.Set(start + 5s);
      site.shownUrl = "chrome-error://chromewebdata/";
      site.browserGone = true;
    }
    if (step == "open" && site.sessionsOpened == 2) {
      site.shownUrl.reset();
      site.browserGone = false;
    }
  };
  Smbc_ExeJob_OnlyTime(param);
  const auto lines = log.Messages();
  EXPECT_EQ(site.sessionsOpened, 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OK:SMBC日興証券へログイン成功"), 2);
  EXPECT_EQ(lines.back(), "OK:証券コード:1234を100株分、制度信用買いが完了しました");
  EXPECT_EQ(site.sessionsOpen, 1);
}

// The look's page hangs until its page-load timeout: a site that slow would
// be as slow for a new login. The session, and its prepared forms, are kept,
// and the start comes on its second.
TEST_F(TimedStartTest, ALookTheSiteLeavesUnansweredKeepsTheSessionAndTheStartsSecond) {
  const auto start = At(2024, 3, 5, 10, 2, 0);
  std::optional<tavelune::LocalTime> hungUntil;
  site.onStep = [&](const std::string& step) {
    const auto now = clock.Now();
    if (hungUntil || step.rfind("navigate", 0) != 0 ||
        now <= start - tavelune::SESSION_CHECK_LEAD || now >= start)
      return;
    clock.Advance(site.pageLoadTimeouts.empty() ? tavelune::SessionSettingsForSite().pageLoadTimeout
                                                : site.pageLoadTimeouts.back().second);
    hungUntil = clock.Now();
    throw browser::Error(browser::ErrorCode::Timeout, "timeout: page load");
  };
  auto param = TimedParam(3, 5, 10, 2, 0);
  param[KEY_OPT1] = false;
  Smbc_ExeJob_OnlyTime(param);

  ASSERT_TRUE(hungUntil);
  EXPECT_GE(*hungUntil, start - tavelune::SESSION_CHECK_ANSWER_BY);
  EXPECT_LE(*hungUntil, start - tavelune::SESSION_CHECK_ANSWER_BY + 1ms);
  EXPECT_THAT(
      log.Messages(),
      ElementsAre(
          "開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
          "開始時間前に注文までの画面を一度開きました",
          "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました",
          "開始時間前のログイン状態の確認にサイトが応答しなかったため、このまま開始時間を待ちます",
          "開始時間になりました", "証券コード:1234, 在庫:500株",
          "OK:証券コード:1234を100株分、一般信用売りを完了しました",
          "OK:証券コード:1234を100株分、制度信用買いが完了しました"));
  EXPECT_EQ(site.sessionsOpened, 1);
  // The prepared forms' path, from the first window's stock page again.
  const auto reload = FirstAfter(start, "reload");
  ASSERT_NE(reload, site.journal.end());
  EXPECT_LT(TimeOf(reload), start + 100ms);
  // The site's own page-load timeout is back for the start.
  EXPECT_EQ(site.pageLoadTimeouts.back().second,
            tavelune::SessionSettingsForSite().pageLoadTimeout);
}

TEST_F(TimedStartTest, RenewalRefusedForItsCredentialsEndsTheJob) {
  const auto start = At(2024, 3, 5, 10, 2, 0);
  site.onStep = [&](const std::string& step) {
    if (step == "url" && site.sessionsOpened == 1 && clock.Now() > start - 30s)
      site.browserGone = true;
    if (step == "open" && site.sessionsOpened == 2) site.missing.insert(loc::kSearchInput.value);
  };
  Smbc_ExeJob_OnlyTime(TimedParam(3, 5, 10, 2, 0));
  EXPECT_THAT(
      log.Messages(),
      ElementsAre("開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
                  "開始時間前に銘柄の画面を一度開きました",
                  "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します",
                  "NG:SMBC日興証券へログイン失敗",
                  "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info."
                  "jsonを確認してください"));
}

}  // namespace
