#include "engine/orders/OrderSubmit.h"

#include <chrono>
#include <stdexcept>

#include "engine/pages/PageLooks.h"
#include "engine/reading/ConfirmationCheck.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/time/LookUntil.h"

namespace tavelune {

namespace {

// The number on the last receipt judged placed in this job thread.
std::string gLastPlacedNumber;

// A receipt that says nothing yet may still be loading its lower part (the
// order, the refusal): it is read again for this long before it counts as
// saying nothing.
constexpr std::chrono::milliseconds kReceiptSettle{2000};
constexpr std::chrono::milliseconds kReceiptLookPause{200};

struct ReceiptLook {
  bool confirmationAgain = false;  // the trading password or the submit
  bool entryAgain = false;         // the entry form's send
  bool header = false;             // the header search and the order-menu link
  std::string text;
};

ReceiptLook LookAtReceipt(browser::Session& page, const OrderForms& forms) {
  const auto shows = LookAgainOnHiccups([&] {
    return page.ArePresent({locators::kTradingPasswordField, forms.submit, forms.entrySend,
                            locators::kSearchInput, locators::kOrderMenuLink});
  });
  if (shows.size() != 5) return {};
  return {shows[0] || shows[1], shows[2], shows[3] && shows[4],
          LookAgainOnHiccups([&] { return page.PageText(); })};
}

// A receipt is a new document of the site with its header search and the
// order-menu link that the next leg starts from, whose words say the order
// was taken (ReceiptCheck.h). The confirmation form again without an order
// number, or the entry form again whose words refuse the order, is the
// site's refusal. Any other page (an error in the site's frame, a busy page,
// the already-submitted page) says nothing sure of what became of the
// order. SendForm has made sure the page is a new document, not the
// confirmation page still standing.
// One look at the page after the submit; nothing while it still says nothing.
std::optional<OrderOutcome> JudgeOnce(browser::Session& page, const OrderForms& forms) {
  if (!OnSite(page)) return OrderOutcome::Unknown;
  const ReceiptLook look = LookAtReceipt(page, forms);
  const ReceiptReading reading = ReadReceipt(look.text, forms.order);
  if (look.confirmationAgain)
    return ShowsOrderNumber(look.text) ? OrderOutcome::Unknown : OrderOutcome::NotPlaced;
  if (look.entryAgain)
    return reading == ReceiptReading::Refused ? OrderOutcome::NotPlaced : OrderOutcome::Unknown;
  if (look.header && reading == ReceiptReading::Accepted) {
    gLastPlacedNumber = OrderNumberShown(look.text);
    return OrderOutcome::Placed;
  }
  if (reading != ReceiptReading::Silent) return OrderOutcome::Unknown;
  return std::nullopt;
}

OrderOutcome JudgeReceipt(browser::Session& page, const OrderForms& forms) {
  return LookUntil(EngineClock().Now() + kReceiptSettle, kReceiptLookPause,
                   [&] { return JudgeOnce(page, forms); })
      .value_or(OrderOutcome::Unknown);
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

std::string LastPlacedOrderNumber() { return gLastPlacedNumber; }

void CheckConfirmation(const std::string& stockCode, std::optional<std::int64_t> shares) {
  if (!ConfirmationShowsOrder(Driver().PageText(), stockCode, shares))
    // The page's text may hold the account's own numbers: none of it goes into the error.
    throw std::runtime_error("the confirmation page does not show the order that was entered");
}

}  // namespace tavelune
