#pragma once
// Looking at the page the session stands on. A look sends nothing to the
// site, so one that failed on a passing browser error may be repeated.
#include <chrono>
#include <string>

#include "browser/Session.h"
#include "engine/session/EngineHooks.h"
#include "engine/time/Clock.h"

namespace tavelune {

template <typename Look>
auto LookAgainOnHiccups(Look&& look) {
  constexpr int kLooks = 3;
  for (int attempt = 1;; ++attempt) {
    try {
      return look();
    } catch (const browser::Error& error) {
      const bool passing = error.code() == browser::ErrorCode::UnknownError ||
                           error.code() == browser::ErrorCode::JavascriptError;
      if (!passing || attempt == kLooks) throw;
    }
    EngineClock().Sleep(std::chrono::milliseconds(200));
  }
}

// Whether `url` is a page of the brokerage's site (SiteBaseUrl's scheme, host
// and port): not the browser's own error page, not another host.
bool IsSiteAddress(const std::string& url);

// Whether the session's current page is one of the site's.
bool OnSite(browser::Session& page);

// What a look at the session before the start found.
enum class SessionLook {
  LoggedIn,        // the site answered with its logged-in header
  Lost,            // a login form, an error answer, another page, or no browser
  NoAnswerInTime,  // the site was still answering at `answerBy`
};

// Whether the site still holds the current session logged in: the page the
// session stands on is asked for again (one GET, which places nothing) and
// must answer with the logged-in header by `answerBy` (while ChromeDriver
// itself answers); with less than half a second left, only the browser is
// asked. Never throws.
SessionLook LookAtSiteSession(LocalTime answerBy) noexcept;

}  // namespace tavelune
