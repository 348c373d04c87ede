/*
 * Creates uniquely named temporary folders, removes them with retries, and sweeps up those left by
 * dead processes. The name links the two halves: the constructor writes the process id into it,
 * and the sweep reads it back through OwnerPid and asks ProcessExists.
 */
#include "platform/TempDir.h"

#include <charconv>
#include <chrono>
#include <random>
#include <thread>

#include "platform/Paths.h"
#include "platform/Process.h"

namespace tavelune::platform {
namespace fs = std::filesystem;
namespace {

constexpr int kRemoveAttempts = 20;
constexpr auto kRemoveRetryPause = std::chrono::milliseconds(100);

std::string RandomSuffix() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> hexDigit(0, 15);
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix.push_back("0123456789abcdef"[hexDigit(device)]);
  return suffix;
}

// The owner's pid from "<prefix><pid>-...", or 0 when the name is not ours.
long OwnerPid(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  long pid = 0;
  const auto [end, error] = std::from_chars(first, last, pid);
  // With prefix "job-", "job-123-ab" gives 123, while "job-123" and "job-x-ab" give 0. A number
  // too large for long also gives 0.
  if (error != std::errc() || end == first || end == last || *end != '-') return 0;
  return pid;
}

bool RemoveWithRetries(const fs::path& path) noexcept {
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    std::error_code error;
    fs::remove_all(path, error);
    // Success is judged by the folder being gone, so one that was already missing counts as
    // removed. Otherwise the tries go on for about 20 * 100 ms = 2 s, plus the time the removals
    // take.
    if (!fs::exists(path, error)) return true;
    std::this_thread::sleep_for(kRemoveRetryPause);
  }
  return false;
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
  const fs::path base = fs::temp_directory_path();
  const std::string stem = prefix + std::to_string(CurrentProcessId()) + "-";
  for (;;) {
    fs::path candidate = base / PathFromUtf8(stem + RandomSuffix());
    // False means that the name is already taken, so the loop draws a new suffix. Other failures
    // throw and leave the loop.
    if (fs::create_directory(candidate)) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
      path_ = std::move(candidate);
      return;
    }
  }
}

TempDir::~TempDir() { Remove(); }

bool TempDir::Remove() noexcept {
  if (removed_) return true;
  // After a failure removed_ stays false, so a later call or the destructor tries again.
  removed_ = RemoveWithRetries(path_);
  return removed_;
}

int SweepStaleTempDirs(const std::string& prefix) noexcept {
  int removed = 0;
  try {
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
      const long owner = OwnerPid(PathToUtf8(entry.path().filename()), prefix);
      if (owner == 0 || ProcessExists(owner) || !entry.is_directory()) continue;
      std::error_code error;
      if (fs::remove_all(entry.path(), error) != static_cast<std::uintmax_t>(-1) && !error)
        ++removed;
    }
  } catch (...) {
    // An unreadable temporary folder leaves nothing to sweep.
  }
  return removed;
}

}  // namespace tavelune::platform
