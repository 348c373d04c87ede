// A placed sell is never left alone without a word, and a buy whose pages
// place nothing is tried again until it stands: real Chromium against the
// practice site, the ledger the judge.
#include <gmock/gmock.h>

#include <algorithm>

#include "e2e/PracticeFixture.h"
#include "engine/session/JobStatus.h"

namespace {

using namespace testing_support;
using ::testing::Contains;

const char* const kSold = "OK:証券コード:7203を100株分、一般信用売りを完了しました";
const char* const kBought = "OK:証券コード:7203を100株分、制度信用買いが完了しました";

using LoneLegE2E = PracticeFixture;

int Kind(const nlohmann::json& orders, const char* kind) {
  return static_cast<int>(std::count_if(
      orders.begin(), orders.end(), [&](const auto& order) { return order.at("kind") == kind; }));
}

// The site answers the buy's confirmation with an error twice, then serves
// it: a person would press again, and so does the engine, from the stock page.
TEST_F(LoneLegE2E, ABuyConfirmationAnsweredWithAnErrorIsTriedAgainAndTheBuyIsPlacedOnce) {
  site.SetFaults(nlohmann::json::parse(R"({"/Order/buy/confirm/": {"status": 503, "times": 2}})"));
  Smbc_ExeJob(OrderParam("7203", "100"));
  SCOPED_TRACE(log.All());
  const auto lines = log.Messages();
  EXPECT_THAT(lines, Contains(kSold));
  EXPECT_EQ(lines.back(), kBought);
  const auto orders = Orders();
  EXPECT_EQ(Kind(orders, "sell"), 1);
  EXPECT_EQ(Kind(orders, "buy"), 1);
}

// The stock page busy for its first loads: the inventory is read on a later one.
TEST_F(LoneLegE2E, ABusyStockPageIsAskedForAgainAndBothLegsArePlaced) {
  site.SetFaults(nlohmann::json::parse(R"({"/Stock/7203/": {"busy": 503, "times": 3}})"));
  Smbc_ExeJob(OrderParam("7203", "100"));
  SCOPED_TRACE(log.All());
  EXPECT_EQ(log.Messages().back(), kBought);
  EXPECT_EQ(Orders().size(), 2u);
}

TEST_F(LoneLegE2E, ABuyTheSiteRefusesForGoodEndsWithTheLoneSellSaidAndHeldInTheStatus) {
  site.SetFaults(
      nlohmann::json::parse(R"({"/Order/buy/submit/": {"refuse": "取引時間外です。"}})"));
  Smbc_ExeJob(OrderParam("7203", "100"));
  SCOPED_TRACE(log.All());
  const auto lines = log.Messages();
  EXPECT_THAT(lines, Contains(kSold));
  EXPECT_THAT(lines, ::testing::Not(Contains(kBought)));
  EXPECT_EQ(lines.back(),
            "【重要】証券コード:7203の一般信用売り100株だけが発注され、制度信用買いは発注されて"
            "いません。サイトで買いを発注するか売りを取り消してください");
  EXPECT_EQ(tavelune::CurrentJobStatus().phase, tavelune::JobPhase::OneLegOnly);
  const auto orders = Orders();
  EXPECT_EQ(Kind(orders, "sell"), 1);
  EXPECT_EQ(Kind(orders, "buy"), 0);
}

}  // namespace
