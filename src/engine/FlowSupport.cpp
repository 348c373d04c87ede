#include "engine/FlowSupport.h"

#include <stdexcept>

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
  page.Type(browser::ByXPath(locators::kSearchInput), stockCode);
  page.Click(browser::ByXPath(locators::kSearchButton));
  page.Click(browser::ByXPath(locators::kSearchResultLink));
}

void ExpectPastConfirmation(const char* submitXPath) {
  auto& page = Driver();
  if (page.IsPresent(browser::ByName(locators::kTradingPasswordField)) ||
      page.IsPresent(browser::ByXPath(submitXPath)))
    throw std::runtime_error("the site kept the order on its confirmation page");
}

}  // namespace tavelune
