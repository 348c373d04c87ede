// Whole jobs against the practice site in real Chromium; the site's ledger is
// the judge of what was ordered.
#include <gmock/gmock.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "PracticeFixture.h"
#include "engine/ParamKeys.h"
#include "engine/start/StartModes.h"
#include "support/PreparedStart.h"
#include "support/SkippingClock.h"

using tavelune::KEY_EXECOND;
using tavelune::KEY_KOUZA;
using tavelune::KEY_OPT1;

namespace {

using namespace testing_support;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Whole jobs on a clock whose wait for a timed start can be skipped: until
// told, it is the machine's clock moved to the fixture's moment.
class CrossOrderE2E : public PracticeFixture {
 protected:
  void SetUp() override {
    PracticeFixture::SetUp();
    tavelune::SetEngineClock(&skipping);
  }

  // Runs a timed cross order from `start` to its end; once its forms are
  // prepared, the wait passes at once up to `realLead` before the start.
  // Returns whether they were prepared.
  bool RunPreparedOrder(tavelune::LocalTime start,
                        std::chrono::microseconds realLead = std::chrono::microseconds(0)) {
    return RunSkippingOncePrepared(skipping, log, start - realLead,
                                   [&] { Smbc_ExeJob(TimedOrderParam("7203", "100", start)); });
  }

  SkippingClock skipping{At(2024, 3, 5, 10, 0, 0)};
};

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

// A start ahead by less than the minute of the pre-login, so that it comes at
// once, yet with room for Chrome's start, the login and the walk ahead on a
// busy machine.
tavelune::LocalTime PreparedStart(tavelune::Clock& clock) {
  return std::chrono::ceil<std::chrono::seconds>(clock.Now() + std::chrono::seconds(55));
}

// The site's request log as "METHOD path", from the start on (the site
// stamps requests with the machine's UTC clock) or, with `after` false,
// before it.
std::vector<std::string> RequestsAround(const practice::Site& site, const SkippingClock& clock,
                                        tavelune::LocalTime start, bool after) {
  using namespace std::chrono;
  const auto startUtcMicros =
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() +
      duration_cast<microseconds>(clock.ToMachine(start) - tavelune::SystemClock().Now()).count();
  std::vector<std::string> requests;
  for (const auto& request : site.Requests())
    // The browser asks for the icon of a page without one (an error answer)
    // by itself, as any user's would.
    if ((request.at("time_us").get<long long>() > startUtcMicros) == after &&
        request.at("path") != "/favicon.ico")
      requests.push_back(request.at("method").get<std::string>() + " " +
                         request.at("path").get<std::string>());
  return requests;
}

const std::vector<std::string> kPreparedLines = {
    "開始時間前に注文までの画面を一度開きました",
    "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました"};
const char* const kFellBack = "準備した注文画面が使えなかったため、通常の手順で注文します";

TEST_F(CrossOrderE2E, TimedOrderPreparesItsFormsAheadAndSendsThreeRequestsForTheSellTwoForTheBuy) {
  const auto start = PreparedStart(skipping);
  EXPECT_TRUE(RunPreparedOrder(start));

  // The PC clock's check runs beside the wait; here no time server answers.
  const std::string unknownOffset = "時刻サーバーに接続できないため、PCの時計のずれは不明です";
  EXPECT_EQ(log.Messages().size(), log.MessagesExcept(unknownOffset).size() + 1);
  EXPECT_THAT(log.MessagesExcept(unknownOffset),
              ElementsAre("口座情報を読み込み完了", "開始時間の1分前になりました",
                          "OK:SMBC日興証券へログイン成功", kPreparedLines[0], kPreparedLines[1],
                          "開始時間になりました", "証券コード:7203, 在庫:1200株",
                          "OK:証券コード:7203を100株分、一般信用売りを完了しました",
                          "OK:証券コード:7203を100株分、制度信用買いが完了しました"));
  EXPECT_EQ(Orders().size(), 2u);

  // Before the start: the login, the walk to both entry forms and back to
  // the stock page, each form again in a window of its own, and the look a
  // few seconds before the start, asking the site whether it still holds
  // the session (the page the first window stands on).
  EXPECT_EQ(RequestsAround(site, skipping, start, false),
            (std::vector<std::string>{
                "GET /Login/0/login/ipan_web/hyoji/", "POST /Login/0/login/ipan_web/exec/",
                "GET /Top/", "GET /Search/", "GET /Stock/7203/", "GET /Order/", "GET /Order/sell/",
                "GET /Order/", "GET /Order/buy/", "GET /Stock/7203/", "GET /Order/sell/",
                "GET /Order/buy/", "GET /Stock/7203/"}));
  // After it, what the site receives for the cross order, request for
  // request: the stock page again, then three requests up to the sell's
  // receipt counted with it, two for the buy.
  EXPECT_EQ(RequestsAround(site, skipping, start, true),
            (std::vector<std::string>{"GET /Stock/7203/", "POST /Order/sell/confirm/",
                                      "POST /Order/sell/submit/", "POST /Order/buy/confirm/",
                                      "POST /Order/buy/submit/"}));
}

// The site answering a prepared form's post otherwise than with its
// confirmation, by a rule of its own or a fault once: the order goes on by
// the usual path, each leg placed once.
struct PreparedFallbackRow {
  const char* name;
  const char* rules;  // members of the site's state
  const char* faults;
  std::vector<std::string> afterTheStart;
  std::vector<std::string> linesAfterTheFallback;
  // How long before the start the wait goes on in real time.
  std::chrono::microseconds realLead{};
};

const std::vector<std::string> kUsualSell = {
    "GET /Order/", "GET /Order/sell/", "POST /Order/sell/confirm/", "POST /Order/sell/submit/"};
const std::vector<std::string> kUsualBuy = {"GET /Order/", "GET /Order/buy/",
                                            "POST /Order/buy/confirm/", "POST /Order/buy/submit/"};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const PreparedFallbackRow kPreparedFallbacks[] = {
    // A form posted from a page older than the one the session was served
    // last: the stock page asked for again at the start is that page.
    {"TransitionRuleRefusesTheOlderPagesForm",
     R"({"single_window_transitions": true})",
     "{}",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/"}, kUsualSell, kUsualBuy}),
     {}},
    // The forms filled well before the start have expired; the usual path's
    // are posted within seconds of their serving.
    {"ExpiredEntryForms",
     R"({"entry_form_expiry_s": 8})",
     "{}",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/"}, kUsualSell, kUsualBuy}),
     {},
     // From the look before the start on, longer than the site keeps a form.
     tavelune::SESSION_CHECK_LEAD},
    {"SellPostAnsweredWithAnError",
     "{}",
     R"({"/Order/sell/confirm/": {"status": 500, "times": 1}})",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/"}, kUsualSell, kUsualBuy}),
     {}},
    {"SellPostAnsweredWithTheBusyPage",
     "{}",
     R"({"/Order/sell/confirm/": {"busy": true, "times": 1}})",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/"}, kUsualSell, kUsualBuy}),
     {}},
    {"SellPostAnsweredWithTheLoginForm",
     "{}",
     R"({"/Order/sell/confirm/": {"end_sessions": true, "times": 1}})",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/", "GET /Login/0/login/ipan_web/hyoji/",
              "POST /Login/0/login/ipan_web/exec/", "GET /Top/"},
             kUsualSell,
             kUsualBuy}),
     {"サイトのログイン状態が切れていたため、ログインし直します", "OK:SMBC日興証券へログイン成功"}},
    // The prepared post meets the first error, the usual path's post the
    // second; the buy starts again from the stock page and stands.
    {"BuyPostAnsweredWithAnErrorTwice",
     "{}",
     R"({"/Order/buy/confirm/": {"status": 503, "times": 2}})",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/", "POST /Order/sell/submit/",
              "POST /Order/buy/confirm/", "GET /Order/", "GET /Order/buy/",
              "POST /Order/buy/confirm/", "GET /Stock/7203/"},
             kUsualBuy}),
     {"サイトがエラーまたは混雑の画面を返したため、間をおいて注文画面を開き直します",
      "OK:証券コード:7203を100株分、制度信用買いが完了しました"}},
    {"BuyPostAnsweredWithAnError",
     "{}",
     R"({"/Order/buy/confirm/": {"status": 500, "times": 1}})",
     Joined({{"GET /Stock/7203/", "POST /Order/sell/confirm/", "POST /Order/sell/submit/",
              "POST /Order/buy/confirm/"},
             kUsualBuy}),
     {}},
};

