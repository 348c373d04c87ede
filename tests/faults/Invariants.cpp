#include "Invariants.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "BrowserProcesses.h"
#include "e2e/PracticeFixture.h"

namespace testing_support {

const Leg kSell{
    "sell", "OK:証券コード:7203を100株分、一般信用売りを完了しました",
    "NG:一般信用売りの処理に失敗",
    "NG:一般信用売りの注文結果を確認できませんでした。サイトの注文照会で確認してください"};
const Leg kBuy{
    "buy", "OK:証券コード:7203を100株分、制度信用買いが完了しました", "NG:制度信用買いの処理に失敗",
    "NG:制度信用買いの注文結果を確認できませんでした。サイトの注文照会で確認してください"};
const Leg kGenbiki{"genbiki", "OK:証券コード:7203を100株分、現引注文を完了しました",
                   "NG:現引注文の処理に失敗しました",
                   "NG:現引注文の結果を確認できませんでした。サイトの注文照会で確認してください"};
const Leg kGenwatashi{
    "genwatashi", "OK:証券コード:7203を100株分、現渡注文を完了しました",
    "NG:現渡注文の処理に失敗しました",
    "NG:現渡注文の結果を確認できませんでした。サイトの注文照会で確認してください"};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool IsFailureLine(const std::string& line) {
  return line.rfind("NG:", 0) == 0 || line.rfind("現渡注文に失敗しました", 0) == 0;
}

bool IsOneLegNotice(const std::string& line) {
  // After the log's timestamp, when it has one.
  return line.find("【重要】") != std::string::npos;
}

std::string LastStepLine(const std::vector<std::string>& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!IsOneLegNotice(*it)) return *it;
  return {};
}

int LedgerCount(const nlohmann::json& ledger, const std::string& kind) {
  int count = 0;
  for (const auto& entry : ledger) count += entry.at("kind") == kind ? 1 : 0;
  return count;
}

void ExpectLedgerAndLinesAgree(const std::vector<const Leg*>& legs,
                               const std::vector<std::string>& lines,
                               const nlohmann::json& ledger) {
  int booked = 0;
  for (const Leg* leg : legs) {
    const int orders = LedgerCount(ledger, leg->kind);
    booked += orders;
    EXPECT_LE(orders, 1) << leg->kind << ": at most one order per leg";
    if (Has(lines, leg->completed)) {
      EXPECT_EQ(orders, 1) << leg->kind << ": OK without an order";
    }
    if (orders == 1) {
      EXPECT_TRUE(Has(lines, leg->completed) || Has(lines, leg->unknown))
          << leg->kind << ": an order reported as neither placed nor unknown";
      EXPECT_FALSE(Has(lines, leg->failed)) << leg->kind << ": an order reported as failed";
    }
  }
  if (std::find(legs.begin(), legs.end(), &kSell) != legs.end() && !Has(lines, kSell.completed)) {
    EXPECT_EQ(LedgerCount(ledger, "buy"), 0) << "a buy after a sell not positively placed";
    EXPECT_FALSE(Has(lines, kBuy.completed));
  }
  EXPECT_EQ(ledger.size(), static_cast<size_t>(booked)) << "an order of no leg of the flow";
  if (LedgerCount(ledger, "sell") == 1 && LedgerCount(ledger, "buy") == 0) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), IsOneLegNotice))
        << "a lone sell not said as such";
  }
}

void ExpectNothingLeftAndNoSecret(const std::string& output) {
  using namespace std::chrono_literals;
  for (int look = 0; look < 100 && !OwnBrowserProcesses().empty(); ++look)
    std::this_thread::sleep_for(50ms);
  EXPECT_THAT(OwnBrowserProcesses(), ::testing::IsEmpty());
  EXPECT_THAT(OwnProfileFolders(), ::testing::IsEmpty());
  // The branch, 321, is left out: as digits it may stand in any time of day.
  for (const char* secret : {"1234567", "e2e-Login-Secret", "e2e-Trade-Secret"})
    EXPECT_EQ(output.find(secret), std::string::npos) << secret;
}

}  // namespace testing_support
