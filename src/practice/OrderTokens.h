#pragma once
// One-time order tokens, as brokerages use against double submits: every
// confirmation page carries a fresh one, and a submit spends it.
#include <map>
#include <string>

namespace practice {

// The hidden field of the confirmation pages that carries the token.
inline constexpr const char* kOrderTokenField = "orderToken";

enum class TokenUse {
  Fresh,    // issued and not used before: the submit may go on
  Spent,    // used by an earlier submit
  Unknown,  // never issued by this site
};

class OrderTokens {
 public:
  std::string Issue();
  // Spends `token`; a token can be Fresh once only.
  TokenUse Spend(const std::string& token);

 private:
  std::map<std::string, bool> spent_;  // token -> spent
};

}  // namespace practice
