#include "practice/ConfirmZone.h"

namespace practice {

std::string ConfirmZone(const ElementFilter& filter, std::string_view title,
                        const std::vector<std::string>& leading, std::string_view action,
                        const FormFields& carried) {
  std::string form = "<form method=\"post\" action=\"" + Escape(action) + "\"><div>";
  for (const auto& [name, value] : carried) form += Hidden(name, value);
  form += "</div><div>取引パスワード</div><div>";
  if (filter.Shows(field::kTradingPassword))
    form += "<input type=\"password\" name=\"" + std::string(field::kTradingPassword) +
            "\" autocomplete=\"off\">";
  form += "</div><div>";
  if (filter.Shows("orderSubmit"))
    form += "<input type=\"submit\" id=\"orderSubmit\" value=\"注文発注\">";
  form += "</div></form>";

  std::string password = "<table><tbody>";
  password += "<tr><td>取引パスワードの入力</td></tr>";
  password += "<tr><td>内容をご確認のうえ、取引パスワードを入力してください。</td></tr>";
  password += "<tr><td></td></tr>";
  password += "<tr><td><div><div>発注</div><div><table><tbody>";
  password += "<tr><td>取引パスワード</td></tr>";
  password +=
      "<tr><td><div>注文内容に誤りがないことをご確認ください。</div><div></"
      "div><div><table><tbody><tr><td>";
  password += "<table><tbody><tr><td>" + form +
              "</td></tr><tr><td><a href=\"/Top/\">取り消す</a></td></tr></tbody></table>";
  password += "</td></tr></tbody></table></div></td></tr>";
  password += "</tbody></table></div></div></td></tr>";
  password += "</tbody></table>";

  std::string zone = SectionTitle(title) + "<div><table><tbody><tr><td>";
  for (const std::string& block : leading) zone += "<div>" + block + "</div>";
  zone += "<div>" + password + "</div>";
  zone += "</td></tr></tbody></table></div>";
  return zone;
}

}  // namespace practice
