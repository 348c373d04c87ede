#pragma once
// The practice site: a local HTTPS double of the brokerage's web-trading site,
// for rehearsals, end-to-end tests and the demo. It serves the brokerage's
// pages on 127.0.0.1, keeps a ledger of the orders it accepted, and takes
// state and faults through a JSON control API under /__practice/.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace practice {

// One practice account, a few stocks with inventory, and one position to
// take delivery of and one to deliver against (see README.md).
nlohmann::json DefaultState();

// The login of an account of a state, as the account file spells it out.
struct PracticeAccount {
  std::string branch;
  std::string account;
  std::string login_password;
  std::string trading_password;
};
// The first account of `state`; throws nlohmann::json::exception when there is none.
PracticeAccount FirstAccount(const nlohmann::json& state);
// The default state's account: rehearsals and tests log in with it.
PracticeAccount DefaultAccount();

class Site {
 public:
  // Throws std::invalid_argument when the state is malformed.
  explicit Site(nlohmann::json state = DefaultState());
  ~Site();  // stops and joins
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;

  // Binds 127.0.0.1 only; 0 picks a free port. Returns once serving; throws
  // std::runtime_error when it cannot. After Stop it may be started again,
  // keeping its state and ledger.
  void Start(int port = 0);
  void Stop();
  int Port() const;             // 0 while stopped
  std::string BaseUrl() const;  // "https://127.0.0.1:<port>"

  nlohmann::json Ledger() const;    // as GET /__practice/ledger
  nlohmann::json Requests() const;  // as GET /__practice/requests
  nlohmann::json State() const;     // as GET /__practice/state: no secrets
  // As POST /__practice/state and /__practice/faults; throw std::invalid_argument.
  void SetState(const nlohmann::json& state);
  void SetFaults(const nlohmann::json& faults);
  void ClearRecords();  // as POST /__practice/clear: empties ledger and request log

  // The time of ledger entries, of the request log and of scheduled
  // inventory changes; the system clock unless a test sets another.
  void SetClock(std::function<std::chrono::system_clock::time_point()> clock);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace practice
