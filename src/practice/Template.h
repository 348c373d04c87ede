#pragma once
// The practice pages are HTML templates (src/practice/pages/*.html, built
// into the site). Markup:
//   {{name}}               the text value `name`, escaped
//   {{&name}}              the HTML value `name`, as it is
//   {{@key}}               the name, class or link text of the page model's element `key`
//   {{?key}}...{{/key}}    an element of the page: left out when a fault omits `key`
//   {{#flag}}...{{/flag}}  kept when `flag` is set; {{^flag}}...{{/flag}} when it is not
// Sections may nest when their names differ. A name without a value is a
// mistake in the site and throws std::logic_error.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "practice/Html.h"

namespace practice {

struct TemplateValues {
  std::map<std::string, std::string, std::less<>> text;
  std::map<std::string, std::string, std::less<>> html;
  std::set<std::string, std::less<>> flags;
};

// The markup of the template `name` (a file name without ".html").
std::string_view TemplateMarkup(std::string_view name);

std::string FillTemplate(std::string_view name, const ElementFilter& filter,
                         const TemplateValues& values = {});

// The text by which the page model finds the element `key`: its name, class
// name or link text. Throws std::logic_error for a key the model does not
// have or finds only by XPath.
std::string_view ModelText(std::string_view key);

}  // namespace practice
