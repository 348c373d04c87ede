#pragma once
// Chrome updates itself every few weeks; ChromeDriver does not. Comparing the
// two when the window opens tells the user before a timed order, not at its
// start, without starting a session.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "browser/Session.h"

namespace browser {

// The first "N.N.N.N" in a program's "--version" answer, e.g. "156.0.8078.149"
// from "ChromeDriver 156.0.8078.149 (9f3b...)".
std::optional<std::string> ParseProgramVersion(std::string_view text);

// The one line to show when ChromeDriver is missing or made for another Chrome
// than the installed one, both versions in it and what to do; nullopt when
// the two agree or Chrome's version cannot be told (starting Chrome says more).
std::optional<std::string> ChromeDriverVersionProblem(const SessionSettings& settings);

// The same from versions already read; `driver` nullopt: no ChromeDriver found.
std::optional<std::string> VersionProblemText(const std::optional<std::string>& chrome,
                                              const std::optional<std::string>& driver);

}  // namespace browser
