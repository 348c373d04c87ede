// The browser test program. Besides the tests it can act as a fake
// ChromeDriver, or as a program that holds a Chromium session until it is
// killed; the tests start it so.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Every temporary folder of this run (ours and Chrome's) in one private
// folder, removed at the end.
class PrivateTempFolder {
 public:
  PrivateTempFolder() {
    const auto pid = std::to_string(getpid());
    path_ = std::filesystem::temp_directory_path() / ("tavelune-browser-tests-" + pid);
    std::filesystem::create_directories(path_);
    setenv("TMPDIR", path_.c_str(), 1);
    setenv(browser::test::kRunMark, pid.c_str(), 1);
  }
  ~PrivateTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const char* mode = std::getenv(browser::test::kFakeDriverMode))
    return browser::test::RunFakeDriver(mode);
  if (std::getenv(browser::test::kHoldSessionMode)) return browser::test::RunHoldSession();
  PrivateTempFolder temp;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
