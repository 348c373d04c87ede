#pragma once
// An order's confirmation and submit: what the confirmation page must show,
// the submit sent once, and what the page after it says of the order.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/pages/SiteSteps.h"
#include "engine/reading/ReceiptCheck.h"
#include "site/PageModel.h"

namespace tavelune {

// How an order's submit ended, judged on positive evidence only.
enum class OrderOutcome {
  Placed,     // the site answered its receipt: an order number, this order, accepted
  NotPlaced,  // the site answered its confirmation or entry form again, or nothing was sent
  Unknown,    // sent, but no page says what became of it
};

struct OrderLines {
  const char* failure;  // the leg failed or was refused: no order
  const char* unknown;  // the result must be checked on the site
};

// One order's forms and what its receipt must show.
struct OrderForms {
  const locators::Element& submit;     // on the confirmation page
  const locators::Element& entrySend;  // on the entry form, to its confirmation
  ExpectedOrder order;
};

// Submits the order on the confirmation page once (never again, whatever
// follows) and judges the page that follows (ReceiptCheck.h). Never throws.
OrderOutcome SubmitOrder(const OrderForms& forms) noexcept;

// The order number on the receipt last judged placed: the sell's, when its
// buy is judged.
std::string LastPlacedOrderNumber();

// On the confirmation page, before the trading password: throws unless the
// page shows the stock code and, when given, the share count (see
// ConfirmationCheck.h). Nothing has been sent to the site by then.
void CheckConfirmation(const std::string& stockCode, std::optional<std::int64_t> shares);

// Runs the steps up to an order's confirmation page under one failure
// handler, then submits. Anything but a placed order abandons the session
// and writes one line: `lines.unknown` when the order may have reached the
// site, `lines.failure` otherwise.
template <typename Steps>
OrderOutcome RunOrderSteps(Steps&& toConfirmation, const OrderForms& forms,
                           const OrderLines& lines) {
  if (!RunSiteSteps(std::forward<Steps>(toConfirmation), lines.failure))
    return OrderOutcome::NotPlaced;
  const OrderOutcome outcome = SubmitOrder(forms);
  if (outcome == OrderOutcome::Placed) return outcome;
  const std::string detail = StepFailureDetail(nullptr);
  AbandonSession();
  Smbc_WriteLog(outcome == OrderOutcome::Unknown ? lines.unknown : lines.failure);
  DiagnosticLine(detail);
  return outcome;
}

}  // namespace tavelune
