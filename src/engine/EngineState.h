#pragma once
// Module state of the engine that belongs to the job thread: the account
// record and the current browser session.
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "browser/Session.h"
#include "site/AccountKeys.h"

namespace tavelune {

// The contents of the account file, replaced at the start of every job.
nlohmann::json& AccountRecord();

// The account record's string member `key`; throws when it is missing or not
// a string. The exception's text names the key only, never a value.
std::string AccountValue(const char* key);

// The current browser session; throws browser::Error(SessionClosed) when there is none.
browser::Session& Driver();

// Opens a new session through the engine's opener; it replaces the current
// one (which is closed) once Chrome has started. Throws when Chrome cannot start.
void OpenNewSession();

// Closes the current session, if any. Never throws.
void CloseSession() noexcept;

// Changes whenever a session is opened or closed; 0 while there is none.
std::uint64_t CurrentSessionNumber();

}  // namespace tavelune
