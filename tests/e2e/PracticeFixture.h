#pragma once
// The engine pointed at an in-process practice site, driving real Chromium.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/SmbcApi.h"
#include "practice/PracticeSite.h"
#include "support/ChromeForTests.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SntpResponder.h"
#include "support/TempWorkDir.h"

namespace testing_support {

// One account holding a margin buy and a margin short of 7203; 7203 has
// inventory to spare, 9432 has little.
inline nlohmann::json E2EState() {
  return nlohmann::json::parse(R"({
    "accounts": [{"branch": "321", "account": "1234567",
                  "login_password": "e2e-Login-Secret", "trading_password": "e2e-Trade-Secret",
                  "positions": [{"stock": "7203", "side": "margin_buy", "quantity": 300},
                                {"stock": "7203", "side": "margin_short", "quantity": 300}]}],
    "stocks": [{"code": "7203", "inventory": 1200}, {"code": "9432", "inventory": 50},
               {"code": "6758", "inventory": 800}]
  })");
}

inline const char* const kSecrets[] = {"321", "1234567", "e2e-Login-Secret", "e2e-Trade-Secret"};

class PracticeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    site.Start(0);
    tavelune::SetSiteBaseUrl(site.BaseUrl());
    tavelune::SetEngineSessionSettings(ChromeTestSettings());
    UseNoTimeServer();
    Smbc_SetExeFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_SetExceptFlag(false);
    WriteAccountFile(E2EState());
    tavelune::SetEngineClock(&clock);
  }
  void TearDown() override {
    Smbc_Shutdown();
    tavelune::SetEngineClock(nullptr);
    site.Stop();
  }

  // smbc_info.json for the first account of a practice state.
  void WriteAccountFile(const nlohmann::json& state, const std::string& tradingPassword = "") {
    const auto& account = state.at("accounts").at(0);
    nlohmann::json file{
        {"Shiten_No", account.at("branch")},
        {"Kouza_no", account.at("account")},
        {"PassWard", account.at("login_password")},
        {"Tori_PassWard", tradingPassword.empty() ? account.at("trading_password")
                                                  : nlohmann::json(tradingPassword)}};
    work.Write("smbc_info.json", file.dump());
  }

  static Param OrderParam(const std::string& code, const std::string& count) {
    return Param{{"-I_STOCKCODE-", code}, {"-I_STOCKNUM-", count}, {"-C_PERIOD-", "当日中"},
                 {"-C_EXECOND-", "なし"}, {"-C_ORDER-", "成行"},   {"-C_KOUZA-", "特定口座"},
                 {"-C_OPT1-", false},     {"-C_OPT2-", false},     {"-I_STR_MONTH-", "1"},
                 {"-I_STR_DAY-", "1"},    {"-I_STR_HOUR-", "0"},   {"-I_STR_MIN-", "0"},
                 {"-I_STR_SEC-", "0"}};
  }

  // A timed cross order (OPT2) that starts at `start`.
  static Param TimedOrderParam(const std::string& code, const std::string& count,
                               tavelune::LocalTime start) {
    const auto fields = tavelune::SplitLocalTime(start);
    auto param = OrderParam(code, count);
    param["-C_OPT2-"] = true;
    param["-I_STR_MONTH-"] = std::to_string(fields.month);
    param["-I_STR_DAY-"] = std::to_string(fields.day);
    param["-I_STR_HOUR-"] = std::to_string(fields.hour);
    param["-I_STR_MIN-"] = std::to_string(fields.minute);
    param["-I_STR_SEC-"] = std::to_string(fields.second);
    return param;
  }

  nlohmann::json Orders() const {
    auto ledger = site.Ledger();
    return ledger.is_array() ? ledger : ledger.at("orders");
  }

  TempWorkDir work;
  // Tuesday 2024-03-05 10:00, in service hours whenever the tests run.
  tavelune::ShiftedClock clock{At(2024, 3, 5, 10, 0, 0)};
  practice::Site site{E2EState()};
  LogCapture log;
};

}  // namespace testing_support
