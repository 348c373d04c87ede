// The login: only the right branch, account and password open a session,
// and every page but the login page needs one.
#include "SiteFixture.h"
#include "support/RowNames.h"

namespace practice_test {
namespace {

using nlohmann::json;

// One login attempt. The name becomes the suffix of the test's name and does not take part in the
// login.
struct Credentials {
  const char* name;
  std::string branch;
  std::string account;
  std::string password;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures.
// Without it, the struct would be shown as raw bytes.
void PrintTo(const Credentials& credentials, std::ostream* out) { *out << credentials.name; }

// Starts a site of its own for each row instead of using SiteTest, whose client is already logged
// in.
class WrongLogin : public ::testing::TestWithParam<Credentials> {
 protected:
  void SetUp() override { site.Start(); }
  practice::Site site;
};

// A failed login is answered with status 200 and the form again, whereas a good one redirects with
// 303, so the status alone already tells them apart.
TEST_P(WrongLogin, AnswersTheLoginPageWithAnErrorAndNoSession) {
  const Credentials& wrong = GetParam();
  PracticeClient client(site.Port());

  const auto answer = client.Login(wrong.branch, wrong.account, wrong.password);

  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_FALSE(answer->has_header("Set-Cookie"));
  EXPECT_TRUE(Contains(answer->body, kLoginForm));
  EXPECT_TRUE(Contains(answer->body, "いずれかが正しくありません"));
  // Asks again with the same client, which would send a cookie if the failed login had given it
  // one.
  EXPECT_TRUE(Contains(Page(client.Get("/Top/")), kLoginForm));
}

// Most rows are near misses with a single wrong field. The added "4", "0" and space would slip
// through if values were trimmed or compared by their beginning, and the trading password must not
// work in place of the login password.
INSTANTIATE_TEST_SUITE_P(
    Logins, WrongLogin,
    ::testing::Values(Credentials{"wrong_branch", kBranch + "4", kAccount, kLoginPassword},
                      Credentials{"wrong_account", kBranch, kAccount + "0", kLoginPassword},
                      Credentials{"wrong_password", kBranch, kAccount, kLoginPassword + " "},
                      Credentials{"trading_password_for_login", kBranch, kAccount,
                                  kTradingPassword},
                      Credentials{"empty_fields", "", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SiteTest, RightLoginLeadsToTheLoggedInTopPage) {
  PracticeClient fresh(site.Port());
  const auto answer = fresh.Login();
  ASSERT_TRUE(answer);
  // After a 303 the browser fetches /Top/ with GET, so reloading that page does not post the
  // password again.
  EXPECT_EQ(answer->status, 303);
  EXPECT_EQ(answer->get_header_value("Location"), "/Top/");
  EXPECT_TRUE(Contains(answer->get_header_value("Set-Cookie"), "Secure"));

  const std::string top = Page(fresh.Get("/Top/"));
  EXPECT_FALSE(Contains(top, kLoginForm));
  EXPECT_TRUE(Contains(top, NameAttribute(loc::kSearchInput)));
  EXPECT_TRUE(Contains(top, IdAttribute(loc::kOrderMenuLink)));
}

// The second login must neither reuse the first session nor end it, so both clients are checked
// after both have logged in.
TEST_F(SiteTest, EachLoginHasItsOwnSession) {
  PracticeClient second(site.Port());
  ASSERT_TRUE(second.Login());
  EXPECT_NE(second.Cookie(), client->Cookie());
  EXPECT_FALSE(Contains(Page(client->Get("/Top/")), kLoginForm));
  EXPECT_FALSE(Contains(Page(second.Get("/Top/")), kLoginForm));
}

// The fixture's client is logged in to the same site, so these rows also show that one client's
// session does not open pages for another.
class PageWithoutLogin : public SiteTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PageWithoutLogin, AnswersTheLoginPage) {
  PracticeClient stranger(site.Port());
  const std::string page = Page(stranger.Get(GetParam()));
  EXPECT_TRUE(Contains(page, kLoginForm));
  EXPECT_FALSE(Contains(page, IdAttribute(loc::kOrderMenuLink)));
}

// The paths contain slashes and question marks, which GoogleTest does not allow in test names, so
// RowName turns them into usable ones.
INSTANTIATE_TEST_SUITE_P(Pages, PageWithoutLogin,
                         ::testing::Values("/Top/", "/Search/?searchWord=1001", "/Stock/1001/",
                                           "/Order/", "/Order/sell/", "/Order/buy/",
                                           "/Delivery/genbiki/1001/", "/Delivery/genwatashi/1001/"),
                         [](const auto& row) { return testing_support::RowName(row.param); });

// Apart from the missing session these are orders that the site accepts, so nothing but the login
// check can stop them.
TEST_F(SiteTest, OrderWithoutLoginIsNotBooked) {
  PracticeClient stranger(site.Port());
  EXPECT_TRUE(Contains(Page(stranger.Post("/Order/sell/submit/", SellForm())), kLoginForm));
  EXPECT_TRUE(Contains(Page(stranger.Post("/Delivery/genbiki/1001/submit/", DeliveryForm("100"))),
                       kLoginForm));
  EXPECT_EQ(site.Ledger(), json::array());
}

// Uses a bare client in order to write the Cookie header by hand. Certificate verification is off
// because the site's certificate is self-signed.
TEST_F(SiteTest, ForgedSessionCookieIsNoLogin) {
  httplib::SSLClient raw("127.0.0.1", site.Port());
  raw.enable_server_certificate_verification(false);
  const auto answer =
      raw.Get("/Top/", {{"Cookie", "PRACTICE_SESSION=00000000000000000000000000000000"}});
  EXPECT_TRUE(Contains(Page(answer), kLoginForm));
}

TEST_F(SiteTest, LoginSurvivesAStateChangeThatKeepsTheAccount) {
  json state = practice::DefaultState();
  state["stocks"][0]["inventory"] = 5;
  site.SetState(state);
  // The new count of 5 shows that the changed state is in force while the old session still works.
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1001/")), "一般信用売建可能数量: 5株"));

  // The session was opened for the account number that this replaces, so the same client is sent
  // back to the login form.
  state["accounts"][0]["account"] = "1111111";
  site.SetState(state);
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1001/")), kLoginForm));
}

}  // namespace
}  // namespace practice_test
