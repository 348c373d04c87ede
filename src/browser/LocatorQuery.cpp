/*
 * Turns a locator into a strategy and selector, escaping just the values embedded in CSS text;
 * XPath and link text pass unchanged.
 */
#include "browser/LocatorQuery.h"

#include "browser/CssEscape.h"

namespace browser {

LocatorQuery ToLocatorQuery(const Locator& locator) {
  switch (locator.by) {
    case By::Name:
      return {"css selector", "*[name=" + CssString(locator.value) + "]"};
    case By::ClassName:
      return {"css selector", "." + CssIdentifier(locator.value)};
    case By::XPath:
      return {"xpath", locator.value};
    case By::LinkText:
      return {"link text", locator.value};
  }
  // Reached by a By value outside the cases above.
  return {"xpath", locator.value};
}

}  // namespace browser
