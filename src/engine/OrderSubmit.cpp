#include "engine/OrderSubmit.h"

#include <stdexcept>

#include "engine/ConfirmationCheck.h"
#include "engine/EngineState.h"
#include "engine/PageLooks.h"

namespace tavelune {

namespace {

// A receipt is a page of the site with its header search, the order-menu
// link that the next leg starts from and the order number the site gave the
// order, all seen in one look. The confirmation form again, without an order
// number, is the site's refusal. Any other page (an error in the site's
// frame, the entry form again, a busy page, the already-submitted page) says
// nothing of what became of the order. SendForm has made sure the page
// is a new document, not the confirmation page still standing.
OrderOutcome JudgeReceipt(browser::Session& page, const locators::Element& submit) {
  if (!OnSite(page)) return OrderOutcome::Unknown;
  const auto shows = LookAgainOnHiccups([&] {
    return page.ArePresent({locators::kTradingPasswordField, submit, locators::kSearchInput,
                            locators::kOrderMenuLink, locators::kOrderNumber});
  });
  if (shows.size() != 5) return OrderOutcome::Unknown;
  const bool confirmationForm = shows[0] || shows[1];
  const bool orderNumber = shows[4];
  if (confirmationForm) return orderNumber ? OrderOutcome::Unknown : OrderOutcome::NotPlaced;
  if (shows[2] && shows[3] && orderNumber) return OrderOutcome::Placed;
  return OrderOutcome::Unknown;
}

}  // namespace

OrderOutcome SubmitOrder(const locators::Element& submit) noexcept {
  browser::Session* page = nullptr;
  try {
    page = &Driver();
    // Submitted at most once: whatever happens from here on is never retried.
    page->SendForm(submit);
  } catch (const browser::ClickSentError&) {
    return OrderOutcome::Unknown;
  } catch (...) {
    return OrderOutcome::NotPlaced;  // the submit never left the browser
  }
  try {
    return JudgeReceipt(*page, submit);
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
