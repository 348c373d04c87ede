/*
 * Switches the process-wide current directory to a uniquely named temp folder on construction and
 * back on destruction, so relative paths resolve inside it and instances must nest.
 */
#pragma once
// A fresh working directory for the duration of a test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

class TempWorkDir {
 public:
  TempWorkDir() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("tavelune-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~TempWorkDir() {
    std::error_code ignored;
    // Leave the directory before deleting it, since Windows refuses to remove a current directory;
    // the error_code overloads keep the destructor from throwing.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  // Binary mode keeps newlines untranslated; an existing file is overwritten, and subdirectories
  // in the name must already exist.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace testing_support
