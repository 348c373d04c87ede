/*
 * Turns session settings into the JSON bodies of WebDriver commands, without sending anything.
 * Optional capabilities are added only when set, so that leaving one out keeps the driver's own
 * default.
 */
#include "browser/SessionRequests.h"

#include "platform/Paths.h"

namespace browser {

using tavelune::platform::PathToUtf8;
using Json = nlohmann::json;

Json NewSessionParameters(const SessionSettings& settings,
                          const std::filesystem::path& profileFolder,
                          const std::optional<std::filesystem::path>& chromeBinary) {
  Json arguments = Json::array();
  for (const auto& argument : settings.chromeArguments) arguments.push_back(argument);
  // Added after the settings' arguments, so the profile folder is passed even when that list is
  // empty.
  arguments.push_back("--user-data-dir=" + PathToUtf8(profileFolder));

  Json chromeOptions{
      {"args", std::move(arguments)},
      {"prefs",
       {{"credentials_enable_service", false}, {"profile.password_manager_enabled", false}}},
  };
  // Without a binary the key must be absent, which leaves finding Chrome to ChromeDriver.
  if (chromeBinary) chromeOptions["binary"] = PathToUtf8(*chromeBinary);

  Json alwaysMatch{{"browserName", "chrome"}, {"goog:chromeOptions", std::move(chromeOptions)}};
  if (settings.acceptInsecureCerts) alwaysMatch["acceptInsecureCerts"] = true;
  // An empty string is not a valid W3C strategy, so it is never sent.
  if (!settings.pageLoadStrategy.empty())
    alwaysMatch["pageLoadStrategy"] = settings.pageLoadStrategy;
  return Json{{"capabilities", {{"alwaysMatch", std::move(alwaysMatch)}}}};
}

Json WindowSizeParameters(const SessionSettings& settings) {
  return Json{{"width", settings.windowWidth}, {"height", settings.windowHeight}};
}

Json TimeoutParameters(std::chrono::milliseconds implicitWait,
                       std::chrono::milliseconds pageLoadTimeout) {
  // WebDriver takes both timeouts as whole milliseconds, which is what count() gives here.
  return Json{{"implicit", implicitWait.count()}, {"pageLoad", pageLoadTimeout.count()}};
}

}  // namespace browser
