#pragma once
// The login, with how it ended: Smbc_Login tells only whether a logged-in
// session is in place; the timed start must also know why one is not.
#include "engine/Param.h"

namespace tavelune {

enum class LoginOutcome {
  LoggedIn,            // a logged-in session is in place (old or new)
  NightlyStop,         // refused before a browser was opened
  StepFailed,          // a login step failed, or no logged-in page followed the submit
  CredentialsRefused,  // the site answered the submit with its login form again
};

// Smbc_Login, answering how it ended.
LoginOutcome LogInToSite(const Param& param);

// After the site ended the session: the login again in the browser that
// stands there, as a user would, without the seconds a new Chrome takes.
// Without a session it is LogInToSite.
LoginOutcome LogInAgainInTheSameBrowser(const Param& param);

}  // namespace tavelune
