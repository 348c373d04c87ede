#pragma once
// The one log sink: every line goes to standard error and, while a window
// listens, to the window. Lines from all threads stay whole and in order.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/time/Clock.h"

namespace tavelune {

using LogListener = std::function<void(const std::string& line)>;

// Writes one plain line (no timestamp).
void LogLine(const std::string& line);

// Writes one line to standard error only, never to the window: what a user's
// report needs to tell why a step failed, beside the window's own line.
void DiagnosticLine(const std::string& line);

// The lines of the job that runs or ran last, the window's and the
// diagnostic ones, in the order written: what a user's report needs where
// standard error reaches nobody (a Windows program without a console). Kept
// in memory only, at most kJobRecordLines of the latest.
inline constexpr std::size_t kJobRecordLines = 400;
void StartJobRecord();
std::string JobRecord();

// Installs the listener that shows lines (called with the sink's lock held,
// in the order the lines were written); an empty listener detaches it.
void SetLogListener(LogListener listener);

// "MM/DD/YY HH:MM:SS", the POSIX locale's "%x %X", whatever the user's locale.
std::string FormatTimestamp(LocalTime time);

}  // namespace tavelune
