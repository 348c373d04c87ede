/*
 * Searches for the two programs in a fixed order, where the first executable file found wins. A
 * path given in the settings is final: it is used or it fails, with no fallback. When the search
 * runs out, a missing ChromeDriver is an error, but a missing Chrome is just an empty result.
 */
#include "browser/ProgramLocations.h"

#include "platform/Paths.h"

namespace browser {
namespace fs = std::filesystem;
namespace platform = tavelune::platform;

fs::path FindChromeDriver(const SessionSettings& settings) {
  if (!settings.chromedriverPath.empty()) {
    const fs::path configured = platform::PathFromUtf8(settings.chromedriverPath);
    // Falling through to the search here would quietly run a different program than the one
    // configured.
    if (!platform::IsExecutableFile(configured))
      throw Error(ErrorCode::StartFailed,
                  "ChromeDriverが見つかりません（" + settings.chromedriverPath + "）");
    return configured;
  }
  const std::string name = platform::ExecutableFileName("chromedriver");
  const fs::path beside = platform::ProgramDirectory() / name;
  if (platform::IsExecutableFile(beside)) return beside;
  if (auto onPath = platform::FindOnPath(name)) return *onPath;
  throw Error(ErrorCode::StartFailed, "ChromeDriverが見つかりません（" + name +
                                          "をプログラムと同じフォルダーかPATHに置いてください）");
}

std::optional<fs::path> FindChrome(const SessionSettings& settings) {
  if (!settings.chromeBinary.empty()) {
    const fs::path configured = platform::PathFromUtf8(settings.chromeBinary);
    if (!platform::IsExecutableFile(configured))
      throw Error(ErrorCode::StartFailed,
                  "Chromeが見つかりません（" + settings.chromeBinary + "）");
    return configured;
  }
  // Install places are tried before PATH, so an installed Chrome wins over one that PATH would
  // give.
  for (const auto& location : platform::ChromeInstallLocations())
    if (platform::IsExecutableFile(location)) return location;
  for (const auto& name : platform::ChromeProgramNames())
    if (auto onPath = platform::FindOnPath(name)) return *onPath;
  return std::nullopt;
}

}  // namespace browser
