#pragma once
// Building blocks of the practice pages; the pages themselves are templates
// (practice/Template.h). Tables are written with explicit tbody elements, as a
// browser's DOM has them, so that absolute XPaths into the pages hold.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace practice {

std::string Escape(std::string_view text);
std::string WithThousands(long long value);

// Which elements a fault leaves out of the page being built. An element's
// key is its name or id attribute.
class ElementFilter {
 public:
  ElementFilter() = default;
  explicit ElementFilter(std::set<std::string> omitted, std::string refusal = {})
      : omitted_(std::move(omitted)), refusal_(std::move(refusal)) {}
  bool Shows(std::string_view key) const {
    return omitted_.find(std::string(key)) == omitted_.end();
  }
  // A refusal that a fault imposes on the order this page would book; empty for none.
  const std::string& ImposedRefusal() const { return refusal_; }

 private:
  std::set<std::string> omitted_;
  std::string refusal_;
};

// A link drawn as an image button; `key` is the image's id. Left out, the
// whole link is gone.
std::string ImageLink(const ElementFilter& filter, std::string_view key, std::string_view href,
                      std::string_view label);

std::string Hidden(std::string_view name, std::string_view value);

// The error line of a refused form; nothing for an empty text.
std::string ErrorText(std::string_view error);

// The title block that opens the printzone of a page.
std::string SectionTitle(std::string_view text);

// A table of label and value rows, values escaped.
using SummaryRows = std::vector<std::pair<std::string, std::string>>;
std::string SummaryTable(const SummaryRows& rows);

// A whole page without the logged-in header (the login page).
std::string PlainDocument(std::string_view title, std::string_view body);

// A whole logged-in page: body/div[1] the header with the stock search,
// body/div[2] the menu bar with the order-menu link, body/div[3] the
// "printzone" holding `printzone`.
std::string LoggedInDocument(const ElementFilter& filter, std::string_view title,
                             std::string_view printzone);

}  // namespace practice
