#include "practice/ConfirmZone.h"

#include "practice/Template.h"

namespace practice {

std::string ConfirmZone(const ElementFilter& filter, std::string_view title,
                        const std::vector<std::string>& leading, std::string_view action,
                        const FormFields& carried) {
  TemplateValues values;
  values.text.emplace("title", title);
  values.text.emplace("action", action);
  std::string blocks;
  for (const std::string& block : leading) blocks += "<div>" + block + "</div>";
  values.html.emplace("leading", blocks);
  std::string hidden;
  for (const auto& [name, value] : carried) hidden += Hidden(name, value);
  values.html.emplace("carried", hidden);
  return FillTemplate("confirmation", filter, values);
}

}  // namespace practice
