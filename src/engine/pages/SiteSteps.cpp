/*
 * Sets the exception flag and clears the login flag before closing the session.
 */
#include "engine/pages/SiteSteps.h"

#include "engine/session/EngineState.h"

namespace tavelune {

void AbandonSession() noexcept {
  Smbc_SetExceptFlag(true);
  Smbc_SetLoginFlag(false);
  CloseSession();
}

}  // namespace tavelune
