#pragma once
// Shared pieces of the browser tests: Chromium settings, a static page
// server, and a look at the processes and folders this test run left.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "browser/Session.h"

namespace browser::test {

// Environment variables that pick a helper mode of the test program.
constexpr const char* kFakeDriverMode = "TAVELUNE_FAKE_DRIVER";           // act as a ChromeDriver
constexpr const char* kFakeDriverRecord = "TAVELUNE_FAKE_DRIVER_RECORD";  // where it logs requests
constexpr const char* kHoldSessionMode = "TAVELUNE_HOLD_SESSION";         // open Chromium and wait
// Set once by the test program; everything it starts inherits it.
constexpr const char* kRunMark = "TAVELUNE_BROWSER_TEST_RUN";

// Real Chromium for tests, with a short implicit wait.
SessionSettings ChromiumSettings();

std::filesystem::path TestProgram();

// Sets an environment variable for the scope (inherited by what is started
// in it), then restores what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

struct BrowserProcess {
  long pid;
  std::string name;
};
// Live chromedriver and Chrome processes that this test run started.
std::vector<BrowserProcess> OurBrowserProcesses();
// Waits up to `limit` until there are none; returns those still left.
std::vector<BrowserProcess> WaitForNoBrowserProcesses(std::chrono::milliseconds limit);
std::string Describe(const std::vector<BrowserProcess>& processes);
long ParentOf(long pid);
// Whether the process runs (a zombie waiting to be reaped does not).
bool IsLive(long pid);

// Our profile folders in the temporary folder.
std::vector<std::filesystem::path> ProfileFolders();

// Pages on 127.0.0.1 for Chromium to load.
class PageServer {
 public:
  using Render = std::function<std::string(const httplib::Request&)>;
  PageServer();
  ~PageServer();
  void Page(const std::string& path, std::string html, std::chrono::milliseconds delay = {});
  void Page(const std::string& path, Render render, std::chrono::milliseconds delay = {});
  // A path (an image, say) whose answer is held back until Release, or the
  // server's end, so that a page that uses it never finishes loading.
  void HeldPage(const std::string& path);
  void Release();
  std::string Url(const std::string& path) const;
  // The query strings of requests for `path`, in arrival order.
  std::vector<std::string> QueriesOf(const std::string& path);
  // "request PATH" as each request arrives, "answer PATH" once its answer is
  // ready, in the order they happened.
  std::vector<std::string> Events();

 private:
  struct Entry {
    Render render;
    std::chrono::milliseconds delay;
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Entry> pages_;
  std::multimap<std::string, std::string> queries_;
  std::vector<std::string> events_;
  std::condition_variable releasedChanged_;
  bool released_ = false;
};

// Helper modes, run from main().
int RunFakeDriver(const std::string& mode);
int RunHoldSession();

}  // namespace browser::test
