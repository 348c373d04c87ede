// How a real brokerage stumbles: the busy page, a login form in the middle
// of a session, and sessions ended by a login elsewhere. Each fault keeps to
// its "after" and "times"; a stumble on a submit books nothing.
#include <optional>
#include <vector>

#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// Other stands for whatever does not clearly match one of the named pages, including no answer at
// all, so an unexpected page fails a comparison instead of passing for a known one.
enum class Seen { OrderMenu, Busy200, Busy503, LoginForm, Other };

// The names are indexed by the enumerator's value, so they must keep the order of Seen, and a new
// enumerator needs its name at the same place.
std::ostream& operator<<(std::ostream& out, Seen seen) {
  const char* names[] = {"order menu", "busy 200", "busy 503", "login form", "other"};
  return out << names[static_cast<int>(seen)];
}

// The busy page stands alone: no header of the site, no login form.
Seen WhatIsSeen(const httplib::Result& answer) {
  // This has to come first, since the lines below dereference the answer.
  if (!answer) return Seen::Other;
  const std::string& page = answer->body;
  // Busy text inside the site's frame does not count as the busy page. Such an answer falls
  // through to the later checks, where a 503 becomes Other.
  if (Contains(page, kBusyPage) && !Contains(page, NameAttribute(loc::kSearchInput)) &&
      !Contains(page, IdAttribute(loc::kOrderMenuLink)) && !Contains(page, kLoginForm))
    return answer->status == 503   ? Seen::Busy503
           : answer->status == 200 ? Seen::Busy200
                                   : Seen::Other;
  if (answer->status != 200) return Seen::Other;
  // A login form beside the order-menu link would be a mixture of two pages, so it is not taken
  // for the login form.
  if (Contains(page, kLoginForm) && !Contains(page, IdAttribute(loc::kOrderMenuLink)))
    return Seen::LoginForm;
  if (Contains(page, loc::kNewSellLink.value)) return Seen::OrderMenu;
  return Seen::Other;
}

// The length of seen is also the number of requests made, so a longer list is all it takes to
// watch a fault for longer.
struct StumbleCase {
  const char* name;
  json fault;
  std::vector<Seen> seen;  // the answers to the order menu asked for again and again
};

void PrintTo(const StumbleCase& stumble, std::ostream* out) { *out << stumble.name; }

class Stumble : public SiteTest, public ::testing::WithParamInterface<StumbleCase> {};

// The requests go out one by one, since after and times count them in order. With after 1 and
// times 2, the first request passes, the second and third are hit, and the fourth passes again.
TEST_P(Stumble, HitsTheRequestsItsAfterAndTimesSay) {
  site.SetFaults({{"/Order/", GetParam().fault}});
  std::vector<Seen> seen;
  for (std::size_t i = 0; i < GetParam().seen.size(); ++i)
    seen.push_back(WhatIsSeen(client->Get("/Order/")));
  EXPECT_EQ(seen, GetParam().seen);
}

using S = Seen;

// The last two cases use the same after and times but differ in the third answer. A login form
// shown by a fault leaves the session alone, so the order menu returns. An ended session stays
// ended although the fault is used up. Without times a fault keeps hitting.
INSTANTIATE_TEST_SUITE_P(
    Faults, Stumble,
    ::testing::Values(
        StumbleCase{"busy_once", {{"busy", true}, {"times", 1}}, {S::Busy200, S::OrderMenu}},
        StumbleCase{"busy_503_after_one",
                    {{"busy", 503}, {"after", 1}, {"times", 2}},
                    {S::OrderMenu, S::Busy503, S::Busy503, S::OrderMenu}},
        StumbleCase{"busy_until_cleared", {{"busy", true}}, {S::Busy200, S::Busy200, S::Busy200}},
        StumbleCase{"login_form_twice_then_the_session_goes_on",
                    {{"login_form", true}, {"times", 2}},
                    {S::LoginForm, S::LoginForm, S::OrderMenu}},
        StumbleCase{"login_form_after_one",
                    {{"login_form", true}, {"after", 1}, {"times", 1}},
                    {S::OrderMenu, S::LoginForm, S::OrderMenu}},
        StumbleCase{"session_ended_once_stays_ended",
                    {{"end_sessions", true}, {"after", 1}, {"times", 1}},
                    {S::OrderMenu, S::LoginForm, S::LoginForm}}),
    [](const auto& row) { return std::string(row.param.name); });

// The session_survives flag tells a login form that was merely shown from one caused by an ended
// session; the status is 200 for both.
struct SubmitStumble {
  const char* name;
  json fault;
  int status;
  bool session_survives;
};

void PrintTo(const SubmitStumble& stumble, std::ostream* out) { *out << stumble.name; }

class StumbleOnASubmit : public SiteTest, public ::testing::WithParamInterface<SubmitStumble> {};

// The fault is set on the submit path, so the later request for the order menu is not hit by it
// and shows the true condition of the session. Ledger and inventory are both checked, because
// shares could be taken without an entry being written.
TEST_P(StumbleOnASubmit, BooksNothing) {
  site.SetFaults({{"/Order/sell/submit/", GetParam().fault}});
  const auto answer = client->Post("/Order/sell/submit/", SellForm());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, GetParam().status);
  EXPECT_FALSE(Contains(answer->body, kOrderNumber));
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_EQ(Inventory("1001"), 1200);
  EXPECT_EQ(WhatIsSeen(client->Get("/Order/")),
            GetParam().session_survives ? Seen::OrderMenu : Seen::LoginForm);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StumbleOnASubmit,
    ::testing::Values(SubmitStumble{"busy", {{"busy", true}}, 200, true},
                      SubmitStumble{"busy_503", {{"busy", 503}}, 503, true},
                      SubmitStumble{"login_form", {{"login_form", true}}, 200, true},
                      SubmitStumble{"end_sessions", {{"end_sessions", true}}, 200, false}),
    [](const auto& row) { return std::string(row.param.name); });

