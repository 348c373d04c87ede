#pragma once
// Chrome started before a timed job, for the job's first session: its start,
// slow on a busy machine, then takes nothing of the time between the
// pre-login and the look before the start. Every later session (a renewal)
// opens a Chrome of its own, as the product's do.
#include <memory>

#include "browser/Session.h"
#include "engine/session/EngineHooks.h"

namespace testing_support {

class ChromeStartedAhead {
 public:
  // With the engine's session settings as they stand now.
  ChromeStartedAhead() : started_(browser::OpenChromeSession(tavelune::SessionSettingsForSite())) {
    tavelune::SetSessionOpener([this]() -> std::unique_ptr<browser::Session> {
      if (started_) return std::move(started_);
      return browser::OpenChromeSession(tavelune::SessionSettingsForSite());
    });
  }
  ~ChromeStartedAhead() { tavelune::SetSessionOpener({}); }
  ChromeStartedAhead(const ChromeStartedAhead&) = delete;
  ChromeStartedAhead& operator=(const ChromeStartedAhead&) = delete;

 private:
  std::unique_ptr<browser::Session> started_;
};

}  // namespace testing_support
