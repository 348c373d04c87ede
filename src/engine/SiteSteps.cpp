/*
 * Flags the failure and the lost login, then closes the session.
 */
#include "engine/SiteSteps.h"

#include "engine/EngineState.h"

namespace tavelune {

void AbandonSession() noexcept {
  Smbc_SetExceptFlag(true);
  Smbc_SetLoginFlag(false);
  CloseSession();
}

}  // namespace tavelune