// The tests above set busy to true or to the number 503. Here 200, 404 and the text "503" must be
// refused, and the other two stumbles must refuse a value that is not a boolean.
TEST_F(SiteTest, MalformedStumblesAreRefused) {
  for (const char* body : {R"({"/Top/": {"busy": 200}})", R"({"/Top/": {"busy": 404}})",
                           R"({"/Top/": {"busy": "503"}})", R"({"/Top/": {"login_form": 1}})",
                           R"({"/Top/": {"end_sessions": "yes"}})"}) {
    const auto answer = client->PostJson("/__practice/faults", body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << body;
  }
}

// A second practice account beside the default one.
json StateWithTwoAccounts() {
  json state = practice::DefaultState();
  json other = state["accounts"][0];
  // Only the number differs from the default account; branch and passwords are copied, which is
  // why a login to it needs to give just the branch and this number.
  other["account"] = "1111111";
  state["accounts"].push_back(other);
  return state;
}

// The order in SetUp matters: the base starts the site and logs the first client in, then the
// second account is added, and only then can it be logged in to. The clients are optional because
// they need the port, which is known once the site has started.
class EndedSessions : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    site.SetState(StateWithTwoAccounts());
    same_account.emplace(site.Port());
    other_account.emplace(site.Port());
    ASSERT_EQ(same_account->Login()->status, 303);
    ASSERT_EQ(other_account->Login(kBranch, "1111111")->status, 303);
  }

  // A request without an answer gives 0, which matches none of the expected statuses, so the tests
  // fail on it without dereferencing an empty result.
  int EndSessions(const std::string& body) {
    const auto answer = client->PostJson("/__practice/end_sessions", body);
    return answer ? answer->status : 0;
  }

  std::optional<PracticeClient> same_account;  // a second login to the default account
  std::optional<PracticeClient> other_account;
};

// Sessions end by account, not by client: both logins to the default account land on the login
// form, while the other account goes on. The refused order books nothing, and the same client can
// log in again and order.
TEST_F(EndedSessions, OfOneAccountSendItsPagesToTheLoginFormAndAFreshLoginWorks) {
  ASSERT_EQ(EndSessions(json{{"branch", kBranch}, {"account", kAccount}}.dump()), 200);

  for (const char* path : {"/Top/", "/Order/", "/Stock/1001/"}) {
    EXPECT_EQ(WhatIsSeen(client->Get(path)), Seen::LoginForm) << path;
    EXPECT_EQ(WhatIsSeen(same_account->Get(path)), Seen::LoginForm) << path;
  }
  EXPECT_TRUE(Contains(Page(client->Post("/Order/sell/submit/", SellForm())), kLoginForm));
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_EQ(WhatIsSeen(other_account->Get("/Order/")), Seen::OrderMenu);

  ASSERT_EQ(client->Login()->status, 303);
  EXPECT_EQ(WhatIsSeen(client->Get("/Order/")), Seen::OrderMenu);
  EXPECT_TRUE(Contains(Page(client->Post("/Order/sell/submit/", SellForm())), kOrderNumber));
}

// An object without members means every account; the entirely empty text is refused in the
// malformed cases below.
TEST_F(EndedSessions, OfEveryAccountWithAnEmptyBody) {
  ASSERT_EQ(EndSessions("{}"), 200);
  EXPECT_EQ(WhatIsSeen(client->Get("/Order/")), Seen::LoginForm);
  EXPECT_EQ(WhatIsSeen(same_account->Get("/Order/")), Seen::LoginForm);
  EXPECT_EQ(WhatIsSeen(other_account->Get("/Order/")), Seen::LoginForm);
  ASSERT_EQ(other_account->Login(kBranch, "1111111")->status, 303);
  EXPECT_EQ(WhatIsSeen(other_account->Get("/Order/")), Seen::OrderMenu);
}

// The account is taken from the session of the request that hits the fault. Since times is 1 and
// the path is /Top/, the login forms seen on /Order/ come from the ended sessions, not from the
// fault striking again.
TEST_F(EndedSessions, ByAFaultEndTheRequestsAccountOnly) {
  site.SetFaults({{"/Top/", {{"end_sessions", true}, {"times", 1}}}});
  EXPECT_EQ(WhatIsSeen(client->Get("/Top/")), Seen::LoginForm) << "the ending request's own page";
  EXPECT_EQ(WhatIsSeen(client->Get("/Order/")), Seen::LoginForm);
  EXPECT_EQ(WhatIsSeen(same_account->Get("/Order/")), Seen::LoginForm);
  EXPECT_EQ(WhatIsSeen(other_account->Get("/Order/")), Seen::OrderMenu);
}

// The bodies are no JSON at all, an array, a branch without its account, a branch that is a
// number, and an unknown member. The last one matters most: if it were ignored, the body would
// read like the empty object and end every session.
TEST_F(EndedSessions, MalformedBodiesAreRefusedAndEndNothing) {
  for (const char* body : {"", "[]", R"({"branch": "1"})", R"({"branch": 1, "account": "2"})",
                           R"({"who": "everyone"})"})
    EXPECT_EQ(EndSessions(body), 400) << body;
  EXPECT_EQ(WhatIsSeen(client->Get("/Order/")), Seen::OrderMenu);
}

}  // namespace
}  // namespace practice_test
