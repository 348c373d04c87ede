#pragma once
// Test-only, Linux: the ChromeDriver and Chrome that this process started,
// found through /proc, to kill them as a crash would, and to check that none
// is left.
#include <string>
#include <vector>

namespace testing_support {

struct OwnProcess {
  long pid;
  long parent;
  std::string name;
};

// Live descendants of this process whose name starts with "chrom".
std::vector<OwnProcess> OwnBrowserProcesses();

// Kills our ChromeDriver, or the main Chrome it started, with SIGKILL.
// Returns whether there was one to kill.
bool KillOwnChromeDriver();
bool KillOwnChrome();

// Our profile folders ("tavelune-profile-<pid>-...") in the temporary folder.
std::vector<std::string> OwnProfileFolders();

}  // namespace testing_support
