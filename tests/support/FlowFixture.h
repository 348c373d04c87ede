#pragma once
// A logged-out engine on a fake browser and a fake clock, with a known account.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "site/PageModel.h"
#include "engine/SmbcApi.h"
#include "support/FakeBrowser.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SntpResponder.h"

namespace testing_support {

inline const char* const kSiteUrl = "https://site.test";

class FlowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    site.clock = &clock;
    tavelune::SetEngineClock(&clock);
    tavelune::SetSiteBaseUrl(kSiteUrl);
    UseNoTimeServer();
    browserScope = std::make_unique<FakeBrowserScope>(site);
    Smbc_SetExeFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_SetExceptFlag(false);
    tavelune::AccountRecord() = nlohmann::json{{"Shiten_No", "101"},
                                               {"Kouza_no", "2345678"},
                                               {"PassWard", "login-pass"},
                                               {"Tori_PassWard", "trade-pass"}};
    site.texts[tavelune::locators::kInventorySpan.value] = "一般信用売建可能数量: 500株";
  }
  void TearDown() override {
    tavelune::CloseSession();
    browserScope.reset();
    tavelune::SetEngineClock(nullptr);
  }

  static Param CrossParam(std::string code = "1234", std::string count = "100") {
    return Param{{"-I_STOCKCODE-", code}, {"-I_STOCKNUM-", count}, {"-C_PERIOD-", "当日中"},
                 {"-C_EXECOND-", "なし"}, {"-C_ORDER-", "成行"},   {"-C_KOUZA-", "特定口座"},
                 {"-C_OPT1-", false},     {"-C_OPT2-", false},     {"-I_STR_MONTH-", "3"},
                 {"-I_STR_DAY-", "5"},    {"-I_STR_HOUR-", "10"},  {"-I_STR_MIN-", "0"},
                 {"-I_STR_SEC-", "0"}};
  }

  // 10:00 on a working Tuesday: no service pause.
  FakeClock clock{At(2024, 3, 5, 10, 0, 0)};
  FakeSite site;
  LogCapture log;
  std::unique_ptr<FakeBrowserScope> browserScope;
};

}  // namespace testing_support
