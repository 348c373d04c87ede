// The start holds when the site stumbles: timed cross orders in real
// Chromium against the practice site, with the product's 30 s implicit wait,
// each row a stumble at one page of the start path. Both legs are placed,
// the sell within seconds of the start, one line per repeat or renewal, no
// submit sent twice, nothing of the browser left.
#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "Invariants.h"
#include "e2e/PracticeFixture.h"
#include "engine/start/StartAhead.h"
#include "engine/start/StartModes.h"
#include "support/ChromeStartedAhead.h"
#include "support/SkippingClock.h"

namespace {

using namespace testing_support;
using namespace std::chrono;
using nlohmann::json;

const char* const kSessionEnded = "サイトのログイン状態が切れていたため、ログインし直します";
const char* const kErrorAnswer =
    "サイトがエラーまたは混雑の画面を返したため、同じ画面を開き直します";
const char* const kRenewedBeforeTheStart =
    "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します";
const char* const kSold = "OK:証券コード:7203を100株分、一般信用売りを完了しました";
const char* const kBought = "OK:証券コード:7203を100株分、制度信用買いが完了しました";

struct StumbleRow {
  std::string name;
  json faults;
  const char* line;  // the one line the stumble must bring
};

json Once(const char* path, json fault, int after = 0) {
  fault["times"] = 1;
  if (after > 0) fault["after"] = after;
  return json{{path, fault}};
}

// The pages of the start path that place nothing, with the request to
// /Order/ that comes before the buy's.
struct StartPage {
  const char* name;
  const char* path;
  int after;
};
const StartPage kStartPages[] = {
    {"search", "/Search/", 0},   {"stock", "/Stock/7203/", 0},
    {"sell_menu", "/Order/", 0}, {"sell_entry", "/Order/sell/", 0},
    {"buy_menu", "/Order/", 1},  {"buy_entry", "/Order/buy/", 0},
};

std::vector<StumbleRow> Rows() {
  std::vector<StumbleRow> rows;
  for (const StartPage& page : kStartPages) {
    const std::string name = page.name;
    rows.push_back({name + "__login_form", Once(page.path, {{"login_form", true}}, page.after),
                    kSessionEnded});
    rows.push_back({name + "__busy", Once(page.path, {{"busy", true}}, page.after), kErrorAnswer});
    rows.push_back(
        {name + "__busy_503", Once(page.path, {{"busy", 503}}, page.after), kErrorAnswer});
  }
  // A login elsewhere ends the session: at the start's first request, and
  // at the look a few seconds before it (the second /Top/: the first is the login's).
  rows.push_back(
      {"session_ended_at_the_search", Once("/Search/", {{"end_sessions", true}}), kSessionEnded});
  rows.push_back({"session_ended_before_the_check", Once("/Top/", {{"end_sessions", true}}, 1),
                  kRenewedBeforeTheStart});
  return rows;
}

class StartStumbles : public PracticeFixture, public ::testing::WithParamInterface<StumbleRow> {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    auto settings = ChromeTestSettings(milliseconds(30'000));
    tavelune::SetEngineSessionSettings(settings);
    tavelune::SetEngineClock(&skipping);
    chrome.emplace();
  }

  SkippingClock skipping{At(2024, 3, 5, 10, 0, 0)};
  std::optional<ChromeStartedAhead> chrome;
};

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_P(StartStumbles, BothLegsArePlacedSoonAfterTheStart) {
  // Ahead by too little for the walk ahead of the start after the pre-login,
  // so that each stumble meets the start's own path, yet with the login's
  // time to spare before the look. The wait up to the look is skipped; the
  // look and the start run in real time.
  const auto start = ceil<seconds>(skipping.Now() + tavelune::SESSION_CHECK_LEAD +
                                   tavelune::WARM_WALK_MIN_LEAD - 1s);
  skipping.SkipWaitsUntil(start - tavelune::SESSION_CHECK_LEAD);
  site.SetFaults(GetParam().faults);
  ::testing::internal::CaptureStderr();
  Smbc_ExeJob(TimedOrderParam("7203", "100", start));
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  const auto lines = log.Messages();
  SCOPED_TRACE(log.All());

  EXPECT_EQ(Count(lines, GetParam().line), 1);
  EXPECT_EQ(Count(lines, kSold), 1);
  EXPECT_EQ(Count(lines, kBought), 1);
  const json ledger = Orders();
  ASSERT_EQ(ledger.size(), 2u) << ledger.dump();

  // The site's clock is the machine's; the start on it:
  const auto startUs =
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() +
      duration_cast<microseconds>(skipping.ToMachine(start) - tavelune::SystemClock().Now())
          .count();
  const auto sellUs = ledger.at(0).at("time_us").get<long long>();
  EXPECT_EQ(ledger.at(0).at("kind"), "sell");
  EXPECT_LT(sellUs - startUs, 5'000'000) << "the sell came more than 5 s after the start";

  int submits = 0;
  for (const auto& request : site.Requests()) {
    const auto path = request.at("path").get<std::string>();
    submits += path.find("/submit/") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(submits, 2) << "a submit was sent twice";

  Smbc_Shutdown();
  ExpectNothingLeftAndNoSecret(stderrText + log.All());
}

INSTANTIATE_TEST_SUITE_P(Rows, StartStumbles, ::testing::ValuesIn(Rows()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
