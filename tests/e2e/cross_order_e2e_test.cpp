// Whole jobs against the practice site in real Chromium; the site's ledger is
// the judge of what was ordered.
#include <gmock/gmock.h>

#include <thread>
#include <vector>

#include "PracticeFixture.h"
#include "engine/ParamKeys.h"

using tavelune::KEY_EXECOND;
using tavelune::KEY_KOUZA;
using tavelune::KEY_OPT1;

namespace {

using namespace testing_support;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using CrossOrderE2E = PracticeFixture;

TEST_F(CrossOrderE2E, PlacesExactlyOneSellAndOneBuyOfTheStockAndCount) {
  auto param = OrderParam("7203", "100");
  param[KEY_EXECOND] = std::string("寄付");
  param[KEY_KOUZA] = std::string("一般口座");
  Smbc_ExeJob(param);

  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                          "証券コード:7203, 在庫:1200株",
                          "OK:証券コード:7203を100株分、一般信用売りを完了しました",
                          "OK:証券コード:7203を100株分、制度信用買いが完了しました"));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 2u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), "sell");
  EXPECT_EQ(orders[1].at("kind"), "buy");
  for (const auto& order : orders) {
    EXPECT_EQ(order.at("stock"), "7203");
    EXPECT_EQ(order.at("quantity"), 100);
    EXPECT_EQ(order.at("condition"), "open");
    EXPECT_EQ(order.at("account"), "general");
  }
}

TEST_F(CrossOrderE2E, PlainMarketOrdersInTheDefaultAccount) {
  Smbc_ExeJob(OrderParam("6758", "800"));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 2u) << orders.dump();
  for (const auto& order : orders) {
    EXPECT_EQ(order.at("quantity"), 800);
    EXPECT_EQ(order.at("condition"), "none");
    EXPECT_EQ(order.at("account"), "default");
  }
}

TEST_F(CrossOrderE2E, Opt1CheckedOnlyReportsTheInventory) {
  auto param = OrderParam("7203", "100");
  param[KEY_OPT1] = true;
  Smbc_ExeJob(param);
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                                          "証券コード:7203, 在庫:1200株"));
  EXPECT_THAT(Orders(), IsEmpty());
}

TEST_F(CrossOrderE2E, TooLittleInventoryPlacesNothing) {
  Smbc_ExeJob(OrderParam("9432", "100"));
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                                          "証券コード:9432, 在庫:50株"));
  EXPECT_THAT(Orders(), IsEmpty());
}

TEST_F(CrossOrderE2E, WrongTradingPasswordOrdersNothingAndSaysSoForBothLegs) {
  WriteAccountFile(E2EState(), "not-the-trading-password");
  Smbc_ExeJob(OrderParam("7203", "100"));
  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                          "証券コード:7203, 在庫:1200株", "NG:一般信用売りの処理に失敗",
                          "NG:制度信用買いの処理に失敗"));
  EXPECT_THAT(Orders(), IsEmpty());
  EXPECT_TRUE(Smbc_GetExceptFlag());
}

TEST_F(CrossOrderE2E, WrongLoginCredentialsAreReportedAsAFailedLogin) {
  auto state = E2EState();
  state["accounts"][0]["login_password"] = "another-password";
  WriteAccountFile(state);
  Smbc_ExeJob(OrderParam("7203", "100"));
  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了", "NG:SMBC日興証券へログイン失敗"));
  EXPECT_THAT(Orders(), IsEmpty());
}

TEST_F(CrossOrderE2E, NoSecretAppearsInAnyOutputOfAWholeRun) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Smbc_ExeJob(OrderParam("7203", "100"));
  Smbc_Shutdown();
  const auto output = ::testing::internal::GetCapturedStderr() +
                      ::testing::internal::GetCapturedStdout() + log.All();
  ASSERT_EQ(Orders().size(), 2u);
  for (const char* secret : kSecrets) EXPECT_EQ(output.find(secret), std::string::npos) << secret;
}

struct DeliveryCase {
  const char* name;
  void (*job)(const Param&);
  const char* kind;
  const char* completion;
  const char* missingPosition;
};

