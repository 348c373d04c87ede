/*
 * Runs steps that place nothing and sorts the page each one lands on from a single look. An error
 * answer is reloaded after a GET step but thrown at once after a POST step, and RepeatFromStart
 * catches that to go back and run the whole sequence again. Both loops draw on the one repeat
 * budget, so nesting them does not multiply the time. A login form passes through them as
 * SessionEndedBySite, which WithSessionRenewal catches to log in and start over.
 */
#include "engine/pages/PageSteps.h"

#include <atomic>
#include <string>

#include "engine/SmbcApi.h"
#include "engine/pages/Login.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"

namespace tavelune {

namespace {

constexpr const char* kErrorAnswerLine =
    "サイトがエラーまたは混雑の画面を返したため、同じ画面を開き直します";
constexpr const char* kSessionEndedLine =
    "サイトのログイン状態が切れていたため、ログインし直します";

// Renewals used by the job that runs; the job thread alone uses it.
std::atomic<int> gSessionRenewals{0};

constexpr const char* kStartAgainLine =
    "サイトがエラーまたは混雑の画面を返したため、間をおいて注文画面を開き直します";

void Recognise(const locators::Element& expected, bool mayLoadAgain) {
  for (int repeats = 0;; ++repeats) {
    switch (LookAtStepPage(expected)) {
      case StepPage::Expected:
      case StepPage::SiteFrame:
        return;
      case StepPage::LoginForm:
        throw SessionEndedBySite();
      case StepPage::ErrorAnswer:
        break;
    }
    // Asked before the pause, because PauseForRepeat counts and sleeps without checking the budget
    // itself.
    if (!mayLoadAgain || !MayRepeat()) throw SiteAnsweredAnError();
    if (repeats == 0) Smbc_WriteLog(kErrorAnswerLine);
    PauseForRepeat();
    Driver().Reload();
  }
}

}  // namespace

StepPage LookAtStepPage(const locators::Element& expected) {
  auto& page = Driver();
  const auto shows = LookAgainOnHiccups([&] {
    return page.ArePresent({expected, locators::kBranchField, locators::kSearchInput});
  });
  // The expected element wins even if the login form shows too. An answer of any other length than
  // 3 falls through to ErrorAnswer, so no index is read out of range.
  if (shows.size() == 3 && shows[0]) return StepPage::Expected;
  if (shows.size() == 3 && shows[1]) return StepPage::LoginForm;
  if (!OnSite(page) || shows.size() != 3 || !shows[2]) return StepPage::ErrorAnswer;
  return StepPage::SiteFrame;
}

void RunPageStep(const std::function<void()>& step, const locators::Element& expected) {
  step();
  Recognise(expected, true);
}

void RunPostStep(const std::function<void()>& step, const locators::Element& expected) {
  step();
  Recognise(expected, false);
}

void RepeatFromStart(const std::function<void()>& steps, const std::function<void()>& backToStart) {
  for (int attempt = 0;; ++attempt) {
    try {
      // Inside the try, so that a failing way back is repeated within the same budget as the
      // steps.
      if (attempt > 0) backToStart();
      steps();
      return;
    } catch (const SiteAnsweredAnError&) {
      if (!MayRepeat()) throw;
    } catch (const browser::ClickSentError&) {
      // A click of a step that places nothing whose page did not come.
      if (!MayRepeat()) throw;
    } catch (const browser::Error& error) {
      if (error.code() != browser::ErrorCode::Timeout || !MayRepeat()) throw;
    }
    if (attempt == 0) Smbc_WriteLog(kStartAgainLine);
    PauseForRepeat();
  }
}

void WithSessionRenewal(const std::function<void()>& steps) {
  for (;;) {
    try {
      steps();
      return;
    } catch (const SessionEndedBySite&) {
      // The count outlives this call: with the limit at 2, the third ended session in a job is
      // rethrown, whichever call meets it. A renewal is counted before its login is tried.
      if (gSessionRenewals >= kSessionRenewals) throw;
      ++gSessionRenewals;
    }
    Smbc_WriteLog(kSessionEndedLine);
    // Refused credentials are never typed again: the login says so and ends it.
    if (LogInAgainInTheSameBrowser({}) != LoginOutcome::LoggedIn)
      throw std::runtime_error("the login after the site ended the session failed");
  }
}

void ResetSessionRenewals() { gSessionRenewals = 0; }

}  // namespace tavelune
