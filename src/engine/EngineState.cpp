/*
 * Holds what the flows share: three status flags, the account record, the current browser session,
 * and replaceable hooks for the clock, session opener, settings and site address. One mutex guards
 * the hooks; the record and the session have no lock and stay on the job thread. Opening a session
 * reads the hooks under the lock, starts the browser outside it, then swaps the new session in.
 */
#include "engine/EngineState.h"

#include <atomic>
#include <mutex>

#include "BuildConfig.h"
#include "browser/SiteSafety.h"
#include "engine/EngineHooks.h"
#include "engine/SmbcApi.h"
#include "platform/User.h"

namespace {

std::atomic<bool> gExeFlag{false};
std::atomic<bool> gSmbcLogin_Flag{false};
std::atomic<bool> gExcept_Flag{false};

nlohmann::json gSmbcLoginDict = nlohmann::json::object();
std::unique_ptr<browser::Session> driver;
std::uint64_t gSessionNumber = 0;
// Never goes back, so no session number is reused: the first open gives 1, a close shows 0, the
// next open gives 2. Code typed ahead in a replaced session is told apart this way.
std::uint64_t gSessionsMade = 0;

std::mutex gHooksMutex;
tavelune::Clock* gClock = nullptr;
tavelune::SessionOpener gSessionOpener;
constexpr const char* kBuiltInSiteBaseUrl = "https://" TAVELUNE_SITE_HOST;
std::string gSiteBaseUrl = kBuiltInSiteBaseUrl;

browser::SessionSettings BuildDefaultSessionSettings() {
  browser::SessionSettings settings;
  settings.windowWidth = tavelune::WINDOW_SIZE_HEIGHT;
  settings.windowHeight = tavelune::WINDOW_SIZE_VERTICAL;
  settings.implicitWait = tavelune::SMBC_WEB_WAIT_TIME;
  // Tests the built-in address, not gSiteBaseUrl, so a later SetSiteBaseUrl does not change these
  // defaults.
  if (TAVELUNE_PRACTICE && browser::IsLoopbackHttpsUrl(kBuiltInSiteBaseUrl)) {
    // The rehearsal build talks to the practice site, whose certificate is
    // self-signed; and Chrome's sandbox refuses to start as root.
    settings.acceptInsecureCerts = true;
    if (tavelune::platform::RunningAsRoot()) settings.chromeArguments.push_back("--no-sandbox");
  }
  return settings;
}

// Built on first use. The reference leads to shared state, so callers hold gHooksMutex while using
// it.
browser::SessionSettings& SessionSettingsValue() {
  static browser::SessionSettings settings = BuildDefaultSessionSettings();
  return settings;
}

}  // namespace

void Smbc_SetExeFlag(bool val) { gExeFlag = val; }
bool Smbc_GetExeFlag() { return gExeFlag; }
void Smbc_SetLoginFlag(bool val) { gSmbcLogin_Flag = val; }
bool Smbc_GetLoginFlag() { return gSmbcLogin_Flag; }
void Smbc_SetExceptFlag(bool val) { gExcept_Flag = val; }
bool Smbc_GetExceptFlag() { return gExcept_Flag; }

namespace tavelune {

Clock& EngineClock() {
  std::lock_guard lock(gHooksMutex);
  // The lock covers only this choice; the caller uses the clock after its release, so a clock that
  // was set must outlive its users.
  return gClock ? *gClock : SystemClock();
}

void SetEngineClock(Clock* clock) {
  std::lock_guard lock(gHooksMutex);
  gClock = clock;
}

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

nlohmann::json& AccountRecord() { return gSmbcLoginDict; }

std::string AccountValue(const char* key) {
  if (!gSmbcLoginDict.is_object() || !gSmbcLoginDict.contains(key) ||
      !gSmbcLoginDict.at(key).is_string())
    throw std::runtime_error(std::string("account file member missing or not a string: ") + key);
  return gSmbcLoginDict.at(key).get<std::string>();
}

browser::Session& Driver() {
  if (!driver) throw browser::Error(browser::ErrorCode::SessionClosed, "no browser session");
  return *driver;
}

void OpenNewSession() {
  SessionOpener opener;
  {
    std::lock_guard lock(gHooksMutex);
    // Copied so that opening runs with the mutex free: SessionSettingsForSite locks the same
    // non-recursive mutex.
    opener = gSessionOpener;
  }
  auto session = opener ? opener() : browser::OpenChromeSession(SessionSettingsForSite());
  // Comes after the opening, so one that throws leaves the current session and its number in
  // place. It zeroes the number, so the new one is assigned last.
  CloseSession();
  driver = std::move(session);
  gSessionNumber = ++gSessionsMade;
}

void CloseSession() noexcept {
  gSessionNumber = 0;
  if (driver) {
    driver->Close();
    driver.reset();
  }
}

std::uint64_t CurrentSessionNumber() { return gSessionNumber; }

}  // namespace tavelune
