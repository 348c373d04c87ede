#pragma once
// The practice site's data behind one mutex. The control operations lock it
// themselves; page handlers lock `mutex` and work on the members directly.
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "practice/Faults.h"
#include "practice/Ledger.h"
#include "practice/OrderTokens.h"
#include "practice/PageSerials.h"
#include "practice/Sessions.h"
#include "practice/SiteState.h"

namespace practice {

using SiteClock = std::function<TimePoint()>;

class SiteCore {
 public:
  explicit SiteCore(SiteState initial) : state(std::move(initial)) {}

  nlohmann::json LedgerJson();
  nlohmann::json RequestsJson();
  nlohmann::json StateJson();  // without secrets
  nlohmann::json FaultsJson();
  // Both throw std::invalid_argument and then change nothing.
  void ReplaceState(const nlohmann::json& json);
  void ReplaceFaults(const nlohmann::json& json);
  void ClearRecords();  // the ledger and the request log
  // Ends the sessions of the account {"branch": .., "account": ..}, or of
  // every account for {}: each later page of them answers the login form.
  // Throws std::invalid_argument.
  void EndSessions(const nlohmann::json& json);
  void SetClock(SiteClock clock);
  void LogRequest(const std::string& method, const std::string& path);

  // Order numbers never repeat for the life of the site.
  std::string NextOrderNo() { return std::to_string(++last_order_no_); }
  TimePoint Now() const { return clock_(); }

  std::mutex mutex;  // guards every member, and the fields below
  SiteState state;
  Sessions sessions;
  Ledger ledger;
  RequestLog requests;
  FaultTable faults;
  OrderTokens tokens;
  PageSerials serials;
  unsigned refusals_in_frame = 0;  // picks the look of the next varied refusal

 private:
  SiteClock clock_ = [] { return std::chrono::system_clock::now(); };
  long long last_order_no_ = 100000;
};

}  // namespace practice
