// Logging in, on a fake browser and a fake clock.
#include <gmock/gmock.h>

#include "engine/pages/Login.h"

#include "site/AccountKeys.h"
#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace loc = tavelune::locators;

using LoginTest = FlowFixture;

// Both calls return RET_OK, but the single log line and the single session show that the second
// one did no work: the login flag set by the first is enough.
TEST_F(LoginTest, SuccessSetsTheLoginFlagAndASecondCallReusesTheSession) {
  EXPECT_EQ(Smbc_Login({}), RET_OK);
  EXPECT_EQ(Smbc_Login({}), RET_OK);
  EXPECT_THAT(log.Messages(), ElementsAre("OK:SMBC日興証券へログイン成功"));
  EXPECT_TRUE(Smbc_GetLoginFlag());
  EXPECT_EQ(site.sessionsOpened, 1);
}

// One way to make a login fail. The change is made after the fixture's set-up and before the call,
// so it can touch the fake site as well as the account record in memory.
struct LoginFailure {
  const char* name;
  std::function<void(FakeSite&)> arrange;
};

class LoginFails : public FlowFixture, public ::testing::WithParamInterface<LoginFailure> {};

// Wherever the login breaks off, the caller must find the same state: one failure line, no login
// flag, the except flag up and no browser left open.
TEST_P(LoginFails, WritesTheFailureLineClosesTheSessionAndSetsExcept) {
  GetParam().arrange(site);
  EXPECT_EQ(Smbc_Login({}), RET_NG);
  EXPECT_THAT(log.Messages(), ElementsAre("NG:SMBC日興証券へログイン失敗"));
  EXPECT_TRUE(Smbc_GetExceptFlag());
  EXPECT_FALSE(Smbc_GetLoginFlag());
  // sessionsOpen counts the browsers open now, while sessionsOpened elsewhere counts all that were
  // ever started.
  EXPECT_EQ(site.sessionsOpen, 0);
}

