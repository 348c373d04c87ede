#include "practice/Pages.h"
#include "practice/Paths.h"

namespace practice {

namespace {

std::string Input(const ElementFilter& filter, const char* type, const char* name) {
  if (!filter.Shows(name)) return "";
  return "<input type=\"" + std::string(type) + "\" name=\"" + name + "\" autocomplete=\"off\">";
}

}  // namespace

std::string LoginPage(const ElementFilter& filter, std::string_view error) {
  std::string body;
  body += "<div class=\"header\">練習証券 オンライントレード（練習用） ログイン</div>\n";
  body += "<div id=\"printzone\"><form method=\"post\" action=\"" +
          std::string(path::kLoginSubmit) + "\">";
  body += ErrorText(error);
  body += "<table><tbody>";
  body += "<tr><th>支店コード</th><td>" + Input(filter, "text", "koza1") + "</td></tr>";
  body += "<tr><th>口座番号</th><td>" + Input(filter, "text", "koza2") + "</td></tr>";
  body +=
      "<tr><th>ログインパスワード</th><td>" + Input(filter, "password", "passwd") + "</td></tr>";
  body += "</tbody></table>";
  body += "<div class=\"hyoji-submit\"><button type=\"submit\" class=\"hyoji-submit__button\">";
  if (filter.Shows("hyoji-submit__button__label"))
    body += "<span class=\"hyoji-submit__button__label\">ログイン</span>";
  body += "</button></div></form></div>\n";
  return PlainDocument("ログイン", body);
}

}  // namespace practice
