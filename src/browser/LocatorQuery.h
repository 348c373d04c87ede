#pragma once
// A locator as a W3C location strategy and selector. Name and class name go
// as CSS selectors with the value escaped, so it always matches literally.
#include <string>
#include <string_view>

#include "browser/Session.h"

namespace browser {

struct LocatorQuery {
  std::string_view strategy;  // "css selector", "xpath" or "link text"
  std::string selector;
};

LocatorQuery ToLocatorQuery(const Locator& locator);

}  // namespace browser
