#pragma once
// Module state of the engine that belongs to the job thread: the account
// record and the current session with the site.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "browser/Session.h"
#include "site/AccountKeys.h"

namespace tavelune {

// The contents of the account file, replaced at the start of every job.
nlohmann::json& AccountRecord();

// The account record's string member `key`; throws when it is missing or not
// a string. The exception's text names the key only, never a value.
std::string AccountValue(const char* key);

// What a timed start opened before its start time: the stock page in the
// first window and, for an order, both legs' entry forms filled, each in a
// window of its own, nothing posted.
struct PreparedOrder {
  std::string stockCode;
  std::string stockNum;
  std::string stockWindow;  // the first window, which stands on the stock page
  std::string stockUrl;
  std::string sellWindow;
  std::string buyWindow;
};

// What a timed start did ahead of its start second in this session, which
// the start's first steps use: made before the start, given up as one.
struct HeadStart {
  // The stock code typed ahead into the header search of the page it stands on.
  std::optional<std::string> typedAheadCode;
  // Forms prepared for the start, each in a window of its own.
  std::optional<PreparedOrder> prepared;
};

// The job thread's current session with the site: the browser and what the
// flows left in it. A new session replaces it whole, so nothing of an old
// one carries over.
struct SiteSession {
  std::unique_ptr<browser::Session> browser;
  // Given up for good (GiveUpHeadStart) the moment a prepared form fails,
  // the order is done, or the site ends the session.
  HeadStart headStart;
  // The address of the order's stock page, which a GET answers: where a leg
  // whose pages the site answered with an error starts again.
  std::string stockPageUrl;
};

// The current session; null while there is none.
SiteSession* CurrentSiteSession();

// What the current session did ahead of the start is never used again:
// nothing typed ahead is trusted, no prepared form is posted. Never throws.
void GiveUpHeadStart() noexcept;

// The current session's browser; throws browser::Error(SessionClosed) when there is none.
browser::Session& Driver();

// Opens a new session through the engine's opener; it replaces the current
// one (which is closed) once Chrome has started. Throws when Chrome cannot start.
void OpenNewSession();

// Closes the current session, if any. Never throws.
void CloseSession() noexcept;

}  // namespace tavelune
