/*
 * Sets up, for each test, a practice site, a shifted clock and an account file drawn from one JSON
 * state, so that the engine's login matches what the site expects. SetUp hands the engine the
 * site's address and a pointer to the fixture's clock, and TearDown takes the clock back before
 * the members die. In between, a test builds a Param, runs a job through the Smbc_ calls and
 * judges it by the site's ledger and the captured log.
 */
#pragma once
// The engine pointed at an in-process practice site, driving real Chromium.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/time/Clock.h"
#include "practice/PracticeSite.h"
#include "support/AccountFile.h"
#include "support/ChromeForTests.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SntpResponder.h"
#include "support/TempWorkDir.h"

namespace testing_support {

// One account holding a margin buy and a margin short of 7203; 7203 has
// inventory to spare, 9432 has little. Receipts and refusals come in the
// site's varied wordings, none with a mark the engine knows.
inline nlohmann::json E2EState() {
  return nlohmann::json::parse(R"({
    "accounts": [{"branch": "321", "account": "1234567",
                  "login_password": "e2e-Login-Secret", "trading_password": "e2e-Trade-Secret",
                  "positions": [{"stock": "7203", "side": "margin_buy", "quantity": 300},
                                {"stock": "7203", "side": "margin_short", "quantity": 300}]}],
    "stocks": [{"code": "7203", "inventory": 1200}, {"code": "9432", "inventory": 50},
               {"code": "6758", "inventory": 800}],
    "receipt_wording": "varied"
  })");
}

// Repeats the credentials of E2EState by hand: change both together, or a search of the output for
// these strings passes without proving anything.
inline const char* const kSecrets[] = {"321", "1234567", "e2e-Login-Secret", "e2e-Trade-Secret"};

class PracticeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    site.Start(0);
    // The address is asked for only after Start, which was given port 0 and not a fixed one.
    tavelune::SetSiteBaseUrl(site.BaseUrl());
    tavelune::SetEngineSessionSettings(ChromeTestSettings());
    UseNoTimeServer();
    // These flags live outside the fixture, so a value left by an earlier test in the same process
    // would carry over.
    Smbc_SetExeFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_SetExceptFlag(false);
    WriteAccountFile(E2EState());
    tavelune::SetEngineClock(&clock);
    tavelune::SetBuyRepeatBudget({});
  }
  void TearDown() override {
    // The engine shuts down first, while the clock it points to and the site it talks to still
    // exist.
    Smbc_Shutdown();
    tavelune::SetEngineClock(nullptr);
    site.Stop();
  }

  // smbc_info.json for the first account of a practice state.
  void WriteAccountFile(const nlohmann::json& state, const std::string& tradingPassword = "") {
    const auto& account = state.at("accounts").at(0);
    // A non-empty tradingPassword goes into the file alone; the site keeps its own, so the login
    // still matches but the orders do not.
    const nlohmann::json file = testing_support::AccountMembers(
        account.at("branch"), account.at("account"), account.at("login_password"),
        tradingPassword.empty() ? account.at("trading_password") : nlohmann::json(tradingPassword));
    work.Write("smbc_info.json", file.dump());
  }

  static Param OrderParam(const std::string& code, const std::string& count) {
    return Param{{tavelune::KEY_STOCKCODE, code},  {tavelune::KEY_STOCKNUM, count},
                 {tavelune::KEY_PERIOD, "当日中"}, {tavelune::KEY_EXECOND, "なし"},
                 {tavelune::KEY_ORDER, "成行"},    {tavelune::KEY_KOUZA, "特定口座"},
                 {tavelune::KEY_OPT1, false},      {tavelune::KEY_OPT2, false},
                 {tavelune::KEY_STR_MONTH, "1"},   {tavelune::KEY_STR_DAY, "1"},
                 {tavelune::KEY_STR_HOUR, "0"},    {tavelune::KEY_STR_MIN, "0"},
                 {tavelune::KEY_STR_SEC, "0"}};
  }

  // A timed cross order (OPT2) that starts at `start`.
  static Param TimedOrderParam(const std::string& code, const std::string& count,
                               tavelune::LocalTime start) {
    // Numbers go in without padding: 5 March 10:00:07 gives "3", "5", "10", "0", "7". The year and
    // any fraction of a second are dropped, so pass a whole second.
    const auto fields = tavelune::SplitLocalTime(start);
    auto param = OrderParam(code, count);
    param[tavelune::KEY_OPT2] = true;
    param[tavelune::KEY_STR_MONTH] = std::to_string(fields.month);
    param[tavelune::KEY_STR_DAY] = std::to_string(fields.day);
    param[tavelune::KEY_STR_HOUR] = std::to_string(fields.hour);
    param[tavelune::KEY_STR_MIN] = std::to_string(fields.minute);
    param[tavelune::KEY_STR_SEC] = std::to_string(fields.second);
    return param;
  }

  nlohmann::json Orders() const {
    // Accepts a bare array or an object holding "orders"; at() throws if that member is absent, so
    // a changed ledger cannot pass for an empty one.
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
