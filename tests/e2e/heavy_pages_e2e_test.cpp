// Pages as heavy as a brokerage's (style sheets, scripts and images that take
// up to 1.6 s, a script that changes the page once it has loaded): each page
// is read once it is parsed, each form sent once its page has loaded, and
// every order is placed once and said to be.
#include <gmock/gmock.h>

#include <string>

#include "PracticeFixture.h"

namespace {

using namespace testing_support;
using nlohmann::json;
using ::testing::ElementsAre;

class HeavyPagesE2E : public PracticeFixture {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    json state = E2EState();
    state["page_weight"] = "heavy";
    site.SetState(state);
  }
};

TEST_F(HeavyPagesE2E, ACrossOrderPlacesBothLegsOnce) {
  Smbc_ExeJob(OrderParam("7203", "1000"));
  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                          "証券コード:7203, 在庫:1200株",
                          "OK:証券コード:7203を1000株分、一般信用売りを完了しました",
                          "OK:証券コード:7203を1000株分、制度信用買いが完了しました"));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 2u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), "sell");
  EXPECT_EQ(orders[1].at("kind"), "buy");
}

TEST_F(HeavyPagesE2E, ADeliveryIsPlacedOnce) {
  Smbc_ExeGenbikiJob(OrderParam("7203", "300"));
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                                          "OK:証券コード:7203を300株分、現引注文を完了しました"));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 1u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), "genbiki");
}

}  // namespace
