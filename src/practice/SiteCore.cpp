/*
 * Gives the control operations access to the site's data: each method takes the mutex, then reads
 * or changes the part it is about. The mutex is not recursive, so code that already holds it, as
 * page handlers do, must not call these methods. Now() takes no lock itself and is called here
 * with the mutex held, because SetClock may swap the clock.
 */
#include "practice/SiteCore.h"

#include <stdexcept>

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
  // Changes already due are applied first, so the answer shows the inventory as of now even if
  // nothing else has applied them.
  state.ApplyDueChanges(Now());
  return StateToJson(state, false);
}

nlohmann::json SiteCore::FaultsJson() {
  std::lock_guard lock(mutex);
  return faults.ToJson();
}

void SiteCore::ReplaceState(const nlohmann::json& json) {
  // Parsed before the lock: a bad state throws with the old one intact, and other threads need not
  // wait for the parsing.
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

void SiteCore::EndSessions(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("end_sessions: expected an object");
  for (const auto& [key, value] : json.items())
    if ((key != "branch" && key != "account") || !value.is_string())
      throw std::invalid_argument("end_sessions: expected {} or a branch and an account");
  // The loop has let no other keys through, so past this check the object is either empty or names
  // one account.
  if (json.contains("branch") != json.contains("account"))
    throw std::invalid_argument("end_sessions: expected both the branch and the account");
  std::lock_guard lock(mutex);
  if (json.empty())
    sessions.EndAll();
  else
    sessions.EndAccount(
        {json.at("branch").get<std::string>(), json.at("account").get<std::string>()});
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
