#include "PracticeClient.h"

#include "practice/Paths.h"
#include "site/PageModel.h"

namespace practice_test {

PracticeClient::PracticeClient(int port) : client_("127.0.0.1", port) {
  client_.enable_server_certificate_verification(false);
  client_.set_read_timeout(std::chrono::seconds(10));
}

httplib::Headers PracticeClient::Headers() const {
  if (cookie_.empty()) return {};
  return {{"Cookie", cookie_}};
}

httplib::Result PracticeClient::Get(const std::string& path) {
  return client_.Get(path, Headers());
}

httplib::Result PracticeClient::Post(const std::string& path, const httplib::Params& form) {
  return client_.Post(path, Headers(), form);
}

httplib::Result PracticeClient::PostJson(const std::string& path, const std::string& body) {
  return client_.Post(path, Headers(), body, "application/json");
}

httplib::Result PracticeClient::Login(const std::string& branch, const std::string& account,
                                      const std::string& password) {
  auto result =
      Post(practice::path::kLoginSubmit, {{tavelune::locators::kBranchField.value, branch},
                                          {tavelune::locators::kAccountField.value, account},
                                          {tavelune::locators::kPasswordField.value, password}});
  if (result && result->has_header("Set-Cookie")) {
    const std::string set_cookie = result->get_header_value("Set-Cookie");
    // A Cookie header takes only the name and value, so a=b; Path=/ is cut to a=b. Without a
    // semicolon the whole text is kept.
    cookie_ = set_cookie.substr(0, set_cookie.find(';'));
  }
  return result;
}

std::string Page(const httplib::Result& result) {
  // Failed requests and redirects both become an empty string.
  return result && result->status == 200 ? result->body : std::string();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace practice_test
