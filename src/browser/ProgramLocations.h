#pragma once
// Finding ChromeDriver and Chrome on this machine.
#include <filesystem>
#include <optional>

#include "browser/Session.h"

namespace browser {

// The settings' path; else "chromedriver" beside our program; else on PATH.
// Throws Error(StartFailed) when there is none.
std::filesystem::path FindChromeDriver(const SessionSettings& settings);

// The settings' binary (Error(StartFailed) when it is missing); else the
// usual install places and PATH; nullopt leaves the search to ChromeDriver.
std::optional<std::filesystem::path> FindChrome(const SessionSettings& settings);

}  // namespace browser
