/*
 * Writes log lines to stderr, flushed one by one, and formats timestamps; one mutex keeps lines
 * from different threads whole and guards the listener.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace tavelune {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogListener& Listener() {
  static LogListener listener;
  return listener;
}

}  // namespace

void LogLine(const std::string& line) {
  std::lock_guard lock(SinkMutex());
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // Runs with the mutex held, so a listener that logs or replaces itself would deadlock.
  if (auto& listener = Listener()) listener(line);
}

// Goes to stderr only; the listener never gets it.
void DiagnosticLine(const std::string& line) {
  std::lock_guard lock(SinkMutex());
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void SetLogListener(LogListener listener) {
  std::lock_guard lock(SinkMutex());
  Listener() = std::move(listener);
}

std::string FormatTimestamp(LocalTime time) {
  const LocalFields f = SplitLocalTime(time);
  char text[32];
  // Keeps the two-digit year within 0 to 99, even for negative years: 2025 gives 25, -1 gives 99.
  std::snprintf(text, sizeof text, "%02u/%02u/%02d %02u:%02u:%02u", f.month, f.day,
                ((f.year % 100) + 100) % 100, f.hour, f.minute, f.second);
  return text;
}

}  // namespace tavelune
