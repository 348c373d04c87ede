#pragma once
// Session settings for tests that drive the machine's real Chromium: headless,
// quiet on a closed network, no sandbox as root, the practice site's
// self-signed certificate accepted, the product's window size and page-load
// strategy, and a short implicit wait.
//
// With TAVELUNE_TEST_CHROME=headed in the environment (scripts/test-headed),
// Chrome gets instead the product's own arguments and opens a window on the
// display, as a user's does: the automation infobar, the window manager's
// focus and the real pointer then reach the pages.
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "browser/Session.h"
#include "platform/User.h"

namespace testing_support {

inline bool HeadedChromeAsked() {
  const char* mode = std::getenv("TAVELUNE_TEST_CHROME");
  return mode && std::string_view(mode) == "headed";
}

// Chrome as the product starts it (its window off the screen, which a window
// manager may ignore), in a window of the display in DISPLAY.
inline browser::SessionSettings HeadedChromeTestSettings(
    std::chrono::milliseconds implicitWait = std::chrono::milliseconds(2000)) {
  browser::SessionSettings settings;
  if (tavelune::platform::RunningAsRoot()) settings.chromeArguments.push_back("--no-sandbox");
  settings.acceptInsecureCerts = true;
  // The product's window (the engine's WINDOW_SIZE_HEIGHT by
  // WINDOW_SIZE_VERTICAL); written out, for the browser's tests link no engine.
  settings.windowWidth = 1080;
  settings.windowHeight = 1080;
  settings.implicitWait = implicitWait;
  settings.pageLoadTimeout = std::chrono::milliseconds(20000);
  // The engine's page-load strategy (engine/EngineHooks.cpp), written out likewise.
  settings.pageLoadStrategy = "eager";
  return settings;
}

inline browser::SessionSettings ChromeTestSettings(
    std::chrono::milliseconds implicitWait = std::chrono::milliseconds(2000)) {
  browser::SessionSettings settings = HeadedChromeTestSettings(implicitWait);
  if (HeadedChromeAsked()) return settings;
  for (const char* argument :
       {"--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync"})
    settings.chromeArguments.push_back(argument);
  return settings;
}

}  // namespace testing_support
