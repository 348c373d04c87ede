// Timed cross orders in a Chrome window on a desktop with a window manager,
// as users run the program: the window stands on the screen under the real
// pointer, with the automation infobar and the focus a headless Chrome never
// has. The Chrome of the start is a new one, opened by the login again that
// a failed earlier step asks for.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PracticeFixture.h"
#include "engine/start/StartModes.h"
#include "support/HeadedDisplay.h"

namespace {

using namespace testing_support;
using nlohmann::json;

struct HeadedCase {
  const char* name;
  const char* behaviour;  // the practice site's page_behaviour
  bool movingPointer;
};

class HeadedTimedOrder : public PracticeFixture, public ::testing::WithParamInterface<HeadedCase> {
 protected:
  void SetUp() override {
    display_ = std::make_unique<HeadedDisplay>(work.Path());
    if (!display_->Ready()) GTEST_SKIP() << display_->WhyNot();
    PracticeFixture::SetUp();
    tavelune::SetEngineSessionSettings(HeadedChromeTestSettings());
  }
  void TearDown() override {
    if (display_->Ready()) PracticeFixture::TearDown();
  }
  std::unique_ptr<HeadedDisplay> display_;
};

TEST_P(HeadedTimedOrder, PlacesBothLegsInTheChromeThatTheStartOpened) {
  using namespace std::chrono;
  json state = E2EState();
  state["page_behaviour"] = GetParam().behaviour;
  site.SetState(state);
  // The pre-login fails: the start logs in afresh in a Chrome of its own,
  // which is the new session the failure asks for.
  site.SetFaults({{"/Login/0/login/ipan_web/exec/", {{"status", 500}, {"times", 1}}}});
  PointerHand hand(GetParam().movingPointer);

  const auto start = ceil<seconds>(clock.Now() + 2s);
  ::testing::internal::CaptureStderr();
  Smbc_ExeJob(TimedOrderParam("7203", "1000", start));
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  SCOPED_TRACE(stderrText);

  // The login at the start may meet a page still moving and be tried again;
  // whatever came before, the start's own Chrome looks the stock up and
  // places both legs, and nothing fails after the inventory is read.
  const auto lines = log.Messages();
  const auto startAt = std::find(lines.begin(), lines.end(), "開始時間になりました");
  ASSERT_NE(startAt, lines.end());
  EXPECT_EQ(std::count(startAt, lines.end(), "OK:SMBC日興証券へログイン成功"), 1)
      << "the start logs in once; the inventory's step does not log in again";
  const auto inventoryAt = std::find(startAt, lines.end(), "証券コード:7203, 在庫:1200株");
  ASSERT_NE(inventoryAt, lines.end());
  EXPECT_THAT(std::vector<std::string>(inventoryAt + 1, lines.end()),
              ::testing::ElementsAre("OK:証券コード:7203を1000株分、一般信用売りを完了しました",
                                     "OK:証券コード:7203を1000株分、制度信用買いが完了しました"));
  const json orders = Orders();
  ASSERT_EQ(orders.size(), 2u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), "sell");
  EXPECT_EQ(orders[1].at("kind"), "buy");
  if (hand.Available()) {
    EXPECT_GT(hand.Moves(), 0) << "the pointer never stood over Chrome";
  }
}

INSTANTIATE_TEST_SUITE_P(, HeadedTimedOrder,
                         ::testing::Values(HeadedCase{"CalmParkedPointer", "calm", false},
                                           HeadedCase{"RoughParkedPointer", "rough", false},
                                           HeadedCase{"RoughMovingPointer", "rough", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
