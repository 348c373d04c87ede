#include "engine/FlowSupport.h"

#include <chrono>
#include <cstdint>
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
  if (!typedAhead) page.Type(browser::ByXPath(locators::kSearchInput), stockCode);
  page.Click(browser::ByXPath(locators::kSearchButton));
  page.Click(browser::ByXPath(locators::kSearchResultLink));
}

void TypeStockCodeAhead(const std::string& stockCode) noexcept {
  gTypedAhead = {};
  try {
    Driver().Type(browser::ByXPath(locators::kSearchInput), stockCode);
    gTypedAhead = {CurrentSessionNumber(), stockCode};
  } catch (...) {
    // What the field holds is unknown; the lookup types into it as it always does.
  }
}

namespace {

// Looking at the page after a submit sends nothing to the site, so a look
// that failed on a passing browser error may be repeated.
bool StillOnConfirmation(browser::Session& page, const char* submitXPath) {
  constexpr int kLooks = 3;
  for (int look = 1;; ++look) {
    try {
      return page.IsPresent(browser::ByName(locators::kTradingPasswordField)) ||
             page.IsPresent(browser::ByXPath(submitXPath));
    } catch (const browser::Error& error) {
      const bool passing = error.code() == browser::ErrorCode::UnknownError ||
                           error.code() == browser::ErrorCode::JavascriptError;
      if (!passing || look == kLooks) throw;
    }
    EngineClock().Sleep(std::chrono::milliseconds(200));
  }
}

}  // namespace

void ExpectPastConfirmation(const char* submitXPath) {
  if (StillOnConfirmation(Driver(), submitXPath))
    throw std::runtime_error("the site kept the order on its confirmation page");
}

}  // namespace tavelune
