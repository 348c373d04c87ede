// The engine's view of the job that the window's status line shows: a timed
// order driven through each of its states on a held clock.
#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/ParamKeys.h"
#include "engine/session/JobStatus.h"
#include "support/AccountFile.h"
#include "support/FlowFixture.h"
#include "support/HeldClock.h"
#include "support/TempWorkDir.h"

using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_STR_HOUR;
using tavelune::KEY_STR_MIN;

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using tavelune::JobPhase;
using tavelune::JobStatus;
namespace loc = tavelune::locators;

struct TextCase {
  const char* name;
  JobStatus status;
  tavelune::LocalTime now;
  const char* text;
  const char* startText;
};

const auto kStart = At(2024, 3, 5, 9, 0, 0);

class JobStatusTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JobStatusTextTest, ReadsAsTheUserExpects) {
  const TextCase& c = GetParam();
  EXPECT_EQ(tavelune::JobStatusText(c.status, c.now), c.text);
  EXPECT_EQ(tavelune::JobStartTimeText(c.status), c.startText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JobStatusTextTest,
    ::testing::Values(
        TextCase{"Idle", {JobPhase::Idle, {}}, kStart, "待機中", ""},
        TextCase{"HoursAhead",
                 {JobPhase::Waiting, kStart},
                 kStart - 11h - 2min - 3s,
                 "開始時間まで 11:02:03",
                 "開始時間 3月5日 09:00:00"},
        // A part of a second counts as a whole one: 00:00:00 only at the start itself.
        TextCase{"PartOfASecondLeft",
                 {JobPhase::Waiting, kStart},
                 kStart - 1us,
                 "開始時間まで 00:00:01",
                 "開始時間 3月5日 09:00:00"},
        TextCase{"MoreThanADayAhead",
                 {JobPhase::Waiting, kStart},
                 kStart - 26h,
                 "開始時間まで 26:00:00",
                 "開始時間 3月5日 09:00:00"},
        TextCase{"PreLoggedIn",
                 {JobPhase::PreLoggedIn, kStart},
                 kStart - 42s,
                 "事前ログイン済み（開始時間まで 00:00:42）",
                 "開始時間 3月5日 09:00:00"},
        TextCase{"PreLoggedInAtTheStart",
                 {JobPhase::PreLoggedIn, kStart},
                 kStart + 1us,
                 "事前ログイン済み（開始時間まで 00:00:00）",
                 "開始時間 3月5日 09:00:00"},
        TextCase{"OrderingNow", {JobPhase::Ordering, {}}, kStart, "注文中", ""},
        TextCase{"OrderingAfterTheStart",
                 {JobPhase::Ordering, kStart},
                 kStart + 1s,
                 "注文中",
                 "開始時間 3月5日 09:00:00"},
        TextCase{
            "Ended", {JobPhase::Ended, kStart}, kStart + 1min, "終了", "開始時間 3月5日 09:00:00"}),
    [](const auto& row) { return std::string(row.param.name); });

// A timed cross order with the inventory check only, started as the window
// starts it, on a clock that the test lets run up to chosen moments.
class TimedJobStatusTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    tavelune::SetEngineClock(&held);
    site.clock = &held;
    tavelune::SetJobStatus({});
    work.Write(
        "smbc_info.json",
        testing_support::AccountMembers("101", "2345678", "login-pass", "trade-pass").dump());
  }
  void TearDown() override {
    OpenLookup();
    held.Allow(At(2099, 1, 1, 0, 0, 0));
    Smbc_Shutdown();
    FlowFixture::TearDown();
  }

  std::string Text() { return tavelune::JobStatusText(tavelune::CurrentJobStatus(), held.Now()); }
  std::string StartText() { return tavelune::JobStartTimeText(tavelune::CurrentJobStatus()); }

  // The stock lookup waits at its search, the first step the site sees,
  // until the test opens it; a search before `from` (the walk ahead of a
  // timed start) goes by.
  void HoldLookup(tavelune::LocalTime from = {}) {
    site.onStep = [this, from](const std::string& step) {
      if (step != "click " + X(loc::kSearchButton) || held.Now() < from) return;
      std::unique_lock lock(gateMutex);
      atLookup = true;
      gate.notify_all();
      gate.wait(lock, [this] { return lookupOpen; });
    };
  }
  bool WaitAtLookup() {
    std::unique_lock lock(gateMutex);
    return gate.wait_for(lock, 20s, [this] { return atLookup; });
  }
  void OpenLookup() {
    std::lock_guard lock(gateMutex);
    lookupOpen = true;
    gate.notify_all();
  }
  bool WaitForJobEnd() {
    for (int i = 0; i < 2000 && Smbc_GetExeFlag(); ++i) std::this_thread::sleep_for(10ms);
    return !Smbc_GetExeFlag();
  }

  HeldClock held{At(2024, 3, 5, 10, 0, 0)};
  TempWorkDir work;
  std::mutex gateMutex;
  std::condition_variable gate;
  bool atLookup = false;
  bool lookupOpen = false;
};

