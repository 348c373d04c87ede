#include <stdexcept>

#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/FlowSupport.h"
#include "site/PageModel.h"
#include "engine/SmbcApi.h"

namespace {

tavelune::LoginOutcome gLastLoginOutcome = tavelune::LoginOutcome::LoggedIn;

void SubmitLoginForm() {
  using namespace tavelune;
  auto& page = Driver();
  page.Navigate(SiteBaseUrl() + locators::kLoginPath);
  page.Fill({browser::TypeEntry(locators::kBranchField, AccountValue(kBranchKey)),
             browser::TypeEntry(locators::kAccountField, AccountValue(kAccountNumberKey)),
             browser::TypeEntry(locators::kPasswordField, AccountValue(kLoginPasswordKey))});
  page.ClickToNewPage(locators::kLoginSubmitClass);
  if (!IsSiteAddress(page.CurrentUrl()))
    throw std::runtime_error("the login answered no page of the site");
  // Only a logged-in page carries the header search.
  if (page.IsPresent(locators::kSearchInput)) return;
  // The site answers refused credentials with its login form again; that,
  // and nothing else, means the credentials must not be typed again.
  if (page.IsPresent(locators::kBranchField)) {
    gLastLoginOutcome = LoginOutcome::CredentialsRefused;
    throw std::runtime_error("the site refused the credentials");
  }
  // A page still on its way: finding the header within the implicit wait is
  // the check; its text is not used.
  page.Text(locators::kSearchInput);
  if (!IsSiteAddress(page.CurrentUrl()))
    throw std::runtime_error("the login answered no page of the site");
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
