/*
 * Turns a fault and a request into the JSON that the practice site takes, and gives the engine its
 * matrix settings. A kill needs two parts working together: SiteFault delays the page, and during
 * that delay Killer's thread finds the request in the site's log and ends the process.
 */
#include "SiteFaults.h"

#include <chrono>

#include "BrowserProcesses.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/session/EngineHooks.h"
#include "support/ChromeForTests.h"

namespace testing_support {

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr auto kImplicitWait = 1000ms;
constexpr auto kPageLoadTimeout = 6000ms;
constexpr auto kBuyBudget = 4000ms;
// Two seconds over the default page-load timeout; under a caller's 12 s timeout the same page
// still arrives in time.
constexpr int kSlowPageMs = 8000;
constexpr int kKillDelayMs = 1200;

// `seen` advances only on a matching path. With `skipped` 3 and `after` 1, entries 0 to 2 are
// ignored, the first match from entry 3 on is passed over and the second returns true.
bool Holds(const json& requests, const FaultedRequest& request, size_t skipped) {
  int seen = 0;
  for (size_t i = skipped; i < requests.size(); ++i)
    if (requests[i].at("path") == request.path && seen++ == request.after) return true;
  return false;
}

}  // namespace

void UseMatrixSessionSettings() { UseMatrixSessionSettings(kPageLoadTimeout); }

void UseMatrixSessionSettings(std::chrono::milliseconds pageLoadTimeout) {
  auto settings = ChromeTestSettings(kImplicitWait);
  settings.pageLoadTimeout = pageLoadTimeout;
  tavelune::SetEngineSessionSettings(settings);
  // A fault that stays on the buy's pages would be met for the product's
  // minute; the matrices judge what becomes of it, not how long it is tried.
  tavelune::SetBuyRepeatBudget(kBuyBudget);
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::None:
      return "none";
    case Fault::Missing:
      return "missing";
    case Fault::Status500:
      return "http500";
    case Fault::Drop:
      return "drop";
    case Fault::Slow:
      return "slow";
    case Fault::AcceptThenDrop:
      return "accept_drop";
    case Fault::AcceptThen500:
      return "accept_500";
    case Fault::DriverKilled:
      return "driver_killed";
    case Fault::ChromeKilled:
      return "chrome_killed";
  }
  return "";
}

bool IsKill(Fault fault) { return fault == Fault::DriverKilled || fault == Fault::ChromeKilled; }

json SiteFault(const FaultedRequest& request, Fault fault) {
  json entry;
  switch (fault) {
    case Fault::None:
      return json::object();
    case Fault::Missing:
      // Needs a non-null `omit`.
      entry["omit"] = request.omit;
      break;
    case Fault::Status500:
      entry["status"] = 500;
      break;
    case Fault::Drop:
      entry["drop"] = true;
      break;
    case Fault::Slow:
      entry["delay_ms"] = kSlowPageMs;
      break;
    case Fault::AcceptThenDrop:
      entry["accept_then_drop"] = true;
      break;
    case Fault::AcceptThen500:
      entry["accept_then_status"] = 500;
      break;
    case Fault::DriverKilled:
    case Fault::ChromeKilled:
      // Held back long enough to kill the browser while it waits for the page.
      entry["delay_ms"] = kKillDelayMs;
      entry["times"] = 1;
      break;
  }
  if (request.after > 0) entry["after"] = request.after;
  // Comes after the switch so that a request's own count replaces the single time set for a kill.
  if (request.times > 0) entry["times"] = request.times;
  return json{{request.path, entry}};
}

Killer::Killer(practice::Site& site, const FaultedRequest& request, Fault fault, size_t skipped) {
  if (!IsKill(fault)) return;
  // `request` is copied because the caller may pass a temporary; `site` is held by reference and
  // must outlive the thread.
  thread_ = std::thread([this, &site, request, fault, skipped] {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      if (Holds(site.Requests(), request, skipped)) {
        killed_ = fault == Fault::DriverKilled ? KillOwnChromeDriver() : KillOwnChrome();
        return;
      }
      std::this_thread::sleep_for(5ms);
    }
  });
}

void Killer::Join() {
  // Set before joining, or a request that never came would hold the join until the 60 s deadline.
  // A kill already begun still finishes first, so Killed() is final afterwards. The destructor's
  // second call finds nothing to join.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace testing_support
