#pragma once
// What ChromeDriver says while it starts, read into plain facts.
#include <optional>
#include <string>
#include <string_view>

namespace browser {

// The port from ChromeDriver's "ChromeDriver was started successfully on port N."
std::optional<int> ParseDriverPort(std::string_view output);

// From "This version of ChromeDriver only supports Chrome version N"
// (and "Current browser version is M" when the message holds it).
struct VersionMismatch {
  std::string supportedChrome;
  std::string currentChrome;  // empty when not told
};
std::optional<VersionMismatch> ParseVersionMismatch(std::string_view message);

// The plain message that tells the user to update ChromeDriver.
std::string VersionMismatchText(const VersionMismatch& mismatch);

}  // namespace browser