TEST_F(TimedJobStatusTest, GoesThroughEveryStateWithItsCountdown) {
  auto param = CrossParam();
  param[KEY_OPT1] = true;
  param[KEY_OPT2] = true;
  param[KEY_STR_HOUR] = std::string("10");
  param[KEY_STR_MIN] = std::string("2");
  HoldLookup(At(2024, 3, 5, 10, 2, 0));
  EXPECT_EQ(Text(), "待機中");
  EXPECT_EQ(StartText(), "");

  Smbc_SetExeFlag(true);
  Smbc_Main(param);
  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 0, 0)));
  EXPECT_EQ(Text(), "開始時間まで 00:02:00");
  EXPECT_EQ(StartText(), "開始時間 3月5日 10:02:00");

  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 0, 29, 500'000)));
  EXPECT_EQ(Text(), "開始時間まで 00:01:31");
  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 0, 59)));
  EXPECT_EQ(Text(), "開始時間まで 00:01:01");
  EXPECT_EQ(site.sessionsOpened, 0);

  // One minute before: logged in, and the countdown goes on.
  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 1, 30)));
  EXPECT_EQ(site.sessionsOpened, 1);
  EXPECT_EQ(Text(), "事前ログイン済み（開始時間まで 00:00:30）");
  EXPECT_EQ(StartText(), "開始時間 3月5日 10:02:00");
  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 1, 59, 900'000)));
  EXPECT_EQ(Text(), "事前ログイン済み（開始時間まで 00:00:01）");

  // Past the start: the job works on the site.
  held.Allow(At(2024, 3, 5, 10, 2, 1));
  ASSERT_TRUE(WaitAtLookup());
  EXPECT_EQ(Text(), "注文中");
  EXPECT_EQ(StartText(), "開始時間 3月5日 10:02:00");
  EXPECT_TRUE(Smbc_GetExeFlag());

  OpenLookup();
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_EQ(Text(), "終了");
  EXPECT_EQ(StartText(), "開始時間 3月5日 10:02:00");
  EXPECT_THAT(log.Messages(), ::testing::Contains("証券コード:1234, 在庫:500株"));
}

TEST_F(TimedJobStatusTest, AFailedPreLoginKeepsCountingDownWithoutClaimingASession) {
  auto param = CrossParam();
  param[KEY_OPT2] = true;
  param[KEY_STR_MIN] = std::string("2");
  site.missing.insert(loc::kBranchField.value);  // the login form is not there
  Smbc_SetExeFlag(true);
  Smbc_Main(param);
  ASSERT_TRUE(held.RunUntil(At(2024, 3, 5, 10, 1, 30)));
  EXPECT_THAT(log.Messages(), ::testing::Contains("NG:SMBC日興証券へログイン失敗"));
  EXPECT_EQ(Text(), "開始時間まで 00:00:30");
}

TEST_F(TimedJobStatusTest, AnImmediateOrderShowsOrderingThenEnded) {
  HoldLookup();
  Smbc_SetExeFlag(true);
  Smbc_Main(CrossParam());
  ASSERT_TRUE(WaitAtLookup());
  EXPECT_EQ(Text(), "注文中");
  EXPECT_EQ(StartText(), "");
  OpenLookup();
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_EQ(Text(), "終了");
}

TEST_F(TimedJobStatusTest, AJobThatStopsOnAnErrorShowsEnded) {
  site.chromeFails = true;
  auto param = CrossParam();
  param[KEY_OPT2] = true;
  Smbc_SetExeFlag(true);
  Smbc_Main(param);  // 10:00 already past: the login throws at once
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_EQ(Text(), "終了");
}

}  // namespace
