#pragma once
// How a page's element is found: the four kinds of locator that the flows
// use on the brokerage's pages, and that the practice site answers to.
#include <string>
#include <utility>

namespace site {

enum class By { Name, XPath, ClassName, LinkText };

struct Locator {
  By by;
  std::string value;
  friend bool operator==(const Locator&, const Locator&) = default;
};

inline Locator ByName(std::string value) { return {By::Name, std::move(value)}; }
inline Locator ByXPath(std::string value) { return {By::XPath, std::move(value)}; }
inline Locator ByClassName(std::string value) { return {By::ClassName, std::move(value)}; }
inline Locator ByLinkText(std::string value) { return {By::LinkText, std::move(value)}; }

}  // namespace site
