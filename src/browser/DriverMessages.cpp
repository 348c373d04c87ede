/*
 * Picks facts out of ChromeDriver's free text by finding a fixed phrase and taking the run of
 * allowed characters right after it. The port is read from output that may still be growing, a
 * version mismatch from an error message, which then becomes the text for the user.
 */
#include "browser/DriverMessages.h"

#include <charconv>

namespace browser {
namespace {

// The run of characters from `allowed` that follows `marker` in `text`.
std::string_view After(std::string_view text, std::string_view marker, std::string_view allowed) {
  // A missing marker and a marker followed by no allowed character both give an empty view.
  // Otherwise the view points into `text`, which lets ParseDriverPort compare where the digits and
  // the output end.
  const auto at = text.find(marker);
  if (at == text.npos) return {};
  const auto start = at + marker.size();
  const auto end = text.find_first_not_of(allowed, start);
  return text.substr(start, (end == text.npos ? text.size() : end) - start);
}

}  // namespace

std::optional<int> ParseDriverPort(std::string_view output) {
  constexpr std::string_view kMarker = "started successfully on port ";
  const std::string_view digits = After(output, kMarker, "0123456789");
  if (digits.empty()) return std::nullopt;
  // Only a whole number: the line may still be arriving.
  if (digits.data() + digits.size() == output.data() + output.size()) return std::nullopt;
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // A digit run too long for an int fails in from_chars, and 0 or 70000 fails the range check.
  if (error != std::errc() || port <= 0 || port > 65535) return std::nullopt;
  return port;
}

std::optional<VersionMismatch> ParseVersionMismatch(std::string_view message) {
  const std::string_view supported = After(message, "only supports Chrome version ", "0123456789.");
  if (supported.empty()) return std::nullopt;
  const std::string_view current = After(message, "Current browser version is ", "0123456789.");
  return VersionMismatch{std::string(supported), std::string(current)};
}

std::string VersionMismatchText(const VersionMismatch& mismatch) {
  std::string text = "ChromeDriverのバージョンがChromeと合いません（ChromeDriverはChrome " +
                     mismatch.supportedChrome + "用";
  if (!mismatch.currentChrome.empty()) text += "、Chromeは" + mismatch.currentChrome;
  return text + "）。ChromeDriverをChromeと同じバージョンに更新してください";
}

}  // namespace browser