class DeliveryE2E : public PracticeFixture, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryE2E, TakesTheWholePosition) {
  const auto& c = GetParam();
  c.job(OrderParam("7203", "100"));
  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功", c.completion));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 1u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), c.kind);
  EXPECT_EQ(orders[0].at("stock"), "7203");
  EXPECT_EQ(orders[0].at("quantity"), 300);
}

TEST_P(DeliveryE2E, FailsCleanlyWithoutThePosition) {
  const auto& c = GetParam();
  c.job(OrderParam("6758", "100"));
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "OK:SMBC日興証券へログイン成功",
                                          c.missingPosition));
  EXPECT_THAT(Orders(), IsEmpty());
  EXPECT_TRUE(Smbc_GetExceptFlag());
}

INSTANTIATE_TEST_SUITE_P(
    , DeliveryE2E,
    ::testing::Values(DeliveryCase{"Genbiki", Smbc_ExeGenbikiJob, "genbiki",
                                   "OK:証券コード:7203を100株分、現引注文を完了しました",
                                   "NG:現引注文に失敗しました。証券コードを確認してください"},
                      DeliveryCase{"Genwatashi", Smbc_ExeGenwatashiJob, "genwatashi",
                                   "OK:証券コード:7203を100株分、現渡注文を完了しました",
                                   "現渡注文に失敗しました。証券コードを確認してください"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CrossOrderE2E, TimedOrderLogsInFirstAndLooksTheStockUpOnlyAfterTheStart) {
  using namespace std::chrono;
  // A start some whole seconds ahead on the shifted clock, beyond the time Chrome takes to
  // start and log in on a busy machine, yet less than a minute ahead: the pre-login comes at once.
  const auto start = ceil<seconds>(clock.Now() + seconds(40));
  auto param = TimedOrderParam("7203", "100", start);
  Smbc_ExeJob(param);

  // The PC clock's check runs beside the wait; here no time server answers.
  const std::string unknownOffset = "時刻サーバーに接続できないため、PCの時計のずれは不明です";
  EXPECT_EQ(log.Messages().size(), log.MessagesExcept(unknownOffset).size() + 1);
  EXPECT_THAT(log.MessagesExcept(unknownOffset),
              ElementsAre("口座情報を読み込み完了", "開始時間の1分前になりました",
                          "OK:SMBC日興証券へログイン成功", "開始時間になりました",
                          "証券コード:7203, 在庫:1200株",
                          "OK:証券コード:7203を100株分、一般信用売りを完了しました",
                          "OK:証券コード:7203を100株分、制度信用買いが完了しました"));
  // The site stamps requests with the machine's UTC clock; the start moment on
  // that clock:
  const auto startUtcMicros =
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() +
      duration_cast<microseconds>(clock.ToMachine(start) - tavelune::SystemClock().Now()).count();
  long long loginAt = 0, searchAt = 0;
  for (const auto& request : site.Requests()) {
    const auto path = request.at("path").get<std::string>();
    const auto at = request.at("time_us").get<long long>();
    if (!loginAt && path.find("/Login/") == 0 && request.at("method") == "POST") loginAt = at;
    if (!searchAt && path.find("/Search/") == 0) searchAt = at;
  }
  ASSERT_NE(loginAt, 0);
  ASSERT_NE(searchAt, 0);
  EXPECT_LT(loginAt, startUtcMicros);
  EXPECT_GT(searchAt, startUtcMicros);
  EXPECT_EQ(Orders().size(), 2u);

  // What the site receives for one timed cross order, request for request:
  // whatever makes the path shorter must leave this as it is. The second
  // /Top/ is the look a few seconds before the start, asking the site whether
  // it still holds the session.
  std::vector<std::string> requests;
  for (const auto& request : site.Requests())
    requests.push_back(request.at("method").get<std::string>() + " " +
                       request.at("path").get<std::string>());
  EXPECT_EQ(
      requests,
      (std::vector<std::string>{
          "GET /Login/0/login/ipan_web/hyoji/", "POST /Login/0/login/ipan_web/exec/", "GET /Top/",
          "GET /Top/", "GET /Search/", "GET /Stock/7203/", "GET /Order/", "GET /Order/sell/",
          "POST /Order/sell/confirm/", "POST /Order/sell/submit/", "GET /Order/", "GET /Order/buy/",
          "POST /Order/buy/confirm/", "POST /Order/buy/submit/"}));
}

}  // namespace
