// The fault and refusal matrices of a timed cross order whose entry forms
// were prepared ahead: each cell a whole job in real Chromium, with the
// faults set once the forms are ready, so that they meet only the requests
// from the look before the start on. The wait for the start is skipped; the
// pages take their real time. The same invariants hold as on the usual path.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Invariants.h"
#include "SiteFaults.h"
#include "e2e/PracticeFixture.h"
#include "practice/ReceiptWordings.h"
#include "site/PageModel.h"
#include "support/PreparedStart.h"
#include "support/SkippingClock.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using nlohmann::json;
namespace loc = tavelune::locators;

const char* const kFellBack = "準備した注文画面が使えなかったため、通常の手順で注文します";
const char* const kRenewedLine =
    "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します";
const char* const kUnansweredLine =
    "開始時間前のログイン状態の確認にサイトが応答しなかったため、このまま開始時間を待ちます";

class PreparedStartFixture : public PracticeFixture {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    UseMatrixSessionSettings();
    tavelune::SetEngineClock(&skipping);
    ::testing::internal::CaptureStderr();
    capturing_ = true;
  }
  // A cell that stopped early still gives the capture up for the next.
  void TearDown() override {
    if (capturing_) ::testing::internal::GetCapturedStderr();
    PracticeFixture::TearDown();
  }

  // Runs a timed cross order to its end. Once its forms are prepared,
  // `atPrepared` is given the number of requests the site has seen so far,
  // and the wait for the start is skipped. Returns whether they were.
  bool RunPrepared(const std::function<void(size_t requestsBefore)>& atPrepared) {
    // Inside the minute of the pre-login, with time for the walk.
    const auto start = std::chrono::ceil<std::chrono::seconds>(skipping.Now() + 58s);
    return RunSkippingOncePrepared(
        skipping, log, start, [&] { Smbc_ExeJob(TimedOrderParam("7203", "100", start)); },
        [&] { atPrepared(site.Requests().size()); });
  }

  // "METHOD path" of the site's requests after the first `skipped`.
  std::vector<std::string> RequestsAfter(size_t skipped) const {
    std::vector<std::string> requests;
    const json all = site.Requests();
    for (size_t i = skipped; i < all.size(); ++i)
      requests.push_back(all[i].at("method").get<std::string>() + " " +
                         all[i].at("path").get<std::string>());
    return requests;
  }

  // The invariants of every cell, after the job; returns the log's messages.
  std::vector<std::string> CheckInvariants(size_t requestsBefore) {
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    capturing_ = false;
    const auto lines = log.Messages();
    ExpectLedgerAndLinesAgree({&kSell, &kBuy}, lines, Orders());
    // Once an order's submit went out, its confirmation is never asked for
    // again: a fallback never redoes an order that may be placed. (Chrome
    // itself may send a submit again whose kept-alive connection closed
    // unanswered; the site's one-time token refuses that copy.)
    const auto after = RequestsAfter(requestsBefore);
    std::string sent;
    for (const auto& request : after) sent += request + "\n";
    for (const std::string leg : {"sell", "buy"}) {
      const auto submit = std::find(after.begin(), after.end(), "POST /Order/" + leg + "/submit/");
      EXPECT_EQ(std::find(submit, after.end(), "POST /Order/" + leg + "/confirm/"), after.end())
          << leg << " confirmed again after its submit, in\n"
          << sent;
    }
    EXPECT_LE(std::count(lines.begin(), lines.end(), kFellBack), 1);
    Smbc_Shutdown();
    ExpectNothingLeftAndNoSecret(stderrText + log.All());
    return lines;
  }

  SkippingClock skipping{At(2024, 3, 5, 10, 0, 0)};

 private:
  bool capturing_ = false;
};

// A request of the prepared start, counted from the moment the forms are
// ready: the look before the start asks for the stock page, the start
// reloads it, then the sell's and the buy's prepared forms are posted.
struct PreparedStep {
  const char* name;
  FaultedRequest request;
  const Leg* submitted;  // the order that this request submits, if any
  bool orderWhole;       // a fault here leaves the cross order to go through
  // The faults here that give the prepared forms up (the page answered is not
  // the one the prepared path needs, and the usual path may do better). An
  // error answer of the stock page is met by opening it again, on either path.
  std::vector<Fault> fallBackOn;
};

const PreparedStep kWholeOrder{"order", {"/"}, nullptr, true, {}};
const PreparedStep kSessionCheck{
    "session_check", {"/Stock/7203/", 0, nullptr, 1}, nullptr, true, {}};
const PreparedStep kStockReload{
    "stock_reload", {"/Stock/7203/", 1, loc::kInventorySpan.key}, nullptr, false, {Fault::Missing}};
