#pragma once
// Logins tied to a session cookie.
#include <map>
#include <optional>
#include <string>

namespace practice {

inline constexpr const char* kSessionCookie = "PRACTICE_SESSION";

struct AccountKey {
  std::string branch;
  std::string number;
};

class Sessions {
 public:
  // A fresh random token for a login to the account.
  std::string Open(const AccountKey& account);
  std::optional<AccountKey> Find(const std::string& token) const;
  // Ends every session of the account, as a login elsewhere does.
  void EndAccount(const AccountKey& account);
  void EndAll() { sessions_.clear(); }

 private:
  std::map<std::string, AccountKey> sessions_;
};

// 32 random hex digits; throws std::runtime_error when no random bytes are to be had.
std::string RandomToken();

// The session token in a Cookie request header, or "".
std::string SessionToken(const std::string& cookie_header);

// The Set-Cookie value that hands `token` to the browser.
std::string SessionCookie(const std::string& token);

}  // namespace practice