class PreparedFallbackE2E : public CrossOrderE2E,
                            public ::testing::WithParamInterface<PreparedFallbackRow> {};

TEST_P(PreparedFallbackE2E, GoesOnByTheUsualPathAndPlacesEachLegOnce) {
  const auto& row = GetParam();
  const auto start = PreparedStart(skipping);
  auto state = E2EState();
  state.update(nlohmann::json::parse(row.rules));
  site.SetState(state);
  site.SetFaults(nlohmann::json::parse(row.faults));
  const bool prepared = RunPreparedOrder(start, row.realLead);
  SCOPED_TRACE(log.All());
  EXPECT_TRUE(prepared);

  const auto lines = log.Messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kFellBack), 1);
  const auto fellBack = std::find(lines.begin(), lines.end(), kFellBack);
  for (const auto& line : row.linesAfterTheFallback)
    EXPECT_NE(std::find(fellBack, lines.end(), line), lines.end()) << line;
  EXPECT_THAT(lines, Contains("OK:証券コード:7203を100株分、一般信用売りを完了しました"));
  EXPECT_THAT(lines, Contains("OK:証券コード:7203を100株分、制度信用買いが完了しました"));
  const auto orders = Orders();
  ASSERT_EQ(orders.size(), 2u) << orders.dump();
  EXPECT_EQ(orders[0].at("kind"), "sell");
  EXPECT_EQ(orders[1].at("kind"), "buy");
  EXPECT_EQ(RequestsAround(site, skipping, start, true), row.afterTheStart);
}

INSTANTIATE_TEST_SUITE_P(, PreparedFallbackE2E, ::testing::ValuesIn(kPreparedFallbacks),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
