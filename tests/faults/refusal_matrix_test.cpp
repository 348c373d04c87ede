// Refusals as the brokerage shows them, each cell a whole job in real
// Chromium: every way the practice site answers a refused order, for each leg
// of the cross order and both deliveries. Only the confirmation form again is
// a plain refusal; a page that shows no order number is never a placed order.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Invariants.h"
#include "SiteFaults.h"
#include "e2e/PracticeFixture.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using nlohmann::json;

enum class Flow { Cross, Genbiki, Genwatashi };

struct RefusedLeg {
  const char* name;
  Flow flow;
  const Leg* leg;
  const char* submitPath;
};

const RefusedLeg kRefusedLegs[] = {
    {"sell", Flow::Cross, &kSell, "/Order/sell/submit/"},
    {"buy", Flow::Cross, &kBuy, "/Order/buy/submit/"},
    {"genbiki", Flow::Genbiki, &kGenbiki, "/Delivery/genbiki/7203/submit/"},
    {"genwatashi", Flow::Genwatashi, &kGenwatashi, "/Delivery/genwatashi/7203/submit/"},
};

struct RefusalKind {
  const char* refusalPage;  // the practice state's refusal_page
  // The confirmation or the entry form again: the leg's failure line; else unknown.
  bool plainRefusal;
};

const RefusalKind kKinds[] = {
    {"confirmation", true}, {"frame_error", false}, {"entry", true},
    {"busy", false},        {"busy_503", false},
};

std::vector<const Leg*> LegsOf(Flow flow) {
  if (flow == Flow::Cross) return {&kSell, &kBuy};
  return {flow == Flow::Genbiki ? &kGenbiki : &kGenwatashi};
}

class RefusalFixture : public PracticeFixture {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    UseMatrixSessionSettings();
    ::testing::internal::CaptureStderr();
  }

  void Run(Flow flow) {
    const Param param = OrderParam("7203", "100");
    if (flow == Flow::Cross) Smbc_ExeJob(param);
    if (flow == Flow::Genbiki) Smbc_ExeGenbikiJob(param);
    if (flow == Flow::Genwatashi) Smbc_ExeGenwatashiJob(param);
  }

  bool Requested(const std::string& prefix) const {
    for (const auto& request : site.Requests())
      if (request.at("path").get<std::string>().rfind(prefix, 0) == 0) return true;
    return false;
  }

  // The invariants of every cell; returns the log's messages.
  std::vector<std::string> CheckInvariants(Flow flow) {
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    const auto lines = log.Messages();
    const json ledger = Orders();
    ExpectLedgerAndLinesAgree(LegsOf(flow), lines, ledger);
    // A job that went through keeps its login for the next, until the program ends.
    Smbc_Shutdown();
    ExpectNothingLeftAndNoSecret(stderrText + log.All());
    return lines;
  }
};

struct RefusalCell {
  RefusalKind kind;
  RefusedLeg refused;
  bool rough;  // the practice site's rough pages instead of calm ones
};

// Every kind for every leg on calm pages; on rough pages every kind for the
// buy, which follows a placed sell, and the plain refusal of each other leg.
std::vector<RefusalCell> RefusalCells() {
  std::vector<RefusalCell> cells;
  for (const RefusalKind& kind : kKinds)
    for (const RefusedLeg& refused : kRefusedLegs) cells.push_back({kind, refused, false});
  for (const RefusalKind& kind : kKinds)
    for (const RefusedLeg& refused : kRefusedLegs)
      if (refused.leg == &kBuy || kind.plainRefusal) cells.push_back({kind, refused, true});
  return cells;
}

class RefusalMatrix : public RefusalFixture, public ::testing::WithParamInterface<RefusalCell> {};

TEST_P(RefusalMatrix, ARefusedLegIsNeverPlacedAndNoBuyFollowsARefusedSell) {
  const auto& [kind, refused, rough] = GetParam();
  json state = E2EState();
  if (rough) state["page_behaviour"] = "rough";
  state["refusal_page"] = kind.refusalPage;
  // The sell loses the race: a rival takes the inventory at its confirmation.
  if (refused.leg == &kSell) state["rival_empties_inventory_at_confirm"] = true;
  site.SetState(state);
  if (refused.leg != &kSell)
    site.SetFaults({{refused.submitPath, {{"refuse", "取引時間外です。"}}}});

  Run(refused.flow);
  SCOPED_TRACE(log.All() + Orders().dump());
  const auto lines = CheckInvariants(refused.flow);

  const json ledger = Orders();
  EXPECT_EQ(LedgerCount(ledger, refused.leg->kind), 0);
  EXPECT_FALSE(Has(lines, refused.leg->completed));
  EXPECT_TRUE(Has(lines, kind.plainRefusal ? refused.leg->failed : refused.leg->unknown));
  if (refused.leg == &kSell) {
    EXPECT_FALSE(Requested("/Order/buy/")) << "a buy page after a refused sell";
    EXPECT_EQ(LastStepLine(lines), kBuy.failed);
  }
  if (refused.leg == &kBuy) {
    EXPECT_TRUE(Has(lines, kSell.completed));
    EXPECT_EQ(LedgerCount(ledger, "sell"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusalMatrix, ::testing::ValuesIn(RefusalCells()),
                         [](const auto& row) {
                           return std::string(row.param.kind.refusalPage) + "__" +
                                  row.param.refused.name + (row.param.rough ? "__rough" : "");
                         });

// A double-submit guard swaps the submit for 「送信中…」 and posts a moment
// later: every order goes through and is said to.
class GuardedSubmit : public RefusalFixture, public ::testing::WithParamInterface<Flow> {};

TEST_P(GuardedSubmit, EveryOrderPostedLaterIsReportedAsPlaced) {
  json state = E2EState();
  state["submit_guard"] = true;
  site.SetState(state);
  Run(GetParam());
  SCOPED_TRACE(log.All() + Orders().dump());
  const auto lines = CheckInvariants(GetParam());
  for (const Leg* leg : LegsOf(GetParam())) {
    EXPECT_TRUE(Has(lines, leg->completed)) << leg->kind;
    EXPECT_EQ(LedgerCount(Orders(), leg->kind), 1) << leg->kind;
  }
}

INSTANTIATE_TEST_SUITE_P(, GuardedSubmit,
                         ::testing::Values(Flow::Cross, Flow::Genbiki, Flow::Genwatashi),
                         [](const auto& row) {
                           return std::string(row.param == Flow::Cross     ? "cross"
                                              : row.param == Flow::Genbiki ? "genbiki"
                                                                           : "genwatashi");
                         });

// A wrong trading password, and the site's answer to each submit shown as a
// page of its own frame (no confirmation form, no order number): nothing is
// placed, nothing is said to be, and no buy page is asked for.
TEST_F(RefusalFixture, RefusalInTheSitesFrameIsNoOrderAndStopsTheCrossOrder) {
  WriteAccountFile(E2EState(), "wrong-trading-password");
  const json omitForm = {{"omit", {"toriPasswd", "orderSubmit"}}};
  site.SetFaults({{"/Order/sell/submit/", omitForm}, {"/Order/buy/submit/", omitForm}});
  Run(Flow::Cross);
  SCOPED_TRACE(log.All());
  const auto lines = CheckInvariants(Flow::Cross);
  EXPECT_EQ(Orders(), json::array());
  for (const auto& line : lines) EXPECT_NE(line.rfind("OK:証券コード", 0), 0u) << line;
  EXPECT_TRUE(Has(lines, kSell.unknown));
  EXPECT_FALSE(Requested("/Order/buy/"));
}

}  // namespace
