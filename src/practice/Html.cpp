#include "practice/Html.h"

#include <vector>

#include <openssl/evp.h>

namespace practice {

namespace {

std::string Base64(std::string_view data) {
  std::vector<unsigned char> encoded(4 * ((data.size() + 2) / 3) + 1);
  const int length =
      EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
  return std::string(reinterpret_cast<const char*>(encoded.data()),
                     static_cast<std::size_t>(length));
}

// Inline images keep the pages free of extra requests in the request log.
std::string ButtonImage(std::string_view label) {
  const int width = 24 + 14 * static_cast<int>(label.size() / 3 + 1);
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
      "' height='24'><rect width='100%' height='100%' rx='4' fill='#1d5fa8'/>"
      "<text x='50%' y='50%' dominant-baseline='middle' text-anchor='middle' font-size='12' "
      "fill='#ffffff' font-family='sans-serif'>" +
      Escape(label) + "</text></svg>";
  return "data:image/svg+xml;base64," + Base64(svg);
}

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;font-size:13px;margin:0}"
    ".header{background:#0b3d73;color:#fff;padding:4px}"
    ".menu{background:#e8eef6;padding:2px}"
    "#printzone{padding:8px}"
    "th{text-align:left;background:#f0f0f0;padding:2px 6px}"
    "td{padding:2px 6px}"
    ".error{color:#c00;font-weight:bold}"
    ".header a{color:#fff}"
    "label{margin-right:8px;cursor:pointer;white-space:nowrap}";

}  // namespace

std::string Escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string WithThousands(long long value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return negative ? "-" + digits : digits;
}

std::string Radio(const ElementFilter& filter, std::string_view key, std::string_view name,
                  std::string_view value, std::string_view text, bool checked) {
  if (!filter.Shows(key)) return "<label></label>";
  return "<label><input type=\"radio\" name=\"" + std::string(name) + "\" value=\"" +
         std::string(value) + "\"" + (checked ? " checked" : "") + "><span id=\"" +
         std::string(key) + "\">" + Escape(text) + "</span></label>";
}

std::string ImageLink(const ElementFilter& filter, std::string_view key, std::string_view href,
                      std::string_view label) {
  if (!filter.Shows(key)) return "";
  return "<a href=\"" + Escape(href) + "\"><img id=\"" + std::string(key) + "\" src=\"" +
         ButtonImage(label) + "\" alt=\"" + Escape(label) + "\"></a>";
}

std::string Hidden(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + Escape(value) +
         "\">";
}

std::string ErrorText(std::string_view error) {
  if (error.empty()) return "";
  return "<p class=\"error\">" + Escape(error) + "</p>";
}

std::string SectionTitle(std::string_view text) {
  return "<div><h2>" + Escape(text) + "</h2></div>";
}

std::string SummaryTable(std::initializer_list<std::pair<std::string_view, std::string>> rows) {
  std::string table = "<table><tbody>";
  for (const auto& [label, value] : rows)
    table += "<tr><th>" + Escape(label) + "</th><td>" + Escape(value) + "</td></tr>";
  return table + "</tbody></table>";
}

// The empty icon keeps browsers from asking for /favicon.ico, which would
// clutter the request log.
std::string PlainDocument(std::string_view title, std::string_view body) {
  return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\"><title>" +
         Escape(title) + "</title><link rel=\"icon\" href=\"data:,\"><style>" +
         std::string(kStyle) + "</style></head>\n<body>" + std::string(body) + "</body></html>\n";
}

std::string LoggedInDocument(const ElementFilter& filter, std::string_view title,
                             std::string_view printzone) {
  std::string body;
  body += "<div class=\"header\"><table><tbody><tr>";
  body += "<td>練習証券 オンライントレード（練習用）</td>";
  body += "<td><form action=\"/Search/\" method=\"get\"><table><tbody><tr>";
  body += "<td>銘柄検索</td><td>コード</td><td>";
  if (filter.Shows("searchWord")) body += "<input type=\"text\" name=\"searchWord\" size=\"8\">";
  body += "</td><td>";
  if (filter.Shows("searchButton"))
    body += "<input type=\"submit\" id=\"searchButton\" value=\"検索\">";
  body += "</td></tr></tbody></table></form></td>";
  body += "<td><a href=\"/Top/\">トップ</a></td>";
  body += "</tr></tbody></table></div>\n";

  body += "<div class=\"menu\"><table><tbody><tr>";
  body += "<td><a href=\"/Top/\">ホーム</a></td><td>口座管理</td><td>";
  body += ImageLink(filter, "orderMenuLink", "/Order/", "取引");
  body += "</td><td>投資情報</td></tr></tbody></table></div>\n";

  body += "<div id=\"printzone\">" + std::string(printzone) + "</div>\n";
  return PlainDocument(title, body);
}

}  // namespace practice
