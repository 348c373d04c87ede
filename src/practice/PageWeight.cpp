#include "practice/PageWeight.h"

#include <array>
#include <charconv>

namespace practice {

namespace {

using std::chrono::milliseconds;

// Head: style sheets, then scripts that block the parser, as brokerage pages
// load their frameworks. One style sheet is slow.
constexpr std::array<int, 6> kStyleDelayMs{40, 60, 30, 50, 80, 350};
// Scripts 0-3 in the head, 4-6 at the end of the body (both blocking), 7-8
// asynchronous (analytics and advertising: the slowest of all).
constexpr std::array<int, 9> kScriptDelayMs{40, 60, 50, 90, 40, 70, 50, 1500, 300};
constexpr int kHeadScripts = 4;
constexpr int kBodyScripts = 3;
constexpr int kImages = 36;

milliseconds ImageDelay(int n) {
  switch (n) {
    case 5:
      return milliseconds(1200);
    case 17:
      return milliseconds(1600);
    case 26:
      return milliseconds(900);
    case 33:
      return milliseconds(1400);
    default:
      return milliseconds(20 + (n * 37) % 100);
  }
}

// Text of about `bytes`, so that each asset has a real size on the wire.
std::string Padding(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) text += "practice-site asset padding 0123456789 abcdefghijklmnop ";
  return text;
}

std::string StyleSheet(int n) {
  std::string css = "/* " + Padding(6000) + " */\n";
  for (int rule = 0; rule < 60; ++rule)
    css += ".heavy-" + std::to_string(n) + "-" + std::to_string(rule) +
           "{margin:" + std::to_string(rule % 7) + "px}\n";
  return css;
}

// A little work when it runs, as framework code does when it sets itself up.
std::string Script(int n) {
  return "/* " + Padding(24000) +
         " */\n(function(){var s=0;for(var i=0;i<200000;i++){s+=i%7;}"
         "window.__practiceAssets=(window.__practiceAssets||0)+1+(s>0?0:1);})();\n/* script " +
         std::to_string(n) + " */\n";
}

std::string Image(int n) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='32'><desc>" + Padding(2500) +
         "</desc><rect width='96' height='32' fill='#" +
         (n % 2 ? std::string("d8e4f0") : std::string("f0e8d8")) +
         "'/><text x='4' y='20' font-size='11'>" + std::to_string(n) + "</text></svg>";
}

// Runs once the page has loaded: keeps the page busy for a while, then adds
// a notice at the end of the body, as brokerage pages do with their news.
constexpr std::string_view kAfterLoadScript =
    "<script>window.addEventListener('load',function(){var t=performance.now();"
    "while(performance.now()-t<60){}var a=document.createElement('aside');"
    "a.textContent='お知らせ: 練習サイトの重いページです';document.body.appendChild(a);});"
    "</script>";

std::string HeadResources() {
  std::string html;
  for (std::size_t n = 0; n < kStyleDelayMs.size(); ++n)
    html += "<link rel=\"stylesheet\" href=\"/assets/css/" + std::to_string(n) + ".css\">";
  for (int n = 0; n < kHeadScripts; ++n)
    html += "<script src=\"/assets/js/" + std::to_string(n) + ".js\"></script>";
  for (std::size_t n = kHeadScripts + kBodyScripts; n < kScriptDelayMs.size(); ++n)
    html += "<script async src=\"/assets/js/" + std::to_string(n) + ".js\"></script>";
  return html;
}

// In a footer, not a div: the page's own divs keep their positions.
std::string BodyResources() {
  std::string html = "<footer>";
  for (int n = 0; n < kImages; ++n)
    html += "<img src=\"/assets/img/" + std::to_string(n) + ".svg\" alt=\"\" width=\"96\">";
  html += "</footer>";
  for (int n = kHeadScripts; n < kHeadScripts + kBodyScripts; ++n)
    html += "<script src=\"/assets/js/" + std::to_string(n) + ".js\"></script>";
  return html + std::string(kAfterLoadScript);
}

void InsertBefore(std::string& html, std::string_view tag, const std::string& addition) {
  const auto at = html.rfind(tag);
  if (at == std::string::npos)
    html += addition;
  else
    html.insert(at, addition);
}

// The number in "<n><ext>" when it is below `count`.
std::optional<int> AssetNumber(std::string_view name, std::string_view ext, std::size_t count) {
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext) return {};
  const std::string_view digits = name.substr(0, name.size() - ext.size());
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size() || n < 0 ||
      static_cast<std::size_t>(n) >= count)
    return {};
  return n;
}

}  // namespace

std::optional<PageWeight> PageWeightFromName(std::string_view name) {
  if (name == "light") return PageWeight::Light;
  if (name == "heavy") return PageWeight::Heavy;
  return {};
}

const char* PageWeightName(PageWeight weight) {
  return weight == PageWeight::Heavy ? "heavy" : "light";
}

std::string WithHeavyResources(std::string_view page) {
  std::string html(page);
  InsertBefore(html, "</head>", HeadResources());
  InsertBefore(html, "</body>", BodyResources());
  return html;
}

std::optional<Asset> FindAsset(std::string_view path) {
  if (path.substr(0, std::string_view(kAssetPrefix).size()) != kAssetPrefix) return {};
  path.remove_prefix(std::string_view(kAssetPrefix).size());
  if (path.substr(0, 4) == "css/") {
    if (const auto n = AssetNumber(path.substr(4), ".css", kStyleDelayMs.size()))
      return Asset{"text/css", StyleSheet(*n), milliseconds(kStyleDelayMs[std::size_t(*n)])};
  } else if (path.substr(0, 3) == "js/") {
    if (const auto n = AssetNumber(path.substr(3), ".js", kScriptDelayMs.size()))
      return Asset{"text/javascript", Script(*n), milliseconds(kScriptDelayMs[std::size_t(*n)])};
  } else if (path.substr(0, 4) == "img/") {
    if (const auto n = AssetNumber(path.substr(4), ".svg", kImages))
      return Asset{"image/svg+xml", Image(*n), ImageDelay(*n)};
  }
  return {};
}

}  // namespace practice
