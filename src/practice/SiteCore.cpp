#include "practice/SiteCore.h"

namespace practice {

nlohmann::json SiteCore::LedgerJson() {
  std::lock_guard lock(mutex);
  return ledger.ToJson();
}

nlohmann::json SiteCore::RequestsJson() {
  std::lock_guard lock(mutex);
  return requests.ToJson();
}

nlohmann::json SiteCore::StateJson() {
  std::lock_guard lock(mutex);
  state.ApplyDueChanges(Now());
  return StateToJson(state, false);
}

nlohmann::json SiteCore::FaultsJson() {
  std::lock_guard lock(mutex);
  return faults.ToJson();
}

void SiteCore::ReplaceState(const nlohmann::json& json) {
  SiteState parsed = ParseState(json);
  std::lock_guard lock(mutex);
  state = std::move(parsed);
}

void SiteCore::ReplaceFaults(const nlohmann::json& json) {
  std::lock_guard lock(mutex);
  faults.Replace(json);
}

void SiteCore::ClearRecords() {
  std::lock_guard lock(mutex);
  ledger.Clear();
  requests.Clear();
}

void SiteCore::SetClock(SiteClock clock) {
  std::lock_guard lock(mutex);
  clock_ = std::move(clock);
}

void SiteCore::LogRequest(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex);
  requests.Add(Now(), method, path);
}

}  // namespace practice
