/*
 * Stamps each message with the engine clock's time before handing it to the sink.
 */
#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/Log.h"

void Smbc_WriteLog(const std::string& message) {
  tavelune::LogLine(tavelune::FormatTimestamp(tavelune::EngineClock().Now()) + ", " + message);
}

std::string Smbc_GetLastJobDetails() { return tavelune::JobRecord(); }
