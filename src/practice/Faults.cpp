/*
 * Reads fault rules from JSON, picks the one that applies to a request path and counts down its
 * uses. ReadFault checks the members that describe the fault's effect; FaultTable::Replace reads
 * the counters "after" and "times" and swaps the table in. Take changes those counters, and ToJson
 * writes them back into each rule's original JSON. The outcome of a request thus depends on the
 * requests taken before it.
 */
#include "practice/Faults.h"

#include <stdexcept>

namespace practice {

namespace {

using nlohmann::json;

[[noreturn]] void Invalid(const std::string& path, const std::string& what) {
  throw std::invalid_argument("fault for " + path + ": " + what);
}

// The type is tested first, since get<int>() throws on a string.
bool ErrorStatus(const json& value) {
  return value.is_number_integer() && value.get<int>() >= 400 && value.get<int>() <= 599;
}

bool Boolean(const std::string& path, const std::string& key, const json& value) {
  if (!value.is_boolean()) Invalid(path, key + ": expected true or false");
  return value.get<bool>();
}

bool Matches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

// Exact paths before patterns, longer patterns before shorter ones.
int Specificity(const std::string& pattern) {
  const bool wildcard = !pattern.empty() && pattern.back() == '*';
  return wildcard ? static_cast<int>(pattern.size()) : 1'000'000;
}

Fault ReadFault(const std::string& path, const json& entry) {
  if (!entry.is_object()) Invalid(path, "expected an object");
  Fault fault;
  for (const auto& [key, value] : entry.items()) {
    if (key == "delay_ms") {
      if (!value.is_number_integer() || value.get<long long>() < 0)
        Invalid(path, "delay_ms: expected milliseconds");
      fault.delay = std::chrono::milliseconds{value.get<long long>()};
    } else if (key == "status") {
      if (!ErrorStatus(value)) Invalid(path, "status: expected an error status from 400 to 599");
      fault.status = value.get<int>();
    } else if (key == "accept_then_drop") {
      fault.acceptThenDrop = Boolean(path, key, value);
    } else if (key == "accept_then_status") {
      if (!ErrorStatus(value))
        Invalid(path, "accept_then_status: expected an error status from 400 to 599");
      fault.acceptThenStatus = value.get<int>();
    } else if (key == "drop") {
      fault.drop = Boolean(path, key, value);
    } else if (key == "busy") {
      // True stands for the busy page with status 200, false for no busy page, and a number such
      // as 503 is kept as the status.
      if (value.is_boolean())
        fault.busy = value.get<bool>() ? 200 : 0;
      else if (value.is_number_integer() && value.get<int>() >= 500 && value.get<int>() <= 599)
        fault.busy = value.get<int>();
      else
        Invalid(path, "busy: expected true or a status from 500 to 599");
    } else if (key == "login_form") {
      fault.loginForm = Boolean(path, key, value);
    } else if (key == "end_sessions") {
      fault.endSessions = Boolean(path, key, value);
    } else if (key == "refuse") {
      // An empty text is rejected because Fault uses it to mean no refusal.
      if (!value.is_string() || value.get<std::string>().empty())
        Invalid(path, "refuse: expected the refusal's text");
      fault.refuse = value.get<std::string>();
    } else if (key == "omit") {
      // A single name is wrapped in an array, so both forms take the same loop.
      const json names = value.is_array() ? value : json::array({value});
      for (const json& name : names) {
        if (!name.is_string()) Invalid(path, "omit: expected an element name or a list of them");
        fault.omit.insert(name.get<std::string>());
      }
    } else if (key != "times" && key != "after") {
      Invalid(path, "unknown member " + key);
    }
  }
  return fault;
}

}  // namespace

void FaultTable::Replace(const json& faults) {
  if (!faults.is_object()) throw std::invalid_argument("faults: expected an object of paths");
  // Rules are collected apart and moved in at the end: one invalid entry throws and leaves the
  // current table as it was.
  std::vector<Rule> rules;
  for (const auto& [path, entry] : faults.items()) {
    Rule rule{path, ReadFault(path, entry), 0, std::nullopt, entry};
    if (entry.contains("after")) {
      const json& after = entry.at("after");
      if (!after.is_number_integer() || after.get<int>() < 0)
        Invalid(path, "after: expected a count of requests");
      rule.passing = after.get<int>();
    }
    if (entry.contains("times")) {
      const json& times = entry.at("times");
      if (!times.is_number_integer() || times.get<int>() < 1)
        Invalid(path, "times: expected a positive count");
      rule.remaining = times.get<int>();
    }
    rules.push_back(std::move(rule));
  }
  rules_ = std::move(rules);
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
  // The most specific match wins. Ties cannot occur: keys of a JSON object are unique, and two
  // patterns of equal length matching one path would be the same.
  auto best = rules_.end();
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule)
    if (Matches(rule->pattern, path) &&
        (best == rules_.end() || Specificity(rule->pattern) > Specificity(best->pattern)))
      best = rule;
  if (best == rules_.end()) return std::nullopt;
  // While the best rule lets requests pass, no broader rule steps in. With "after": 1 and "times":
  // 1 the first request passes, the second gets the fault and the rule is gone.
  if (best->passing > 0) {
    --best->passing;
    return std::nullopt;
  }
  // Copied first, because erasing the rule invalidates `best`. Without "times" there is no count
  // and the rule stays.
  Fault fault = best->fault;
  if (best->remaining && --*best->remaining == 0) rules_.erase(best);
  return fault;
}

json FaultTable::ToJson() const {
  json faults = json::object();
  for (const Rule& rule : rules_) {
    // Starts from the JSON as given, so optional members keep their form, and overwrites only the
    // counters. Used-up rules are erased, so "times" is at least 1 and Replace would accept the
    // result.
    json entry = rule.source;
    if (rule.remaining) entry["times"] = *rule.remaining;
    if (entry.contains("after")) entry["after"] = rule.passing;
    faults[rule.pattern] = std::move(entry);
  }
  return faults;
}

}  // namespace practice
