#include "engine/FlowSupport.h"

#include <chrono>
#include <stdexcept>

#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/Locators.h"
#include "engine/SmbcApi.h"

namespace tavelune {

void AbandonSession() noexcept {
  Smbc_SetExceptFlag(true);
  Smbc_SetLoginFlag(false);
  CloseSession();
}

void StockLookup(const std::string& stockCode) {
  auto& page = Driver();
  page.Type(locators::kSearchInput, stockCode);
  page.Click(locators::kSearchButton);
  page.Click(locators::kSearchResultLink);
}

namespace {

// Looking at the page after a submit sends nothing to the site, so a look
// that failed on a passing browser error may be repeated.
bool StillOnConfirmation(browser::Session& page, const locators::Element& submit) {
  constexpr int kLooks = 3;
  for (int look = 1;; ++look) {
    try {
      return page.IsPresent(locators::kTradingPasswordField) || page.IsPresent(submit);
    } catch (const browser::Error& error) {
      const bool passing = error.code() == browser::ErrorCode::UnknownError ||
                           error.code() == browser::ErrorCode::JavascriptError;
      if (!passing || look == kLooks) throw;
    }
    EngineClock().Sleep(std::chrono::milliseconds(200));
  }
}

}  // namespace

void ExpectPastConfirmation(const locators::Element& submit) {
  if (StillOnConfirmation(Driver(), submit))
    throw std::runtime_error("the site kept the order on its confirmation page");
}

}  // namespace tavelune
