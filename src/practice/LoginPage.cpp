/*
 * Builds the login document by filling the "login" template with the submit path and a block made
 * from `error`.
 */
#include "practice/Pages.h"
#include "practice/Paths.h"
#include "practice/Template.h"

namespace practice {

std::string LoginPage(const ElementFilter& filter, std::string_view error) {
  TemplateValues values;
  values.text.emplace("action", path::kLoginSubmit);
  values.html.emplace("error", ErrorText(error));
  return PlainDocument("ログイン", FillTemplate("login", filter, values));
}

}  // namespace practice
