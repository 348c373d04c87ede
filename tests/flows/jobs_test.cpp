// Job bodies and starters: account file, flags and the end of every job.
#include <gmock/gmock.h>

#include <thread>

#include "engine/ParamKeys.h"
#include "support/AccountFile.h"
#include "support/FlowFixture.h"
#include "support/TempWorkDir.h"

using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_STR_HOUR;

namespace {

namespace loc = tavelune::locators;

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Job bodies are called directly where the test can read the flags on return; the starters hand
// the work on, so a test that uses one must pass through WaitForJobEnd before it looks at the log
// or the site.
class JobTest : public FlowFixture {
 protected:
  void WriteAccount(const std::string& password) {
    // Only the login password varies, so the text typed into the password field tells which state
    // of the file a job has read.
    work.Write("smbc_info.json", AccountMembers("101", "2345678", password, "trade-pass").dump());
  }
  // Starts a job as the window does: running flag first, then the starter.
  void Start(void (*starter)(const Param&), const Param& param) {
    // Raised before the starter, because a quick job could otherwise clear the flag first and
    // leave it standing for good, which WaitForJobEnd would take for a job still running.
    Smbc_SetExeFlag(true);
    starter(param);
  }
  // Whether the job cleared the running flag by itself within a bound.
  bool WaitForJobEnd() {
    // 500 rounds of 10 ms give the job about five seconds of real time, and the loop stops as soon
    // as the flag drops.
    for (int i = 0; i < 500 && Smbc_GetExeFlag(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read before the shutdown, so that the answer speaks for the job alone and not for anything
    // the shutdown does.
    const bool ended = !Smbc_GetExeFlag();
    Smbc_Shutdown();
    return ended;
  }
  TempWorkDir work;
};

TEST_F(JobTest, MissingAccountFileEndsTheJobBeforeAnyBrowser) {
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(CrossParam());
  const auto lines = log.Messages();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "NG:smbc_info.jsonファイルの読み込み失敗");
  // rfind with position 0 is a prefix test; the rest of the line is left open.
  EXPECT_EQ(lines[1].rfind("smbc_info.jsonが見つかりません。", 0), 0u);
  EXPECT_EQ(site.sessionsOpened, 0);
  EXPECT_FALSE(Smbc_GetExeFlag());
}

TEST_F(JobTest, ChromeThatCannotStartEndsTheJobWithOneClearLine) {
  WriteAccount("login-pass");
  site.chromeFails = true;
  Smbc_SetExeFlag(true);
  Smbc_ExeGenbikiJob(CrossParam());
  const auto messages = log.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "口座情報を読み込み完了");
  EXPECT_THAT(messages[1], HasSubstr("NG:Chromeを起動できないため処理を中断しました"));
  EXPECT_THAT(messages[1], HasSubstr("chromedriver was not found"));
  EXPECT_FALSE(Smbc_GetExeFlag());
  // Unlike a failed login, a browser that never started leaves no except flag behind.
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

TEST_F(JobTest, AnEditedFileIsUsedByTheNextJob) {
  WriteAccount("first-pass");
  Start(Smbc_Main, CrossParam());
  ASSERT_TRUE(WaitForJobEnd());
  WriteAccount("second-pass");
  Start(Smbc_Main, CrossParam());
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_THAT(site.Steps("type " + X(loc::kPasswordField)),
              ElementsAre("type " + X(loc::kPasswordField) + " first-pass",
                          "type " + X(loc::kPasswordField) + " second-pass"));
  EXPECT_EQ(site.sessionsOpened, 2);  // every job logs in afresh
}

TEST_F(JobTest, FailedLoginLeavesTheExceptFlagForTheNextJob) {
  WriteAccount("login-pass");
  site.missing.insert(loc::kBranchField.value);
  Start(Smbc_Main, CrossParam());
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_TRUE(Smbc_GetExceptFlag());
  site.missing.clear();
  // The failed job opened one session and this one opens two, hence three in all.
  Start(Smbc_Main, CrossParam());
  ASSERT_TRUE(WaitForJobEnd());
  // The inventory check saw the flag and logged in once more.
  EXPECT_EQ(site.sessionsOpened, 3);
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

TEST_F(JobTest, DeliveryJobIgnoresTheStartTime) {
  WriteAccount("login-pass");
  auto param = CrossParam();
  param[KEY_OPT2] = true;
  // Far from the fake clock's 10:00. A job that heeded the hour would write the start-time line,
  // which the list below does not hold.
  param[KEY_STR_HOUR] = std::string("23");
  Start(Smbc_GenwatashiMain, param);
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                                          "OK:証券コード:1234を100株分、現渡注文を完了しました"));
}

TEST_F(JobTest, CrossJobWithOpt2RunsTheTimedStart) {
  WriteAccount("login-pass");
  auto param = CrossParam();
  param[KEY_OPT1] = true;
  param[KEY_OPT2] = true;
  param[KEY_STR_HOUR] = std::string("9");  // already past at 10:00
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(param);
  const std::string unknownOffset = "時刻サーバーに接続できないため、PCの時計のずれは不明です";
  // The offset line is taken out here, so its place among the others is not pinned. The count of
  // five below, against these four, shows that it was written once.
  EXPECT_THAT(log.MessagesExcept(unknownOffset),
              ElementsAre("口座情報を読み込み完了", "開始時間になりました",
                          "OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(log.Messages().size(), 5u);
  EXPECT_FALSE(Smbc_GetExeFlag());
}

}  // namespace
