/*
 * Spent tokens stay in the map, so a repeated submit is told apart from a token that was not
 * issued here.
 */
#include "practice/OrderTokens.h"

#include "practice/Sessions.h"

namespace practice {

std::string OrderTokens::Issue() {
  std::string token = RandomToken();
  spent_[token] = false;
  return token;
}

TokenUse OrderTokens::Spend(const std::string& token) {
  const auto found = spent_.find(token);
  if (found == spent_.end()) return TokenUse::Unknown;
  if (found->second) return TokenUse::Spent;
  found->second = true;
  return TokenUse::Fresh;
}

}  // namespace practice
