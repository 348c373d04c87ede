// The fault matrix: every page step of the cross order and of both deliveries
// under every fault the practice site can set (and ChromeDriver or Chrome
// killed at a few steps), each cell a whole job in real Chromium. The ledger
// is the judge; every cell holds the same invariants.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BrowserProcesses.h"
#include "Invariants.h"
#include "SiteFaults.h"
#include "e2e/PracticeFixture.h"
#include "engine/start/StartModes.h"
#include "site/PageModel.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using nlohmann::json;
namespace loc = tavelune::locators;

enum class Flow { Cross, Genbiki, Genwatashi };

// One page request of a flow.
struct Step {
  const char* name;
  Flow flow;
  const char* path;
  int after;             // requests to the path that come before this step's
  const char* omit;      // the element the flow needs on this page; null: none of its own
  const Leg* submitted;  // the order that this request submits, if any
  bool loginSubmit;
};

const Step kSteps[] = {
    {"login_page", Flow::Cross, loc::kLoginPath, 0, loc::kBranchField.key, nullptr, false},
    {"login_submit", Flow::Cross, "/Login/0/login/ipan_web/exec/", 0, nullptr, nullptr, true},
    {"top", Flow::Cross, "/Top/", 0, loc::kSearchInput.key, nullptr, false},
    {"search", Flow::Cross, "/Search/", 0, loc::kSearchResultLink.key, nullptr, false},
    {"stock", Flow::Cross, "/Stock/7203/", 0, loc::kInventorySpan.key, nullptr, false},
    {"sell_menu", Flow::Cross, "/Order/", 0, loc::kNewSellLink.key, nullptr, false},
    {"sell_entry", Flow::Cross, "/Order/sell/", 0, loc::kQuantityField.key, nullptr, false},
    {"sell_confirm", Flow::Cross, "/Order/sell/confirm/", 0, loc::kTradingPasswordField.key,
     nullptr, false},
    {"sell_submit", Flow::Cross, "/Order/sell/submit/", 0, loc::kOrderMenuLink.key, &kSell, false},
    {"buy_menu", Flow::Cross, "/Order/", 1, loc::kNewBuyLink.key, nullptr, false},
    {"buy_entry", Flow::Cross, "/Order/buy/", 0, loc::kBuyStockCodeField.key, nullptr, false},
    {"buy_confirm", Flow::Cross, "/Order/buy/confirm/", 0, loc::kOrderSubmit.key, nullptr, false},
    {"buy_submit", Flow::Cross, "/Order/buy/submit/", 0, loc::kOrderMenuLink.key, &kBuy, false},
    {"genbiki_stock", Flow::Genbiki, "/Stock/7203/", 0, loc::kGenbikiPositionStep.key, nullptr,
     false},
    {"genbiki_entry", Flow::Genbiki, "/Delivery/genbiki/7203/", 0, loc::kMaxButton.key, nullptr,
     false},
    {"genbiki_confirm", Flow::Genbiki, "/Delivery/genbiki/7203/confirm/", 0,
     loc::kTradingPasswordField.key, nullptr, false},
    {"genbiki_submit", Flow::Genbiki, "/Delivery/genbiki/7203/submit/", 0, loc::kOrderMenuLink.key,
     &kGenbiki, false},
    {"genwatashi_stock", Flow::Genwatashi, "/Stock/7203/", 0, loc::kGenwatashiPositionStep.key,
     nullptr, false},
    {"genwatashi_entry", Flow::Genwatashi, "/Delivery/genwatashi/7203/", 0, loc::kMaxButton.key,
     nullptr, false},
    {"genwatashi_confirm", Flow::Genwatashi, "/Delivery/genwatashi/7203/confirm/", 0,
     loc::kTradingPasswordField.key, nullptr, false},
    {"genwatashi_submit", Flow::Genwatashi, "/Delivery/genwatashi/7203/submit/", 0,
     loc::kOrderMenuLink.key, &kGenwatashi, false},
};

