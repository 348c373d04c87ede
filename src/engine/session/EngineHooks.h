#pragma once
// Seams through which the engine reaches the browser and the site, so that
// tests and the rehearsal build can substitute their own.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "browser/Session.h"
#include "engine/time/Clock.h"

namespace tavelune {

using SessionOpener = std::function<std::unique_ptr<browser::Session>()>;

// The Chrome window a job opens: WINDOW_SIZE_HEIGHT is its width and
// WINDOW_SIZE_VERTICAL its height, room for the order pages without scrolling.
inline constexpr int WINDOW_SIZE_HEIGHT = 1080;
inline constexpr int WINDOW_SIZE_VERTICAL = 1080;
// How long a job's look for an element waits for it to appear (the session's
// implicit wait): a slow page of the site still finishes within it.
inline constexpr std::chrono::seconds SMBC_WEB_WAIT_TIME{30};

// nullptr-like empty opener: Chrome with EngineSessionSettings().
void SetSessionOpener(SessionOpener opener);
// A new browser session from the opener, or else Chrome with SessionSettingsForSite().
std::unique_ptr<browser::Session> OpenBrowserSession();
browser::SessionSettings EngineSessionSettings();
void SetEngineSessionSettings(browser::SessionSettings settings);

// "https://" + the brokerage's host (a build setting), without a trailing slash.
std::string SiteBaseUrl();
void SetSiteBaseUrl(std::string url);

// What the next Chrome session opens with: EngineSessionSettings() as a
// session for SiteBaseUrl() may use them (see browser/SiteSafety.h).
browser::SessionSettings SessionSettingsForSite();

}  // namespace tavelune
