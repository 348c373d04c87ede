#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/FlowSupport.h"
#include "engine/Locators.h"
#include "engine/SmbcApi.h"

namespace {

tavelune::LoginOutcome gLastLoginOutcome = tavelune::LoginOutcome::LoggedIn;

void SubmitLoginForm() {
  using namespace tavelune;
  auto& page = Driver();
  page.Navigate(SiteBaseUrl() + locators::kLoginPath);
  page.Type(locators::kBranchField, AccountValue(kBranchKey));
  page.Type(locators::kAccountField, AccountValue(kAccountNumberKey));
  page.Type(locators::kPasswordField, AccountValue(kLoginPasswordKey));
  page.Click(locators::kLoginSubmitClass);
  gLastLoginOutcome = LoginOutcome::CredentialsRefused;
  // The site answers refused credentials with the login page again; only a
  // logged-in page carries the header search. Finding it (within the
  // implicit wait) is the check; its text is not used.
  page.Text(locators::kSearchInput);
}

}  // namespace

namespace tavelune {

LoginOutcome LastLoginOutcome() { return gLastLoginOutcome; }

}  // namespace tavelune

bool Smbc_Login(const Param&) {
  using tavelune::LoginOutcome;
  if (Smbc_GetLoginFlag()) return RET_OK;

  if (Smbc_ChkHoliday() == RET_NG) {
    gLastLoginOutcome = LoginOutcome::NightlyStop;
    Smbc_SetLoginFlag(false);
    Smbc_WriteLog(tavelune::kNightlyStopLine);
    return RET_NG;
  }

  // Outside the step group: a Chrome that cannot start goes to the caller.
  tavelune::OpenNewSession();

  gLastLoginOutcome = LoginOutcome::StepFailed;
  if (!tavelune::RunSiteSteps(SubmitLoginForm, "NG:SMBC日興証券へログイン失敗")) return RET_NG;
  gLastLoginOutcome = LoginOutcome::LoggedIn;
  Smbc_SetLoginFlag(true);
  Smbc_WriteLog("OK:SMBC日興証券へログイン成功");
  return RET_OK;
}
