#pragma once
// Test-only: a plain HTTPS client of the practice site that keeps the session
// cookie, as a browser would.
#include <string>

#include <httplib.h>

#include "practice/PracticeSite.h"

namespace practice_test {

// The default state's practice account.
inline const std::string kBranch = practice::DefaultAccount().branch;
inline const std::string kAccount = practice::DefaultAccount().account;
inline const std::string kLoginPassword = practice::DefaultAccount().login_password;
inline const std::string kTradingPassword = practice::DefaultAccount().trading_password;

class PracticeClient {
 public:
  explicit PracticeClient(int port);

  httplib::Result Get(const std::string& path);
  httplib::Result Post(const std::string& path, const httplib::Params& form);
  httplib::Result PostJson(const std::string& path, const std::string& body);
  // Posts the login form; keeps the session cookie when the site hands one out.
  httplib::Result Login(const std::string& branch = kBranch, const std::string& account = kAccount,
                        const std::string& password = kLoginPassword);
  const std::string& Cookie() const { return cookie_; }

 private:
  httplib::Headers Headers() const;

  httplib::SSLClient client_;
  std::string cookie_;
};

// The page's HTML, or "" when there was no answer or not a 200.
std::string Page(const httplib::Result& result);

bool Contains(const std::string& text, const std::string& part);

}  // namespace practice_test
