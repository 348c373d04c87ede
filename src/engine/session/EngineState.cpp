/*
 * Holds the engine's state between calls: three atomic flags, the parsed account record and the
 * one browser session. OpenNewSession must have succeeded before Driver is used, and CloseSession
 * ends what it opened. The flags may be set and read across threads, while the record and the
 * session have no lock.
 */
#include "engine/session/EngineState.h"

#include <atomic>

#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"

namespace {

std::atomic<bool> gExeFlag{false};
std::atomic<bool> gSmbcLogin_Flag{false};
std::atomic<bool> gExcept_Flag{false};

nlohmann::json gSmbcLoginDict = nlohmann::json::object();
// The engine's one current session (the browser session `driver` and what
// goes with it).
std::optional<tavelune::SiteSession> gSiteSession;

}  // namespace

void Smbc_SetExeFlag(bool val) { gExeFlag = val; }
bool Smbc_GetExeFlag() { return gExeFlag; }
void Smbc_SetLoginFlag(bool val) { gSmbcLogin_Flag = val; }
bool Smbc_GetLoginFlag() { return gSmbcLogin_Flag; }
void Smbc_SetExceptFlag(bool val) { gExcept_Flag = val; }
bool Smbc_GetExceptFlag() { return gExcept_Flag; }

namespace tavelune {

nlohmann::json& AccountRecord() { return gSmbcLoginDict; }

std::string AccountValue(const char* key) {
  // Smbc_ReadFiles stores any valid JSON, so a file holding an array, say, fails here as a missing
  // member.
  if (!gSmbcLoginDict.is_object() || !gSmbcLoginDict.contains(key) ||
      !gSmbcLoginDict.at(key).is_string())
    throw std::runtime_error(std::string("account file member missing or not a string: ") + key);
  return gSmbcLoginDict.at(key).get<std::string>();
}

SiteSession* CurrentSiteSession() { return gSiteSession ? &*gSiteSession : nullptr; }

void GiveUpHeadStart() noexcept {
  if (gSiteSession) gSiteSession->headStart = {};
}

browser::Session& Driver() {
  if (!gSiteSession) throw browser::Error(browser::ErrorCode::SessionClosed, "no browser session");
  return *gSiteSession->browser;
}

void OpenNewSession() {
  // Opened into a local first: if this throws, the current session stays open and in place.
  auto session = OpenBrowserSession();
  CloseSession();
  gSiteSession.emplace();
  gSiteSession->browser = std::move(session);
}

void CloseSession() noexcept {
  if (!gSiteSession) return;
  gSiteSession->browser->Close();
  gSiteSession.reset();
}

}  // namespace tavelune
