#pragma once
// Folders of our own in the system's temporary folder. Each name holds the
// creating process's id, so a later run can tell which ones were left behind.
#include <filesystem>
#include <string>

namespace tavelune::platform {

class TempDir {
 public:
  // Creates "<temp>/<prefix><pid>-<random>", readable by its owner only.
  // Throws std::filesystem::filesystem_error when it cannot.
  explicit TempDir(const std::string& prefix);
  ~TempDir();  // Remove()
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Removes the folder and all it holds, retrying briefly while files are
  // still held by a process that is ending. Idempotent.
  bool Remove() noexcept;

 private:
  std::filesystem::path path_;
  bool removed_ = false;
};

// Removes the folders named "<prefix><pid>-..." in the temporary folder whose
// creating process is gone. Folders of live processes are left alone.
// Returns how many were removed.
int SweepStaleTempDirs(const std::string& prefix) noexcept;

}  // namespace tavelune::platform
