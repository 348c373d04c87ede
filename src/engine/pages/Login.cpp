#include "engine/pages/Login.h"

#include <stdexcept>

#include "engine/SmbcApi.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/SiteSteps.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/time/ServiceHours.h"
#include "site/PageModel.h"

namespace {

// The site refused the credentials: they must not be typed again.
struct CredentialsRefused : std::runtime_error {
  CredentialsRefused() : std::runtime_error("the site refused the credentials") {}
};

void SubmitLoginForm() {
  using namespace tavelune;
  auto& page = Driver();
  page.Navigate(SiteBaseUrl() + locators::kLoginPath);
  page.Fill({browser::TypeEntry(locators::kBranchField, AccountValue(kBranchKey)),
             browser::TypeEntry(locators::kAccountField, AccountValue(kAccountNumberKey)),
             browser::TypeEntry(locators::kPasswordField, AccountValue(kLoginPasswordKey))});
  page.SendForm(locators::kLoginSubmitClass);
  if (!IsSiteAddress(page.CurrentUrl()))
    throw std::runtime_error("the login answered no page of the site");
  // Only a logged-in page carries the header search.
  if (page.IsPresent(locators::kSearchInput)) return;
  // The site answers refused credentials with its login form again; that,
  // and nothing else, means the credentials must not be typed again.
  if (page.IsPresent(locators::kBranchField)) throw CredentialsRefused();
  // A page still on its way: finding the header within the implicit wait is
  // the check; its text is not used.
  page.Text(locators::kSearchInput);
  if (!IsSiteAddress(page.CurrentUrl()))
    throw std::runtime_error("the login answered no page of the site");
}

}  // namespace

namespace tavelune {

namespace {

// The login form filled and sent in the current session, under the login's
// failure handler.
LoginOutcome SubmitLoginInCurrentSession() {
  bool credentialsRefused = false;
  const bool loggedIn = RunSiteSteps(
      [&] {
        try {
          SubmitLoginForm();
        } catch (const CredentialsRefused&) {
          credentialsRefused = true;
          throw;
        }
      },
      "NG:SMBC日興証券へログイン失敗");
  if (!loggedIn)
    return credentialsRefused ? LoginOutcome::CredentialsRefused : LoginOutcome::StepFailed;
  Smbc_SetLoginFlag(true);
  Smbc_WriteLog("OK:SMBC日興証券へログイン成功");
  return LoginOutcome::LoggedIn;
}

bool RefusedByTheNightlyStop() {
  if (Smbc_ChkHoliday() == RET_OK) return false;
  Smbc_SetLoginFlag(false);
  Smbc_WriteLog(kNightlyStopLine);
  return true;
}

}  // namespace

LoginOutcome LogInToSite(const Param&) {
  if (Smbc_GetLoginFlag()) return LoginOutcome::LoggedIn;
  if (RefusedByTheNightlyStop()) return LoginOutcome::NightlyStop;
  // Outside the step group: a Chrome that cannot start goes to the caller.
  OpenNewSession();
  return SubmitLoginInCurrentSession();
}

LoginOutcome LogInAgainInTheSameBrowser(const Param& param) {
  Smbc_SetLoginFlag(false);
  SiteSession* session = CurrentSiteSession();
  if (!session) return LogInToSite(param);
  // What was typed ahead stood on a page the login replaces; forms prepared
  // in the ended session are never posted.
  GiveUpHeadStart();
  if (RefusedByTheNightlyStop()) return LoginOutcome::NightlyStop;
  return SubmitLoginInCurrentSession();
}

}  // namespace tavelune

bool Smbc_Login(const Param& param) {
  return tavelune::LogInToSite(param) == tavelune::LoginOutcome::LoggedIn ? RET_OK : RET_NG;
}