FaultedRequest RequestOf(const Step& step) { return {step.path, step.after, step.omit}; }

struct Cell {
  const Step* step;
  Fault fault;
  bool rough = false;  // the practice site's rough pages instead of calm ones
};

// Where the browser is killed: one step of each kind of page, in each flow.
bool KilledHere(const Step& step, Fault fault) {
  const std::string name = step.name;
  if (fault == Fault::DriverKilled)
    return name == "stock" || name == "sell_entry" || name == "buy_confirm" ||
           name == "genwatashi_entry";
  return name == "login_submit" || name == "sell_submit" || name == "buy_entry" ||
         name == "genbiki_submit";
}

std::vector<Cell> AllCells() {
  std::vector<Cell> cells;
  for (const Step& step : kSteps) {
    if (step.omit) cells.push_back({&step, Fault::Missing});
    for (Fault fault : {Fault::Status500, Fault::Drop, Fault::Slow})
      cells.push_back({&step, fault});
    if (step.submitted || step.loginSubmit)
      for (Fault fault : {Fault::AcceptThenDrop, Fault::AcceptThen500})
        cells.push_back({&step, fault});
    for (Fault fault : {Fault::DriverKilled, Fault::ChromeKilled})
      if (KilledHere(step, fault)) cells.push_back({&step, fault});
  }
  // On rough pages, every step of the cross order answered with an error,
  // each entry form and confirmation without its element, each order's answer
  // lost after the site took it, and one page of each delivery: the faults
  // that meet a moving page in every way the flows judge a page.
  for (const Step& step : kSteps) {
    const std::string name = step.name;
    if (step.flow == Flow::Cross) cells.push_back({&step, Fault::Status500, true});
    if (name == "sell_entry" || name == "sell_confirm" || name == "buy_entry" ||
        name == "buy_confirm" || name == "genbiki_entry")
      cells.push_back({&step, Fault::Missing, true});
    if (name == "sell_submit" || name == "buy_submit" || name == "genwatashi_submit")
      cells.push_back({&step, Fault::AcceptThenDrop, true});
  }
  return cells;
}

class FaultMatrix : public PracticeFixture, public ::testing::WithParamInterface<Cell> {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    UseMatrixSessionSettings();
  }

  void RunFlow(Flow flow) {
    const Param param = OrderParam("7203", "100");
    if (flow == Flow::Cross) Smbc_ExeJob(param);
    if (flow == Flow::Genbiki) Smbc_ExeGenbikiJob(param);
    if (flow == Flow::Genwatashi) Smbc_ExeGenwatashiJob(param);
  }
};

