#include "engine/FlowSupport.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "engine/ConfirmationCheck.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "site/PageModel.h"
#include "engine/SmbcApi.h"

namespace tavelune {

void AbandonSession() noexcept {
  Smbc_SetExceptFlag(true);
  Smbc_SetLoginFlag(false);
  CloseSession();
}

namespace {

// The code typed ahead into the header search, and the session it was typed in.
struct TypedAhead {
  std::uint64_t session = 0;
  std::string stockCode;
};
TypedAhead gTypedAhead;

}  // namespace

void StockLookup(const std::string& stockCode) {
  auto& page = Driver();
  const bool typedAhead =
      gTypedAhead.session == CurrentSessionNumber() && gTypedAhead.stockCode == stockCode;
  gTypedAhead = {};
  if (!typedAhead) page.Type(locators::kSearchInput, stockCode);
  page.ClickToNewPage(locators::kSearchButton);
  page.ClickToNewPage(locators::kSearchResultLink);
}

void TypeStockCodeAhead(const std::string& stockCode) noexcept {
  gTypedAhead = {};
  try {
    Driver().Type(locators::kSearchInput, stockCode);
    gTypedAhead = {CurrentSessionNumber(), stockCode};
    // Then the search, the first thing the site sees after the start, is the
    // release of the mouse button alone.
    Driver().PressAhead(locators::kSearchButton);
  } catch (...) {
    // After a failed Type what the field holds is unknown, so the lookup types
    // into it as it always does; after a failed look it finds the button itself.
  }
}

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Looking at the page sends nothing to the site, so a look that failed on a
// passing browser error may be repeated.
template <typename Look>
auto LookAgainOnHiccups(Look&& look) {
  constexpr int kLooks = 3;
  for (int attempt = 1;; ++attempt) {
    try {
      return look();
    } catch (const browser::Error& error) {
      const bool passing = error.code() == browser::ErrorCode::UnknownError ||
                           error.code() == browser::ErrorCode::JavascriptError;
      if (!passing || attempt == kLooks) throw;
    }
    EngineClock().Sleep(std::chrono::milliseconds(200));
  }
}

bool Shows(browser::Session& page, const browser::Locator& locator) {
  return LookAgainOnHiccups([&] { return page.IsPresent(locator); });
}

bool OnSite(browser::Session& page) {
  return IsSiteAddress(LookAgainOnHiccups([&] { return page.CurrentUrl(); }));
}

// A receipt is a page of the site with its header search, the order-menu
// link that the next leg starts from and the order number the site gave the
// order, all seen in one look. The confirmation form again, without an order
// number, is the site's refusal. Any other page (an error in the site's
// frame, the entry form again, a busy page, the already-submitted page) says
// nothing of what became of the order. ClickToNewPage has made sure the page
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

bool IsSiteAddress(const std::string& url) {
  const std::string site = Lower(SiteBaseUrl());
  if (site.empty() || url.size() < site.size()) return false;
  if (Lower(url.substr(0, site.size())) != site) return false;
  // "https://host:1" must not pass for "https://host:12" or "https://host.evil".
  return url.size() == site.size() || url[site.size()] == '/';
}

OrderOutcome SubmitOrder(const locators::Element& submit) noexcept {
  browser::Session* page = nullptr;
  try {
    page = &Driver();
    // Submitted at most once: whatever happens from here on is never retried.
    page->ClickToNewPage(submit);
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

bool SessionLooksLoggedIn() noexcept {
  // The login form, the browser's error page and a page of another host all
  // lack the logged-in site's header search.
  try {
    auto& page = Driver();
    return OnSite(page) && Shows(page, locators::kSearchInput);
  } catch (...) {
    return false;
  }
}

}  // namespace tavelune
