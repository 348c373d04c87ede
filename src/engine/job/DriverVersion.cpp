// The Chrome and ChromeDriver versions, compared when the window opens.
#include "browser/VersionCheck.h"
#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"

void Smbc_ChkDriverVersion() {
  // Stamped like every other line, so the pane reads when it was said.
  if (const auto problem = browser::ChromeDriverVersionProblem(tavelune::SessionSettingsForSite()))
    Smbc_WriteLog(*problem);
}