// The confirmation without its password field is no confirmation; one
// without its submit is, and its order fails there.
const PreparedStep kSellConfirm{"sell_confirm",
                                {"/Order/sell/confirm/", 0, loc::kTradingPasswordField.key},
                                nullptr,
                                false,
                                {Fault::Missing, Fault::Status500, Fault::Drop}};
const PreparedStep kSellSubmit{
    "sell_submit", {"/Order/sell/submit/", 0, practice::kOrderNumberKey}, &kSell, false, {}};
const PreparedStep kBuyConfirm{"buy_confirm",
                               {"/Order/buy/confirm/", 0, loc::kOrderSubmit.key},
                               nullptr,
                               false,
                               {Fault::Status500, Fault::Drop}};
const PreparedStep kBuySubmit{
    "buy_submit", {"/Order/buy/submit/", 0, practice::kOrderNumberKey}, &kBuy, false, {}};

struct PreparedCell {
  const PreparedStep* step;
  Fault fault;
  bool rough = false;  // the practice site's rough pages instead of calm ones
  // A page-load timeout longer than the look before the start may take, so
  // that only the look's own bound ends its slow page.
  bool longLoads = false;
};

std::vector<PreparedCell> PreparedCells() {
  std::vector<PreparedCell> cells;
  for (Fault fault : {Fault::Status500, Fault::Drop, Fault::Slow})
    cells.push_back({&kSessionCheck, fault});
  cells.push_back({&kSessionCheck, Fault::Slow, false, true});
  for (const PreparedStep* step :
       {&kStockReload, &kSellConfirm, &kSellSubmit, &kBuyConfirm, &kBuySubmit}) {
    for (Fault fault : {Fault::Missing, Fault::Status500, Fault::Drop, Fault::Slow})
      cells.push_back({step, fault});
    if (step->submitted)
      for (Fault fault : {Fault::AcceptThenDrop, Fault::AcceptThen500})
        cells.push_back({step, fault});
  }
  cells.push_back({&kStockReload, Fault::ChromeKilled});
  cells.push_back({&kSellConfirm, Fault::DriverKilled});
  cells.push_back({&kSellSubmit, Fault::ChromeKilled});
  cells.push_back({&kBuySubmit, Fault::DriverKilled});
  // On rough pages: the whole order, an error where the forms are given up,
  // and each order's answer lost after the site took it.
  cells.push_back({&kWholeOrder, Fault::None, true});
  for (const PreparedStep* step : {&kStockReload, &kSellConfirm, &kBuyConfirm})
    cells.push_back({step, Fault::Status500, true});
  for (const PreparedStep* step : {&kSellSubmit, &kBuySubmit})
    cells.push_back({step, Fault::AcceptThenDrop, true});
  return cells;
}

class PreparedFaultMatrix : public PreparedStartFixture,
                            public ::testing::WithParamInterface<PreparedCell> {};

