#include "BrowserProcesses.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "browser/ChromeSession.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Entry {
  long parent = 0;
  std::string name;
  bool zombie = false;
};

std::map<long, Entry> AllProcesses() {
  std::map<long, Entry> all;
  for (const auto& dir : fs::directory_iterator("/proc")) {
    const std::string name = dir.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadWhole(dir.path() / "stat");
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || stat.size() < close + 3)
      continue;
    Entry entry;
    entry.name = stat.substr(open + 1, close - open - 1);
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    fields >> state >> entry.parent;
    entry.zombie = state == "Z";
    all[std::stol(name)] = entry;
  }
  return all;
}

}  // namespace

std::vector<OwnProcess> OwnBrowserProcesses() {
  const auto all = AllProcesses();
  std::set<long> ours{static_cast<long>(getpid())};
  // Parents come before children often but not always: repeat until stable.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, entry] : all)
      if (!ours.count(pid) && ours.count(entry.parent)) grew = ours.insert(pid).second || grew;
  }
  std::vector<OwnProcess> found;
  for (const auto& [pid, entry] : all)
    if (pid != getpid() && ours.count(pid) && !entry.zombie && entry.name.rfind("chrom", 0) == 0)
      found.push_back({pid, entry.parent, entry.name});
  return found;
}

bool KillOwnChromeDriver() {
  for (const auto& process : OwnBrowserProcesses())
    if (process.name == "chromedriver") return kill(static_cast<pid_t>(process.pid), SIGKILL) == 0;
  return false;
}

bool KillOwnChrome() {
  const auto processes = OwnBrowserProcesses();
  for (const auto& driver : processes)
    if (driver.name == "chromedriver")
      for (const auto& chrome : processes)
        if (chrome.parent == driver.pid && chrome.name != "chromedriver")
          return kill(static_cast<pid_t>(chrome.pid), SIGKILL) == 0;
  return false;
}

std::vector<std::string> OwnProfileFolders() {
  const std::string prefix =
      std::string(browser::ChromeSession::kProfilePrefix) + std::to_string(getpid()) + "-";
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0)
      found.push_back(entry.path().string());
  return found;
}

}  // namespace testing_support
