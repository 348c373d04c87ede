#include "engine/pages/PageLooks.h"

#include "engine/pages/PageLoadLimit.h"
#include "engine/session/EngineState.h"
#include "site/PageModel.h"

namespace tavelune {

namespace {

// Less time than this for the look's page, and it is not asked for.
constexpr std::chrono::milliseconds kShortestSessionLook{500};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool Shows(browser::Session& page, const browser::Locator& locator) {
  return LookAgainOnHiccups([&] { return page.IsPresent(locator); });
}

}  // namespace

bool IsSiteAddress(const std::string& url) {
  const std::string site = Lower(SiteBaseUrl());
  if (site.empty() || url.size() < site.size()) return false;
  if (Lower(url.substr(0, site.size())) != site) return false;
  // "https://host:1" must not pass for "https://host:12" or "https://host.evil".
  return url.size() == site.size() || url[site.size()] == '/';
}

bool OnSite(browser::Session& page) {
  return IsSiteAddress(LookAgainOnHiccups([&] { return page.CurrentUrl(); }));
}

SessionLook LookAtSiteSession(LocalTime answerBy) noexcept {
  // The login form, the browser's error page and a page of another host all
  // lack the logged-in site's header search; looked for without the implicit
  // wait, so that a lost session is told at once.
  try {
    auto& page = Driver();
    const std::string url = LookAgainOnHiccups([&] { return page.CurrentUrl(); });
    if (!IsSiteAddress(url)) return SessionLook::Lost;
    // A GET that could not be answered before the start comes near would only
    // be given up: the browser's answer above is the one look there is time for.
    if (answerBy - EngineClock().Now() < kShortestSessionLook) return SessionLook::LoggedIn;
    // A site slow to answer now is slow for a new login too: the page's load
    // gives up before the start comes near, and the session is kept.
    const PageLoadLimit limit(answerBy);
    if (!limit.Apply()) return SessionLook::LoggedIn;
    try {
      page.Navigate(url);
      return OnSite(page) && Shows(page, locators::kSearchInput) ? SessionLook::LoggedIn
                                                                 : SessionLook::Lost;
    } catch (const browser::Error& error) {
      // Also the looks after the GET: they wait for a navigation still pending.
      if (error.code() == browser::ErrorCode::Timeout) return SessionLook::NoAnswerInTime;
      throw;
    }
  } catch (...) {
    return SessionLook::Lost;
  }
}

}  // namespace tavelune