TEST_P(PreparedFaultMatrix, InvariantsHold) {
  const PreparedCell& cell = GetParam();
  const PreparedStep& step = *cell.step;
  if (cell.longLoads) UseMatrixSessionSettings(12s);
  if (cell.rough) {
    json state = E2EState();
    state["page_behaviour"] = "rough";
    site.SetState(state);
  }
  std::optional<Killer> killer;
  size_t requestsBefore = 0;
  const bool prepared = RunPrepared([&](size_t before) {
    requestsBefore = before;
    site.SetFaults(SiteFault(step.request, cell.fault));
    killer.emplace(site, step.request, cell.fault, before);
  });
  if (killer) killer->Join();
  // Waits for requests the site still holds (a slow page) to be answered.
  site.Stop();
  SCOPED_TRACE(log.All() + Orders().dump());
  ASSERT_TRUE(prepared);
  if (IsKill(cell.fault)) {
    EXPECT_TRUE(killer->Killed()) << "the step was never reached";
  }
  const auto lines = CheckInvariants(requestsBefore);
  const json ledger = Orders();

  std::vector<std::string> failures;
  for (const auto& line : lines)
    if (IsFailureLine(line)) failures.push_back(line);
  const bool whole = cell.fault == Fault::None || step.orderWhole;
  // A later command's wait may see a slow page arrive after all.
  if (whole || (cell.fault == Fault::Slow && failures.empty())) {
    for (const Leg* leg : {&kSell, &kBuy}) {
      EXPECT_TRUE(Has(lines, leg->completed)) << leg->kind;
      EXPECT_EQ(LedgerCount(ledger, leg->kind), 1) << leg->kind;
    }
    if (cell.fault == Fault::None) {
      EXPECT_FALSE(Has(lines, kFellBack));
    }
    if (&step == &kSessionCheck && cell.fault != Fault::Drop) {
      // A look the site answers with an error page finds the session lost; one
      // it is only slow to answer keeps it, and no login is sent again. (A
      // dropped connection may be Chrome's to retry by itself.)
      const bool slow = cell.fault == Fault::Slow;
      EXPECT_EQ(Has(lines, kRenewedLine), !slow);
      EXPECT_EQ(Has(lines, kUnansweredLine), slow);
      const auto after = RequestsAfter(requestsBefore);
      const bool loggedInAgain = std::any_of(after.begin(), after.end(), [](const auto& request) {
        return request.rfind("POST /Login/", 0) == 0;
      });
      EXPECT_EQ(loggedInAgain, !slow);
    }
    return;
  }
  if (step.submitted) {
    EXPECT_TRUE(Has(lines, step.submitted->unknown));
    EXPECT_FALSE(Has(lines, kFellBack)) << "an order's submit is never part of the fallback";
  }
  const bool answered =
      cell.fault == Fault::Missing || cell.fault == Fault::Status500 || cell.fault == Fault::Drop;
  if (answered) {
    const auto& on = step.fallBackOn;
    EXPECT_EQ(Has(lines, kFellBack), std::find(on.begin(), on.end(), cell.fault) != on.end());
  }
  // One failure line for the failing step; after a sell that is not placed,
  // the buy's own line follows it, last.
  const bool sellAttempted = Has(lines, kSell.failed) || Has(lines, kSell.unknown);
  EXPECT_EQ(failures.size(), sellAttempted ? 2u : 1u);
  if (sellAttempted && !failures.empty()) {
    EXPECT_EQ(failures.back(), kBuy.failed);
    EXPECT_EQ(LastStepLine(lines), kBuy.failed);
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, PreparedFaultMatrix, ::testing::ValuesIn(PreparedCells()),
                         [](const auto& row) {
                           return std::string(row.param.step->name) + "__" +
                                  FaultName(row.param.fault) + (row.param.rough ? "__rough" : "") +
                                  (row.param.longLoads ? "__long_loads" : "");
                         });

// A refused leg of a prepared order: the site's answer to its submit, in
// each way the practice site can show it. Only the confirmation or entry form
// again is a plain refusal; a page without an order number is never a placed order.
struct PreparedRefusal {
  const char* refusalPage;  // the practice state's refusal_page
  bool plainRefusal;        // the form again: the leg's failure line; else unknown
  const Leg* leg;
};

const PreparedRefusal kPreparedRefusals[] = {
    {"confirmation", true, &kSell}, {"frame_error", false, &kSell}, {"busy_503", false, &kSell},
    {"confirmation", true, &kBuy},  {"frame_error", false, &kBuy},  {"entry", true, &kBuy},
    {"busy", false, &kBuy},         {"busy_503", false, &kBuy},
};

class PreparedRefusalMatrix : public PreparedStartFixture,
                              public ::testing::WithParamInterface<PreparedRefusal> {};

TEST_P(PreparedRefusalMatrix, ARefusedLegIsNeverPlacedAndNoBuyFollowsARefusedSell) {
  const PreparedRefusal& refusal = GetParam();
  json state = E2EState();
  state["refusal_page"] = refusal.refusalPage;
  // The sell loses the race: a rival takes the inventory at its confirmation.
  if (refusal.leg == &kSell) state["rival_empties_inventory_at_confirm"] = true;
  site.SetState(state);
  size_t requestsBefore = 0;
  const bool prepared = RunPrepared([&](size_t before) {
    requestsBefore = before;
    if (refusal.leg == &kBuy)
      site.SetFaults({{"/Order/buy/submit/", {{"refuse", "取引時間外です。"}}}});
  });
  SCOPED_TRACE(log.All() + Orders().dump());
  ASSERT_TRUE(prepared);
  const auto lines = CheckInvariants(requestsBefore);

  const json ledger = Orders();
  const Leg& leg = *refusal.leg;
  EXPECT_EQ(LedgerCount(ledger, leg.kind), 0);
  EXPECT_FALSE(Has(lines, leg.completed));
  EXPECT_TRUE(Has(lines, refusal.plainRefusal ? leg.failed : leg.unknown));
  EXPECT_FALSE(Has(lines, kFellBack)) << "a refusal is the order's answer, not a form to redo";
  if (refusal.leg == &kSell) {
    for (const auto& request : RequestsAfter(requestsBefore))
      EXPECT_EQ(request.find("/Order/buy/"), std::string::npos) << "a buy after a refused sell";
    EXPECT_EQ(LastStepLine(lines), kBuy.failed);
  } else {
    EXPECT_TRUE(Has(lines, kSell.completed));
    EXPECT_EQ(LedgerCount(ledger, "sell"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreparedRefusalMatrix, ::testing::ValuesIn(kPreparedRefusals),
                         [](const auto& row) {
                           return std::string(row.param.refusalPage) + "__" + row.param.leg->kind;
                         });

}  // namespace
