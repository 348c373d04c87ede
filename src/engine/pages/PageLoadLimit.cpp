#include "engine/pages/PageLoadLimit.h"

#include <algorithm>

#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"

namespace tavelune {

PageLoadLimit::~PageLoadLimit() {
  try {
    if (applied_ && CurrentSiteSession())
      Driver().SetPageLoadTimeout(SessionSettingsForSite().pageLoadTimeout);
  } catch (...) {
    // A browser that no longer answers is found by the next look at the session.
  }
}

bool PageLoadLimit::Apply() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(endBy_ - EngineClock().Now());
  if (left <= std::chrono::milliseconds::zero()) return false;
  applied_ = true;
  Driver().SetPageLoadTimeout(std::min(SessionSettingsForSite().pageLoadTimeout, left));
  return true;
}

}  // namespace tavelune
