#pragma once
// The parameters of the commands that open and set up a session.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "browser/Session.h"

namespace browser {

// New Session: Chrome gets exactly the settings' arguments and our fresh
// profile folder; password saving is off through preferences.
nlohmann::json NewSessionParameters(const SessionSettings& settings,
                                    const std::filesystem::path& profileFolder,
                                    const std::optional<std::filesystem::path>& chromeBinary);

nlohmann::json WindowSizeParameters(const SessionSettings& settings);

nlohmann::json TimeoutParameters(std::chrono::milliseconds implicitWait,
                                 std::chrono::milliseconds pageLoadTimeout);

}  // namespace browser
