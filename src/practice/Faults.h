#pragma once
// Faults that a test sets on the site's pages: a delay, an error status, a
// dropped connection, elements left out of the page, and the stumbles of a
// real brokerage: the busy page, the login form of an ended session.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace practice {

struct Fault {
  std::chrono::milliseconds delay{0};
  int status = 0;     // an error status to answer with instead of the page; 0 for none
  bool drop = false;  // close the connection without an answer
  // The request is served in full (an order enters the ledger), then its answer is lost:
  bool acceptThenDrop = false;  // the connection closes instead of the answer
  int acceptThenStatus = 0;     // this error status replaces the answer; 0 for none
  int busy = 0;                 // the busy page with this status (200 or 500-599); 0 for none
  bool loginForm = false;       // the login form instead of the page; the session stays
  bool endSessions = false;     // every session of the request's account ends first
  std::set<std::string> omit;
  std::string refuse;  // an order submit is refused with this text; empty for none
};

class FaultTable {
 public:
  // Replaces every fault. The JSON maps a path to its fault:
  //   {"/Stock/*": {"delay_ms": 300, "status": 500, "drop": true,
  //                 "accept_then_drop": true, "accept_then_status": 500,
  //                 "busy": true or 503, "login_form": true, "end_sessions": true,
  //                 "omit": KEY or [KEY, ...], "refuse": TEXT, "after": 1, "times": 1}}
  // (KEY: the key of an element of the page model, site/PageModel.h)
  // A path ending in "*" matches every path that starts with what precedes it.
  // Throws std::invalid_argument.
  void Replace(const nlohmann::json& faults);

  // The fault for a request to `path`, using up one of its "times"; the first
  // "after" requests that the fault matches pass untouched.
  std::optional<Fault> Take(const std::string& path);

  nlohmann::json ToJson() const;

 private:
  struct Rule {
    std::string pattern;
    Fault fault;
    int passing = 0;  // matching requests still to let through untouched
    std::optional<int> remaining;
    nlohmann::json source;
  };
  std::vector<Rule> rules_;
};

}  // namespace practice
