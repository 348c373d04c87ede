// The request that keeps the PC awake while a timed order waits: made on the
// job's thread, released on it however the job ends.
#include <gmock/gmock.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/ParamKeys.h"
#include "platform/StayAwake.h"
#include "support/AccountFile.h"
#include "support/FlowFixture.h"
#include "support/TempWorkDir.h"

using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_STR_HOUR;
using tavelune::KEY_STR_MIN;

namespace {

using namespace testing_support;
using tavelune::platform::EXECUTION_STATE_CONTINUOUS;
using tavelune::platform::EXECUTION_STATE_SYSTEM_REQUIRED;
using tavelune::platform::ScopedStayAwake;

constexpr std::uint32_t kKeepAwake = EXECUTION_STATE_SYSTEM_REQUIRED | EXECUTION_STATE_CONTINUOUS;

// The defaulted comparison covers the thread as well as the flags, so matching a whole list also
// checks who made each call.
struct Call {
  std::uint32_t flags;
  std::thread::id thread;
  bool operator==(const Call&) const = default;
};

// Smbc_Main makes its calls on a thread other than the test's, so the list is written and read
// under this lock.
std::mutex gCallsMutex;
std::vector<Call> gCalls;
// What the recorder answers: 1 lets a request count as granted, 0 makes it refused.
std::uint32_t gAnswer = 1;

std::uint32_t RecordCall(std::uint32_t flags) {
  std::lock_guard lock(gCallsMutex);
  gCalls.push_back({flags, std::this_thread::get_id()});
  return gAnswer;
}

// Returns a copy, so a snapshot taken mid-job keeps its size when the release is recorded later.
std::vector<Call> Calls() {
  std::lock_guard lock(gCallsMutex);
  return gCalls;
}

class StayAwakeTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // These globals outlive each test, so leftovers would break the exact call lists.
    gCalls.clear();
    gAnswer = 1;
    tavelune::platform::SetExecutionStateSetter(RecordCall);
    work.Write("smbc_info.json", testing_support::AccountMembers("101", "2", "p", "t").dump());
  }
  void TearDown() override {
    // A null setter brings back the platform's own request, so nothing after this test reaches
    // RecordCall.
    tavelune::platform::SetExecutionStateSetter(nullptr);
    FlowFixture::TearDown();
  }
  static Param Timed(const char* hour, const char* minute) {
    auto param = CrossParam();
    param[KEY_OPT1] = true;
    param[KEY_OPT2] = true;
    param[KEY_STR_HOUR] = std::string(hour);
    param[KEY_STR_MIN] = std::string(minute);
    return param;
  }
  TempWorkDir work;
};

TEST_F(StayAwakeTest, AsksWhileInScopeAndReleasesAfter) {
  const auto self = std::this_thread::get_id();
  {
    ScopedStayAwake awake;
    EXPECT_TRUE(awake.Active());
    EXPECT_EQ(Calls(), (std::vector<Call>{{kKeepAwake, self}}));
  }
  // Setting the continuous flag alone is the release: it clears the system-required state on the
  // calling thread.
  EXPECT_EQ(Calls(), (std::vector<Call>{{kKeepAwake, self}, {EXECUTION_STATE_CONTINUOUS, self}}));
}

TEST_F(StayAwakeTest, ARefusedRequestIsNotReleased) {
  gAnswer = 0;
  { EXPECT_FALSE(ScopedStayAwake().Active()); }
  // The temporary is already destroyed here, so a release would have shown up as a second call.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(StayAwakeTest, TheSystemsOwnRequest) {
  tavelune::platform::SetExecutionStateSetter(nullptr);
  ScopedStayAwake awake;
#ifdef _WIN32
  EXPECT_TRUE(awake.Active());
#else
  EXPECT_FALSE(awake.Active());  // nothing is asked of this system
#endif
}

TEST_F(StayAwakeTest, HeldWhileATimedOrderWaitsAndReleasedAtItsEnd) {
  std::vector<Call> atPreLogin;
  // One call recorded when the browser opens means the request was made and not yet released.
  site.onStep = [&](const std::string& step) {
    if (step == "open") atPreLogin = Calls();
  };
  Smbc_SetExeFlag(true);
  Smbc_Main(Timed("10", "2"));
  // Waits at most 2000 x 10 ms, about 20 s of real time, for the job to drop its flag.
  for (int i = 0; i < 2000 && Smbc_GetExeFlag(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(Smbc_GetExeFlag());
  Smbc_Shutdown();
  ASSERT_EQ(atPreLogin.size(), 1u);
  EXPECT_EQ(atPreLogin[0].flags, kKeepAwake);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].flags, EXECUTION_STATE_CONTINUOUS);
  // Windows keeps this state per thread, so a release from another thread would leave the PC held
  // awake.
  EXPECT_EQ(calls[1].thread, calls[0].thread);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(StayAwakeTest, ReleasedWhenTheTimedOrderStopsOnAnError) {
  site.chromeFails = true;
  Smbc_SetExeFlag(true);
  // Called directly, the job runs on the test's own thread, hence `self` in both calls.
  Smbc_ExeJob(Timed("9", "0"));
  const auto self = std::this_thread::get_id();
  EXPECT_EQ(Calls(), (std::vector<Call>{{kKeepAwake, self}, {EXECUTION_STATE_CONTINUOUS, self}}));
  EXPECT_THAT(log.Messages(), ::testing::Contains(::testing::HasSubstr("NG:Chromeを起動できない")));
}

TEST_F(StayAwakeTest, AnImmediateOrderDoesNotAsk) {
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(CrossParam());
  Smbc_SetExeFlag(true);
  // The hour and minute are filled in here too, yet this job must make no request.
  Smbc_ExeGenbikiJob(Timed("10", "2"));
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
