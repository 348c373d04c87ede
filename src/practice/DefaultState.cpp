/*
 * Supplies the built-in starting state as JSON and picks account credentials out of such a state.
 * FirstAccount works on a state passed in; DefaultAccount applies it to the built-in one.
 */
#include "practice/PracticeSite.h"

namespace practice {

// The one place that spells out the practice account.
nlohmann::json DefaultState() {
  return nlohmann::json::parse(R"({
    "accounts": [{
      "branch": "123",
      "account": "7654321",
      "login_password": "practice-login",
      "trading_password": "practice-trade",
      "positions": [
        {"stock": "1001", "side": "margin_buy", "quantity": 100},
        {"stock": "1001", "side": "margin_short", "quantity": 100},
        {"stock": "1002", "side": "margin_buy", "quantity": 200}
      ]
    }],
    "stocks": [
      {"code": "1001", "name": "練習重工", "inventory": 1200},
      {"code": "1002", "name": "練習電機", "inventory": 300},
      {"code": "1003", "name": "練習食品", "inventory": 0}
    ]
  })");
}

// Throws a JSON exception when the list is empty, or a member is missing or not a string. The four
// values are matched by position, so their order must follow PracticeAccount's fields; a swap of
// two strings would still compile.
PracticeAccount FirstAccount(const nlohmann::json& state) {
  const auto& first = state.at("accounts").at(0);
  return {first.at("branch").get<std::string>(), first.at("account").get<std::string>(),
          first.at("login_password").get<std::string>(),
          first.at("trading_password").get<std::string>()};
}

PracticeAccount DefaultAccount() { return FirstAccount(DefaultState()); }

}  // namespace practice
