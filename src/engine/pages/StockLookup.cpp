#include "engine/pages/StockLookup.h"

#include "engine/pages/PageLooks.h"
#include "engine/pages/PageSteps.h"
#include "engine/session/EngineState.h"
#include "site/PageModel.h"

namespace tavelune {

void StockLookup(const std::string& stockCode) {
  auto& page = Driver();
  // Typed ahead in this very session (a new session starts without it), and
  // still in the field: a page that reloaded itself or a script may have
  // emptied it since. One look, without the implicit wait.
  auto& typed = CurrentSiteSession()->headStart.typedAheadCode;
  const bool typedAhead = typed == stockCode;
  typed.reset();
  const bool stillThere = typedAhead && LookAgainOnHiccups([&] {
                                          return page.ValueNow(locators::kSearchInput);
                                        }) == stockCode;
  if (!stillThere) page.Type(locators::kSearchInput, stockCode);
  RunPageStep([&] { page.ClickToNewPage(locators::kSearchButton); }, locators::kSearchResultLink);
  RunPageStep([&] { page.ClickToNewPage(locators::kSearchResultLink); }, locators::kInventorySpan);
}

void TypeStockCodeAhead(const std::string& stockCode) noexcept {
  try {
    // Looked for without the implicit wait: a page that lost its header (the
    // login form) must not hold the wait for the start.
    if (!Driver().ValueNow(locators::kSearchInput)) return;
    Driver().Type(locators::kSearchInput, stockCode);
    CurrentSiteSession()->headStart.typedAheadCode = stockCode;
  } catch (...) {
    // After a failed Type what the field holds is unknown, so the lookup types
    // into it as it always does.
  }
}

}  // namespace tavelune
