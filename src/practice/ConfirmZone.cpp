/*
 * Builds the password confirmation block and adds the script that delays its submit. ConfirmZone
 * turns blocks and carried fields into markup for the "confirmation" template. WithSubmitGuard
 * works on finished HTML, so it comes after the page is assembled.
 */
#include "practice/ConfirmZone.h"

#include "practice/Template.h"
#include "site/PageModel.h"

namespace practice {

std::string ConfirmZone(const ElementFilter& filter, std::string_view title,
                        const std::vector<std::string>& leading, std::string_view action,
                        const FormFields& carried) {
  TemplateValues values;
  values.text.emplace("title", title);
  values.text.emplace("action", action);
  std::string blocks;
  // An empty block still gets its div, so a missing error line doesn't shift the positions of the
  // blocks after it.
  for (const std::string& block : leading) blocks += "<div>" + block + "</div>";
  values.html.emplace("leading", blocks);
  std::string hidden;
  for (const auto& [name, value] : carried) hidden += Hidden(name, value);
  values.html.emplace("carried", hidden);
  return FillTemplate("confirmation", filter, values);
}

std::string WithSubmitGuard(std::string_view html) {
  // The script reads submit.form before the swap, because an input taken out of the document no
  // longer has its form. Without the submit element it does nothing.
  const std::string script =
      "<script>(function(){var submit=document.getElementById('" +
      std::string(tavelune::locators::kOrderSubmit.key) +
      "');if(!submit)return;submit.addEventListener('click',function(event){"
      "event.preventDefault();var form=submit.form;var sending=document.createElement('button');"
      "sending.type='button';sending.disabled=true;sending.textContent='送信中…';"
      "submit.replaceWith(sending);setTimeout(function(){form.submit();}," +
      std::to_string(kSubmitGuardDelayMs) + ");});})();</script>";
  std::string guarded(html);
  // The last </body> counts; without one the script goes at the end.
  const std::size_t body_end = guarded.rfind("</body>");
  guarded.insert(body_end == std::string::npos ? guarded.size() : body_end, script);
  return guarded;
}

}  // namespace practice
