#pragma once
// Pieces shared by the page flows.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "site/PageModel.h"
#include "engine/SmbcApi.h"

namespace tavelune {

inline const char* const kServicePauseLine = "NG:SMBC日興証券サービス中断時間";
inline const char* const kNightlyStopLine = "NG:2:00~5:00はサービス停止時間です";

// How the last call of Smbc_Login that got past the login flag ended (job thread only).
enum class LoginOutcome {
  LoggedIn,
  NightlyStop,         // refused before a browser was opened
  StepFailed,          // a login step failed, or no logged-in page followed the submit
  CredentialsRefused,  // the site answered the submit with its login form again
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

// Opens the stock's page from the header search of any logged-in page. When
// the code was typed beforehand on the same session, only the search is clicked.
void StockLookup(const std::string& stockCode);

// Types the stock code into the header search of the current page ahead of
// the lookup; the site sees nothing until the search is clicked. A failure
// is not reported: the lookup then types the code itself.
void TypeStockCodeAhead(const std::string& stockCode) noexcept;

// Whether `url` is a page of the brokerage's site (SiteBaseUrl's scheme, host
// and port): not the browser's own error page, not another host.
bool IsSiteAddress(const std::string& url);

// How an order's submit ended, judged on positive evidence only.
enum class OrderOutcome {
  Placed,     // the site answered its receipt, with the order number
  NotPlaced,  // the site answered its confirmation form again, or nothing was sent
  Unknown,    // sent, but no page says what became of it
};

struct OrderLines {
  const char* failure;  // the leg failed or was refused: no order
  const char* unknown;  // the result must be checked on the site
};

// Submits the order on the confirmation page once (never again, whatever
// follows) and judges the page that follows. Never throws.
OrderOutcome SubmitOrder(const locators::Element& submit) noexcept;

// On the confirmation page, before the trading password: throws unless the
// page shows the stock code and, when given, the share count (see
// ConfirmationCheck.h). Nothing has been sent to the site by then.
void CheckConfirmation(const std::string& stockCode, std::optional<std::int64_t> shares);

// Runs the steps up to an order's confirmation page under one failure
// handler, then submits. Anything but a placed order abandons the session
// and writes one line: `lines.unknown` when the order may have reached the
// site, `lines.failure` otherwise.
template <typename Steps>
OrderOutcome RunOrderSteps(Steps&& toConfirmation, const locators::Element& submit,
                           const OrderLines& lines) {
  if (!RunSiteSteps(std::forward<Steps>(toConfirmation), lines.failure))
    return OrderOutcome::NotPlaced;
  const OrderOutcome outcome = SubmitOrder(submit);
  if (outcome == OrderOutcome::Placed) return outcome;
  AbandonSession();
  Smbc_WriteLog(outcome == OrderOutcome::Unknown ? lines.unknown : lines.failure);
  return outcome;
}

// The short sale of a cross order; true only when its receipt shows it placed.
bool PlaceShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum);
// The buy's failure line, written without touching the site: a buy never
// follows a sell that is not positively placed.
void RefuseBuyAfterUnplacedSell();

// Whether the current session is alive and on a logged-in page of the site,
// asking the browser only (nothing goes to the site). Never throws.
bool SessionLooksLoggedIn() noexcept;

}  // namespace tavelune
