/*
 * Ties random tokens to accounts and carries them in cookies. Open stores an account under a new
 * token, SessionCookie formats that token for the browser, and SessionToken takes it back out of a
 * request's header, ready for Find. The map has no lock or expiry of its own: SiteCore's mutex
 * guards it, and an entry stays until EndAccount or EndAll removes it.
 */
#include "practice/Sessions.h"

#include <stdexcept>

#include <openssl/rand.h>

namespace practice {

std::string RandomToken() {
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("no random bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // Each byte gives two digits, high half first: 0xa7 becomes "a7", so 16 bytes make 32 digits.
  for (const unsigned char byte : random) {
    token += kHex[byte >> 4];
    token += kHex[byte & 0x0f];
  }
  return token;
}

std::string Sessions::Open(const AccountKey& account) {
  std::string token = RandomToken();
  sessions_[token] = account;
  return token;
}

std::optional<AccountKey> Sessions::Find(const std::string& token) const {
  const auto found = sessions_.find(token);
  if (found == sessions_.end()) return std::nullopt;
  return found->second;
}

void Sessions::EndAccount(const AccountKey& account) {
  for (auto session = sessions_.begin(); session != sessions_.end();)
    if (session->second.branch == account.branch && session->second.number == account.number)
      session = sessions_.erase(session);
    else
      ++session;
}

std::string SessionToken(const std::string& cookie_header) {
  // The "=" keeps a longer cookie name from matching. In "a=1; PRACTICE_SESSION=ab" the first pass
  // ends at 3, the skip moves on to 5, and "ab" is returned.
  const std::string prefix = std::string(kSessionCookie) + "=";
  std::size_t at = 0;
  while (at < cookie_header.size()) {
    while (at < cookie_header.size() && (cookie_header[at] == ' ' || cookie_header[at] == ';'))
      ++at;
    const std::size_t end = std::min(cookie_header.find(';', at), cookie_header.size());
    if (cookie_header.compare(at, prefix.size(), prefix) == 0)
      return cookie_header.substr(at + prefix.size(), end - at - prefix.size());
    at = end;
  }
  return "";
}

std::string SessionCookie(const std::string& token) {
  return std::string(kSessionCookie) + "=" + token + "; Path=/; Secure; HttpOnly; SameSite=Lax";
}

}  // namespace practice
