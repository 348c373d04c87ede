#pragma once
// A logged-out engine on a fake browser and a fake clock, with a known account.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/pages/PageSteps.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "site/PageModel.h"
#include "support/AccountFile.h"
#include "support/FakeBrowser.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SntpResponder.h"

namespace testing_support {

// The one look that tells the page a step led to: the element the next step
// needs, the login form, the site's header.
inline std::vector<std::string> PageLook(const tavelune::locators::Element& expected) {
  namespace loc = tavelune::locators;
  return {"present " + X(expected), "present " + X(loc::kBranchField),
          "present " + X(loc::kSearchInput)};
}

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
    tavelune::ResetSessionRenewals();
    tavelune::AccountRecord() =
        testing_support::AccountMembers("101", "2345678", "login-pass", "trade-pass");
    site.texts[tavelune::locators::kInventorySpan.value] = "一般信用売建可能数量: 500株";
  }
  void TearDown() override {
    tavelune::CloseSession();
    browserScope.reset();
    tavelune::SetEngineClock(nullptr);
  }

  static Param CrossParam(std::string code = "1234", std::string count = "100") {
    return Param{{tavelune::KEY_STOCKCODE, code},  {tavelune::KEY_STOCKNUM, count},
                 {tavelune::KEY_PERIOD, "当日中"}, {tavelune::KEY_EXECOND, "なし"},
                 {tavelune::KEY_ORDER, "成行"},    {tavelune::KEY_KOUZA, "特定口座"},
                 {tavelune::KEY_OPT1, false},      {tavelune::KEY_OPT2, false},
                 {tavelune::KEY_STR_MONTH, "3"},   {tavelune::KEY_STR_DAY, "5"},
                 {tavelune::KEY_STR_HOUR, "10"},   {tavelune::KEY_STR_MIN, "0"},
                 {tavelune::KEY_STR_SEC, "0"}};
  }

  // 10:00 on a working Tuesday: no service pause.
  FakeClock clock{At(2024, 3, 5, 10, 0, 0)};
  FakeSite site;
  LogCapture log;
  std::unique_ptr<FakeBrowserScope> browserScope;
};

}  // namespace testing_support
