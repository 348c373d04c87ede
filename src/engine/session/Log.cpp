/*
 * Sends every line to the job record and standard error under one mutex, so both keep the same
 * order. The mutex, listener and record are function-local statics, built on first use, so even
 * early callers find them ready. LogLine also passes its line to the listener, while
 * DiagnosticLine stops at the stream.
 */
#include "engine/session/Log.h"

#include <cstdio>
#include <deque>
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

std::deque<std::string>& Record() {
  static std::deque<std::string> record;
  return record;
}

// With the sink's lock held.
void Keep(const std::string& line) {
  auto& record = Record();
  record.push_back(line);
  while (record.size() > kJobRecordLines) record.pop_front();
}

}  // namespace

void StartJobRecord() {
  std::lock_guard lock(SinkMutex());
  Record().clear();
}

std::string JobRecord() {
  std::lock_guard lock(SinkMutex());
  std::string text;
  for (const std::string& line : Record()) text += line + "\n";
  return text;
}

void LogLine(const std::string& line) {
  std::lock_guard lock(SinkMutex());
  Keep(line);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // The mutex is still held here, so a listener must not log or call SetLogListener itself.
  if (auto& listener = Listener()) listener(line);
}

void DiagnosticLine(const std::string& line) {
  std::lock_guard lock(SinkMutex());
  Keep(line);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void SetLogListener(LogListener listener) {
  // Waits out a listener call in progress: the old listener is not called once this returns.
  std::lock_guard lock(SinkMutex());
  Listener() = std::move(listener);
}

std::string FormatTimestamp(LocalTime time) {
  const LocalFields f = SplitLocalTime(time);
  char text[32];
  // The year's remainder keeps its sign, so 2025 gives 25 and -1 gives 99.
  std::snprintf(text, sizeof text, "%02u/%02u/%02d %02u:%02u:%02u", f.month, f.day,
                ((f.year % 100) + 100) % 100, f.hour, f.minute, f.second);
  return text;
}

}  // namespace tavelune
