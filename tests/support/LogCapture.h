#pragma once
// Collects every line of the log sink while in scope.
#include <mutex>
#include <string>
#include <vector>

#include "engine/session/Log.h"

namespace testing_support {

class LogCapture {
 public:
  LogCapture() {
    tavelune::SetLogListener([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogCapture() { tavelune::SetLogListener({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Whether a line begins with a "MM/DD/YY HH:MM:SS, " timestamp.
  static bool IsStamped(const std::string& line) {
    return line.size() > 19 && line[2] == '/' && line[5] == '/' && line[11] == ':' &&
           line.compare(17, 2, ", ") == 0;
  }
  // Lines with their timestamp removed.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const auto& line : Lines()) messages.push_back(IsStamped(line) ? line.substr(19) : line);
    return messages;
  }
  // Messages other than `message`, which a thread beside the job writes at a
  // moment of its own.
  std::vector<std::string> MessagesExcept(const std::string& message) const {
    std::vector<std::string> others;
    for (const auto& line : Messages())
      if (line != message) others.push_back(line);
    return others;
  }
  // For each line, whether it carries a timestamp.
  std::vector<bool> Stamps() const {
    std::vector<bool> stamps;
    for (const auto& line : Lines()) stamps.push_back(IsStamped(line));
    return stamps;
  }
  std::string All() const {
    std::string all;
    for (const auto& line : Lines()) all += line + "\n";
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace testing_support
