#include "engine/OrderSubmit.h"

#include <stdexcept>

#include "engine/ConfirmationCheck.h"
#include "engine/EngineState.h"
#include "engine/PageLooks.h"

namespace tavelune {

namespace {

// A receipt is a new document of the site with its header search and the
// order-menu link that the next leg starts from, whose words say the order
// was taken (ReceiptCheck.h), all seen in one look. The confirmation or entry
// form again is the site's refusal, unless its words say otherwise. Any other
// page (an error in the site's frame, a busy page, the already-submitted
// page) says nothing sure of what became of the order. SendForm has made
// sure the page is a new document, not the confirmation page still standing.
OrderOutcome JudgeReceipt(browser::Session& page, const OrderForms& forms) {
  if (!OnSite(page)) return OrderOutcome::Unknown;
  const auto shows = LookAgainOnHiccups([&] {
    return page.ArePresent({locators::kTradingPasswordField, forms.submit, forms.entrySend,
                            locators::kSearchInput, locators::kOrderMenuLink});
  });
  if (shows.size() != 5) return OrderOutcome::Unknown;
  const ReceiptReading reading =
      ReadReceipt(LookAgainOnHiccups([&] { return page.PageText(); }), forms.order);
  const bool formAgain = shows[0] || shows[1] || shows[2];
  if (formAgain)
    return reading == ReceiptReading::Accepted ? OrderOutcome::Unknown : OrderOutcome::NotPlaced;
  if (shows[3] && shows[4] && reading == ReceiptReading::Accepted) return OrderOutcome::Placed;
  return OrderOutcome::Unknown;
}

}  // namespace

OrderOutcome SubmitOrder(const OrderForms& forms) noexcept {
  browser::Session* page = nullptr;
  try {
    page = &Driver();
    // Submitted at most once: whatever happens from here on is never retried.
    page->SendForm(forms.submit);
  } catch (const browser::ClickSentError&) {
    return OrderOutcome::Unknown;
  } catch (...) {
    return OrderOutcome::NotPlaced;  // the submit never left the browser
  }
  try {
    return JudgeReceipt(*page, forms);
  } catch (...) {
    return OrderOutcome::Unknown;
  }
}

void CheckConfirmation(const std::string& stockCode, std::optional<std::int64_t> shares) {
  if (!ConfirmationShowsOrder(Driver().PageText(), stockCode, shares))
    // The page's text may hold the account's own numbers: none of it goes into the error.
    throw std::runtime_error("the confirmation page does not show the order that was entered");
}

}  // namespace tavelune
