#include "engine/session/EngineHooks.h"

#include <mutex>

#include "BuildConfig.h"
#include "browser/SiteSafety.h"
#include "platform/User.h"

namespace {

std::mutex gHooksMutex;
tavelune::SessionOpener gSessionOpener;
constexpr const char* kBuiltInSiteBaseUrl = "https://" TAVELUNE_SITE_HOST;
std::string gSiteBaseUrl = kBuiltInSiteBaseUrl;

browser::SessionSettings BuildDefaultSessionSettings() {
  browser::SessionSettings settings;
  settings.windowWidth = tavelune::WINDOW_SIZE_HEIGHT;
  settings.windowHeight = tavelune::WINDOW_SIZE_VERTICAL;
  settings.implicitWait = tavelune::SMBC_WEB_WAIT_TIME;
  // A page is read and its links followed once its document is parsed, not
  // after its last image; a form that orders or logs in waits for the whole
  // load all the same (Session::SendForm).
  settings.pageLoadStrategy = "eager";
  if (TAVELUNE_PRACTICE && browser::IsLoopbackHttpsUrl(kBuiltInSiteBaseUrl)) {
    // The rehearsal build talks to the practice site, whose certificate is
    // self-signed; and Chrome's sandbox refuses to start as root.
    settings.acceptInsecureCerts = true;
    if (tavelune::platform::RunningAsRoot()) settings.chromeArguments.push_back("--no-sandbox");
  }
  return settings;
}

browser::SessionSettings& SessionSettingsValue() {
  static browser::SessionSettings settings = BuildDefaultSessionSettings();
  return settings;
}

}  // namespace

namespace tavelune {

void SetSessionOpener(SessionOpener opener) {
  std::lock_guard lock(gHooksMutex);
  gSessionOpener = std::move(opener);
}

browser::SessionSettings EngineSessionSettings() {
  std::lock_guard lock(gHooksMutex);
  return SessionSettingsValue();
}

void SetEngineSessionSettings(browser::SessionSettings settings) {
  std::lock_guard lock(gHooksMutex);
  SessionSettingsValue() = std::move(settings);
}

std::string SiteBaseUrl() {
  std::lock_guard lock(gHooksMutex);
  return gSiteBaseUrl;
}

void SetSiteBaseUrl(std::string url) {
  std::lock_guard lock(gHooksMutex);
  gSiteBaseUrl = std::move(url);
}

browser::SessionSettings SessionSettingsForSite() {
  std::lock_guard lock(gHooksMutex);
  return browser::SettingsForSite(SessionSettingsValue(), gSiteBaseUrl);
}

std::unique_ptr<browser::Session> OpenBrowserSession() {
  SessionOpener opener;
  {
    std::lock_guard lock(gHooksMutex);
    opener = gSessionOpener;
  }
  return opener ? opener() : browser::OpenChromeSession(SessionSettingsForSite());
}

}  // namespace tavelune
