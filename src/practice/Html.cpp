/*
 * Produces the HTML fragments that the pages share and wraps page bodies in the document
 * templates. Text is escaped as it enters a fragment, while finished fragments are passed on as
 * markup and must not be escaped again. LoggedInDocument fills the header, menu and printzone
 * first and hands the result to PlainDocument as its body.
 */
#include "practice/Html.h"

#include <vector>

#include <openssl/evp.h>

#include "practice/Paths.h"
#include "practice/Template.h"
#include "site/PageModel.h"

namespace practice {

namespace {

std::string Base64(std::string_view data) {
  // Every 3 bytes, rounded up, become 4 characters, and EVP_EncodeBlock adds a terminating null.
  // For 4 bytes that is 4 * 2 + 1 = 9, of which the returned length counts 8.
  std::vector<unsigned char> encoded(4 * ((data.size() + 2) / 3) + 1);
  const int length =
      EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
  return std::string(reinterpret_cast<const char*>(encoded.data()),
                     static_cast<std::size_t>(length));
}

// Inline images keep the pages free of extra requests in the request log.
std::string ButtonImage(std::string_view label) {
  // Kana and kanji take 3 bytes in UTF-8, so size / 3 counts them: "取引" is 6 bytes and gives 24 +
  // 14 * 3 = 66 pixels.
  const int width = 24 + 14 * static_cast<int>(label.size() / 3 + 1);
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
      "' height='24'><rect width='100%' height='100%' rx='4' fill='#1d5fa8'/>"
      "<text x='50%' y='50%' dominant-baseline='middle' text-anchor='middle' font-size='12' "
      "fill='#ffffff' font-family='sans-serif'>" +
      Escape(label) + "</text></svg>";
  // Base64 keeps the SVG's quotes and brackets from ending the src attribute it is placed in.
  return "data:image/svg+xml;base64," + Base64(svg);
}

}  // namespace

// Covers both kinds of quote, so the result fits in text and in quoted attributes. UTF-8 passes
// through intact, as no byte of a multibyte character equals one of these.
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
  // Works from the right, so an inserted comma doesn't shift the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. With three digits `at` starts at 0 and nothing is
  // inserted. The sign is kept out, or -100 would become "-,100".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return negative ? "-" + digits : digits;
}

std::string ImageLink(const ElementFilter& filter, std::string_view key, std::string_view href,
                      std::string_view label) {
  // Checked before any markup is built, so the link goes along with its image.
  if (!filter.Shows(key)) return "";
  return "<a href=\"" + Escape(href) + "\"><img id=\"" + std::string(key) + "\" src=\"" +
         ButtonImage(label) + "\" alt=\"" + Escape(label) + "\"></a>";
}

// Only the value is escaped; the name is written as given and must be plain attribute text.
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

std::string SummaryTable(const SummaryRows& rows) {
  std::string table = "<table><tbody>";
  for (const auto& [label, value] : rows)
    table += "<tr><th>" + Escape(label) + "</th><td>" + Escape(value) + "</td></tr>";
  return table + "</tbody></table>";
}

// The document template carries an empty icon, which keeps browsers from
// asking for /favicon.ico and cluttering the request log.
std::string PlainDocument(std::string_view title, std::string_view body) {
  TemplateValues values;
  values.text.emplace("title", title);
  values.html.emplace("body", body);
  // An empty filter: omitted elements concern the body, which was already built by the caller.
  return FillTemplate("document", ElementFilter(), values);
}

std::string LoggedInDocument(const ElementFilter& filter, std::string_view title,
                             std::string_view printzone) {
  TemplateValues values;
  values.html.emplace("orderMenuLink", ImageLink(filter, tavelune::locators::kOrderMenuLink.key,
                                                 path::kOrderMenu, "取引"));
  values.html.emplace("printzone", printzone);
  return PlainDocument(title, FillTemplate("logged_in", filter, values));
}

}  // namespace practice
