/*
 * Puts the engine clock's time and a comma before each message handed to LogLine.
 */
#include "engine/EngineHooks.h"
#include "engine/Log.h"
#include "engine/SmbcApi.h"

void Smbc_WriteLog(const std::string& message) {
  tavelune::LogLine(tavelune::FormatTimestamp(tavelune::EngineClock().Now()) + ", " + message);
}

std::string Smbc_GetLastJobDetails() { return tavelune::JobRecord(); }
