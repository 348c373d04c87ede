#pragma once
// The faults a matrix cell sets on the practice site, and the killer of the
// browser at a held request.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "practice/PracticeSite.h"

namespace testing_support {

enum class Fault {
  None,
  Missing,
  Status500,
  Drop,
  Slow,
  AcceptThenDrop,
  AcceptThen500,
  DriverKilled,
  ChromeKilled
};

const char* FaultName(Fault fault);

bool IsKill(Fault fault);

// The engine's sessions with the matrices' short waits, which keep them
// within CI's time. The slow page outlasts the page-load timeout, a kill's
// delay does not; the timeout also bounds every page that is not faulted, so
// it leaves room for a busy machine where an ordinary page can take seconds.
void UseMatrixSessionSettings();
// The same with a page-load timeout of its own.
void UseMatrixSessionSettings(std::chrono::milliseconds pageLoadTimeout);

// A request of a flow: the first `after` requests to `path` pass untouched.
struct FaultedRequest {
  const char* path;
  int after = 0;
  const char* omit = nullptr;  // the element the flow needs on this page; null: none of its own
  int times = 0;               // how many requests the fault takes; 0: every one
};

// The practice site's faults for `fault` at `request`.
nlohmann::json SiteFault(const FaultedRequest& request, Fault fault);

// Kills ChromeDriver or Chrome (for a kill fault; else does nothing) once the
// site holds `request`, counting only requests after the first `skipped` of
// the site's log.
class Killer {
 public:
  Killer(practice::Site& site, const FaultedRequest& request, Fault fault, size_t skipped = 0);
  ~Killer() { Join(); }
  Killer(const Killer&) = delete;
  Killer& operator=(const Killer&) = delete;
  void Join();
  bool Killed() const { return killed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> killed_{false};
  std::thread thread_;
};

}  // namespace testing_support