TEST_P(FaultMatrix, InvariantsHold) {
  const Cell& cell = GetParam();
  const Flow flow = cell.step->flow;
  if (cell.rough) {
    json state = E2EState();
    state["page_behaviour"] = "rough";
    site.SetState(state);
  }
  site.SetFaults(SiteFault(RequestOf(*cell.step), cell.fault));
  ::testing::internal::CaptureStderr();
  {
    Killer killer(site, RequestOf(*cell.step), cell.fault);
    RunFlow(flow);
    killer.Join();
    if (cell.fault == Fault::DriverKilled || cell.fault == Fault::ChromeKilled) {
      EXPECT_TRUE(killer.Killed()) << "the step was never reached";
    }
  }
  // Waits for requests the site still holds (a slow page) to be answered.
  site.Stop();
  const std::string stderrText = ::testing::internal::GetCapturedStderr();

  const auto lines = log.Messages();
  const json ledger = Orders();
  SCOPED_TRACE(log.All() + ledger.dump());
  const std::vector<const Leg*> legs = flow == Flow::Cross ? std::vector<const Leg*>{&kSell, &kBuy}
                                       : flow == Flow::Genbiki
                                           ? std::vector<const Leg*>{&kGenbiki}
                                           : std::vector<const Leg*>{&kGenwatashi};

  ExpectLedgerAndLinesAgree(legs, lines, ledger);

  std::vector<std::string> failures;
  for (const auto& line : lines)
    if (IsFailureLine(line)) failures.push_back(line);
  // Every command waits up to the page-load timeout for a page still loading,
  // so on a busy machine a later command's wait can see the slow page arrive
  // and the flow go on to the end; then every leg is placed once and said to be.
  const bool outlasted = cell.fault == Fault::Slow && failures.empty();
  if (outlasted) {
    for (const Leg* leg : legs) {
      EXPECT_TRUE(Has(lines, leg->completed)) << leg->kind;
      EXPECT_EQ(LedgerCount(ledger, leg->kind), 1) << leg->kind;
    }
    // A job that went through keeps its login for the next, until the program ends.
    Smbc_Shutdown();
  } else {
    if (cell.step->submitted) {
      EXPECT_TRUE(Has(lines, cell.step->submitted->unknown));
    }
    // Exactly one failure line for the failing step; after a sell that is not
    // placed, the buy's own line follows it, last.
    const bool sellAttempted =
        flow == Flow::Cross && (Has(lines, kSell.failed) || Has(lines, kSell.unknown));
    EXPECT_EQ(failures.size(), sellAttempted ? 2u : 1u);
    if (sellAttempted && !failures.empty()) {
      EXPECT_EQ(failures.back(), kBuy.failed);
      EXPECT_EQ(LastStepLine(lines), kBuy.failed);
    }
  }

  ExpectNothingLeftAndNoSecret(stderrText + log.All());
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
  return std::string(info.param.step->name) + "__" + FaultName(info.param.fault) +
         (info.param.rough ? "__rough" : "");
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrix, ::testing::ValuesIn(AllCells()), CellName);

// Chrome or ChromeDriver dying between the pre-login and the start: the start
// still places both orders, on a session renewed before it.
class DeathDuringTheWait : public PracticeFixture, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    UseMatrixSessionSettings();
  }
};

TEST_P(DeathDuringTheWait, RenewsTheSessionAndPlacesTheOrdersAtTheStart) {
  using namespace std::chrono;
  // Long enough ahead for a Chrome start before the session check, and for another after it.
  const auto start = ceil<seconds>(clock.Now() + tavelune::SESSION_CHECK_LEAD + 12s);
  auto param = TimedOrderParam("7203", "100", start);

  std::atomic<bool> killed{false};
  std::atomic<bool> stop{false};
  std::thread killer([&] {
    while (!stop && !Smbc_GetLoginFlag()) std::this_thread::sleep_for(5ms);
    if (stop) return;
    killed = GetParam() == Fault::DriverKilled ? KillOwnChromeDriver() : KillOwnChrome();
  });
  Smbc_ExeJob(param);
  stop = true;
  killer.join();
  ASSERT_TRUE(killed);

  // The PC clock's check runs beside the wait; here no time server answers.
  const std::string unknownOffset = "時刻サーバーに接続できないため、PCの時計のずれは不明です";
  EXPECT_THAT(
      log.MessagesExcept(unknownOffset),
      ::testing::ElementsAre(
          "口座情報を読み込み完了", "開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功",
          "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します",
          "OK:SMBC日興証券へログイン成功", "開始時間になりました", "証券コード:7203, 在庫:1200株",
          kSell.completed, kBuy.completed));
  const json ledger = Orders();
  EXPECT_EQ(LedgerCount(ledger, "sell"), 1);
  EXPECT_EQ(LedgerCount(ledger, "buy"), 1);
}

INSTANTIATE_TEST_SUITE_P(, DeathDuringTheWait,
                         ::testing::Values(Fault::DriverKilled, Fault::ChromeKilled),
                         [](const auto& row) { return std::string(FaultName(row.param)); });

}  // namespace