// The first three rows break the page before the entries, at the submit and after it; the last
// three spoil the account record instead. Each name becomes part of a test's name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , LoginFails,
    ::testing::Values(
        LoginFailure{"PageWithoutBranchField",
                     [](FakeSite& s) { s.missing.insert(loc::kBranchField.value); }},
        LoginFailure{"SubmitMissing",
                     [](FakeSite& s) { s.missing.insert(loc::kLoginSubmitClass.value); }},
        // Refused credentials: the site shows the login page again, without the header search.
        LoginFailure{"WrongCredentials",
                     [](FakeSite& s) { s.missing.insert(loc::kSearchInput.value); }},
        LoginFailure{"AccountFileHoldsAnArray",
                     [](FakeSite&) { tavelune::AccountRecord() = nlohmann::json::array(); }},
        LoginFailure{
            "PasswordMissing",
            [](FakeSite&) { tavelune::AccountRecord().erase(tavelune::kLoginPasswordKey); }},
        LoginFailure{
            "PasswordNotAString",
            [](FakeSite&) { tavelune::AccountRecord()[tavelune::kLoginPasswordKey] = 1234; }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoginTest, NightlyStopRefusesWithoutOpeningABrowser) {
  clock.Set(At(2024, 3, 3, 3, 0, 0));  // a Sunday: the nightly stop knows no weekends
  // Raised beforehand to show that a refused login does not clear it: 3:00 lies within the stop
  // from 2:00 to 5:00, and the flag must still stand afterwards.
  Smbc_SetExceptFlag(true);
  EXPECT_EQ(Smbc_Login({}), RET_NG);
  EXPECT_THAT(log.Messages(), ElementsAre("NG:2:00~5:00はサービス停止時間です"));
  EXPECT_EQ(site.sessionsOpened, 0);
  EXPECT_TRUE(Smbc_GetExceptFlag());
}

TEST_F(LoginTest, ChromeThatCannotStartPassesTheFailureOnWithoutALine) {
  site.chromeFails = true;
  // A browser that cannot start is the one failure here that comes out as an exception instead of
  // RET_NG. The caller has to write the line, and neither flag changes.
  EXPECT_THROW(Smbc_Login({}), browser::Error);
  EXPECT_THAT(log.Lines(), IsEmpty());
  EXPECT_FALSE(Smbc_GetLoginFlag());
  EXPECT_FALSE(Smbc_GetExceptFlag());
}

TEST_F(LoginTest, NoSecretReachesTheLogOnFailure) {
  // Without the submit the login fails late, after the account's values have been typed.
  site.missing.insert(loc::kLoginSubmitClass.value);
  Smbc_Login({});
  // The whole log text is searched. As "101" is so short, any line with those three digits in a
  // row fails this too.
  for (const char* secret : {"101", "2345678", "login-pass", "trade-pass"})
    EXPECT_EQ(log.All().find(secret), std::string::npos) << secret;
}

// What the page after the login's submit says of the credentials: only the
// login form again is a refusal that must never be typed a second time.
struct AfterLoginCase {
  const char* name;
  std::function<void(FakeSite&)> arrange;
  tavelune::LoginOutcome outcome;
};

const AfterLoginCase kAfterLogin[] = {
    {"LoggedInPage", [](FakeSite&) {}, tavelune::LoginOutcome::LoggedIn},
    {"LoginFormAgain",
     [](FakeSite& s) { s.goneAfter[loc::kLoginSubmitClass.value] = {loc::kSearchInput.value}; },
     tavelune::LoginOutcome::CredentialsRefused},
    {"PageWithoutHeaderOrLoginForm",
     [](FakeSite& s) {
       // With both the header search and the branch field gone, the page proves neither a login
       // nor a refusal.
       s.goneAfter[loc::kLoginSubmitClass.value] = {loc::kSearchInput.value,
                                                    loc::kBranchField.value};
     },
     tavelune::LoginOutcome::StepFailed},
    {"BrowsersErrorPage",
     [](FakeSite& s) {
       // The page elements are the same as in LoginFormAgain, so only the address keeps this from
       // being read as refused credentials.
       s.urlAfter[loc::kLoginSubmitClass.value] = "chrome-error://chromewebdata/";
       s.goneAfter[loc::kLoginSubmitClass.value] = {loc::kSearchInput.value};
     },
     tavelune::LoginOutcome::StepFailed},
    {"LoggedInLookingPageOfAnotherHost",
     [](FakeSite& s) { s.urlAfter[loc::kLoginSubmitClass.value] = "https://elsewhere.test/Top/"; },
     tavelune::LoginOutcome::StepFailed},
    {"SubmitWhoseAnswerWasLost",
     [](FakeSite& s) { s.lostAnswers.insert(loc::kLoginSubmitClass.value); },
     tavelune::LoginOutcome::StepFailed},
    {"BrowserDiedAfterTheSubmit",
     [](FakeSite& s) {
       // The browser goes at the submit itself, so the credentials may have reached the site
       // although no page can be read.
       s.onStep = [&s](const std::string& step) {
         if (step == "click " + X(loc::kLoginSubmitClass)) s.browserGone = true;
       };
     },
     tavelune::LoginOutcome::StepFailed},
};

class AfterLogin : public FlowFixture, public ::testing::WithParamInterface<AfterLoginCase> {};

TEST_P(AfterLogin, OnlyTheLoginFormAgainCountsAsRefusedCredentials) {
  GetParam().arrange(site);
  const bool loggedIn = GetParam().outcome == tavelune::LoginOutcome::LoggedIn;
  // LogInToSite tells the failures apart, which Smbc_Login's RET_NG and the log line do not: both
  // kinds of failure write the same text.
  EXPECT_EQ(tavelune::LogInToSite({}), GetParam().outcome);
  EXPECT_EQ(Smbc_GetLoginFlag(), loggedIn);
  EXPECT_THAT(log.Messages(), ElementsAre(loggedIn ? "OK:SMBC日興証券へログイン成功"
                                                   : "NG:SMBC日興証券へログイン失敗"));
  // Holds for the lost answer and the dead browser as well: no failure here makes the login press
  // submit again.
  EXPECT_EQ(site.Steps("click " + X(loc::kLoginSubmitClass)).size(), 1u);
  EXPECT_EQ(site.sessionsOpen, loggedIn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(, AfterLogin, ::testing::ValuesIn(kAfterLogin),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
