// The Chrome and ChromeDriver versions, compared when the window opens.
#include "browser/VersionCheck.h"
#include "engine/EngineHooks.h"
#include "engine/Log.h"
#include "engine/SmbcApi.h"

void Smbc_ChkDriverVersion() {
  if (const auto problem = browser::ChromeDriverVersionProblem(tavelune::SessionSettingsForSite()))
    tavelune::LogLine(*problem);
}
