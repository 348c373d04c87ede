#include "engine/StockLookup.h"

#include "engine/EngineState.h"
#include "site/PageModel.h"

namespace tavelune {

void StockLookup(const std::string& stockCode) {
  auto& page = Driver();
  // Typed ahead in this very session: a new session starts without it.
  const bool typedAhead = CurrentSiteSession()->typedAheadCode == stockCode;
  CurrentSiteSession()->typedAheadCode.reset();
  if (!typedAhead) page.Type(locators::kSearchInput, stockCode);
  page.ClickToNewPage(locators::kSearchButton);
  page.ClickToNewPage(locators::kSearchResultLink);
}

void TypeStockCodeAhead(const std::string& stockCode) noexcept {
  try {
    Driver().Type(locators::kSearchInput, stockCode);
    CurrentSiteSession()->typedAheadCode = stockCode;
    // Then the search, the first thing the site sees after the start, is the
    // release of the mouse button alone.
    Driver().PressAhead(locators::kSearchButton);
  } catch (...) {
    // After a failed Type what the field holds is unknown, so the lookup types
    // into it as it always does; after a failed look it finds the button itself.
  }
}

}  // namespace tavelune
