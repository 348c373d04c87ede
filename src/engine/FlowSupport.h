#pragma once
// Pieces shared by the page flows.
#include <string>

#include "engine/Locators.h"
#include "engine/SmbcApi.h"

namespace tavelune {

inline const char* const kServicePauseLine = "NG:SMBC日興証券サービス中断時間";
inline const char* const kNightlyStopLine = "NG:2:00~5:00はサービス停止時間です";

// How the last call of Smbc_Login that got past the login flag ended (job thread only).
enum class LoginOutcome {
  LoggedIn,
  NightlyStop,         // refused before a browser was opened
  StepFailed,          // a login step failed before the form was submitted
  CredentialsRefused,  // submitted, but the site did not show a logged-in page
};
LoginOutcome LastLoginOutcome();

// What every failure handler of a site step group does first: the session is
// gone, so the next flow must log in again.
void AbandonSession() noexcept;

// Runs one group of site steps under one failure handler: a failed step skips
// the rest, abandons the session and writes `failureLine`. Returns whether all ran.
template <typename Steps>
bool RunSiteSteps(Steps&& steps, const char* failureLine) {
  try {
    steps();
    return true;
  } catch (...) {
    AbandonSession();
    Smbc_WriteLog(failureLine);
    return false;
  }
}

// Opens the stock's page from the header search of any logged-in page.
void StockLookup(const std::string& stockCode);

// After an order's submit: the order counts as placed only when the page has
// moved past the confirmation (no trading-password field, no submit). Throws otherwise.
void ExpectPastConfirmation(const locators::Element& submit);

}  // namespace tavelune
