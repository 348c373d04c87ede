#include "practice/PageWeight.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <tuple>
#include <utility>

namespace practice {

namespace {

using std::chrono::milliseconds;

// --- heavy_uncached: every asset afresh, as the site first had it ---------------

// Head: style sheets, then scripts that block the parser, as brokerage pages
// load their frameworks. One style sheet is slow.
constexpr std::array<int, 6> kStyleDelayMs{40, 60, 30, 50, 80, 350};
// Scripts 0-3 in the head, 4-6 at the end of the body (both blocking), 7-8
// asynchronous (analytics and advertising: the slowest of all).
constexpr std::array<int, 9> kScriptDelayMs{40, 60, 50, 90, 40, 70, 50, 1500, 300};
constexpr int kHeadScripts = 4;
constexpr int kBodyScripts = 3;
constexpr std::size_t kImages = 36;

// --- heavy: shared and cached, a few of the page's own, a few never cached ------

constexpr const char* kShared = "/assets/static/";
constexpr const char* kOwn = "/assets/page/";
constexpr const char* kLive = "/assets/live/";
// The same style sheets and scripts as above, less the advertising script
// and one style sheet, which become the page's own and the beacon.
constexpr std::array<int, 5> kSharedStyleDelayMs{40, 60, 30, 50, 350};
constexpr std::array<int, 8> kSharedScriptDelayMs{40, 60, 50, 90, 40, 70, 50, 1500};
constexpr std::size_t kSharedImages = 30;
constexpr int kOwnImages = 4;
constexpr milliseconds kOwnStyleDelay{80};
constexpr milliseconds kOwnScriptDelay{90};
constexpr milliseconds kBannerDelay{150};
constexpr milliseconds kBeaconScriptDelay{120};
constexpr milliseconds kBeaconDelay{40};
constexpr int kBannerImages = 4;
// The folder of a page's own assets: 8 hex digits.
constexpr std::size_t kPageKeyLength = 8;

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

std::string StyleSheet(const std::string& name) {
  std::string css = "/* " + Padding(6000) + " */\n";
  for (int rule = 0; rule < 60; ++rule)
    css += ".heavy-" + name + "-" + std::to_string(rule) + "{margin:" + std::to_string(rule % 7) +
           "px}\n";
  return css;
}

// A little work when it runs, as framework code does when it sets itself up.
std::string Script(const std::string& name) {
  return "/* " + Padding(24000) +
         " */\n(function(){var s=0;for(var i=0;i<200000;i++){s+=i%7;}"
         "window.__practiceAssets=(window.__practiceAssets||0)+1+(s>0?0:1);})();\n/* script " +
         name + " */\n";
}

std::string Image(const std::string& name, bool odd) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='32'><desc>" + Padding(2500) +
         "</desc><rect width='96' height='32' fill='#" +
         (odd ? std::string("d8e4f0") : std::string("f0e8d8")) +
         "'/><text x='4' y='20' font-size='11'>" + name + "</text></svg>";
}

// Asks for the beacon once the script runs, as a page's analytics do; the
// beacon's answer is never used.
constexpr std::string_view kBeaconScript =
    "(function(){var b=new Image();b.src='/assets/live/beacon.gif?t='+Date.now();})();\n";

// A transparent 1x1 GIF.
constexpr unsigned char kBeaconGif[] = {
    'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

// Each answer shows the next banner, as a site's advertising does.
std::string Banner() {
  static std::atomic<unsigned> shown{0};
  const unsigned n = shown++ % kBannerImages;
  return "<svg xmlns='http://www.w3.org/2000/svg' width='468' height='60'><rect width='468' "
         "height='60' fill='#f6d365'/><text x='8' y='36' font-size='16'>練習サイト お知らせ " +
         std::to_string(n + 1) + "</text></svg>";
}

// Runs once the page has loaded: keeps the page busy for a while, then adds
// a notice at the end of the body, as brokerage pages do with their news.
constexpr std::string_view kAfterLoadScript =
    "<script>window.addEventListener('load',function(){var t=performance.now();"
    "while(performance.now()-t<60){}var a=document.createElement('aside');"
    "a.textContent='お知らせ: 練習サイトの重いページです';document.body.appendChild(a);});"
    "</script>";

std::string StyleLink(const std::string& href) {
  return "<link rel=\"stylesheet\" href=\"" + href + "\">";
}

std::string ScriptTag(const std::string& src, bool async = false) {
  return std::string(async ? "<script async src=\"" : "<script src=\"") + src + "\"></script>";
}

std::string ImageTag(const std::string& src, int width = 96) {
  return "<img src=\"" + src + "\" alt=\"\" width=\"" + std::to_string(width) + "\">";
}

std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Pages built from one template share their own assets: the stock page of
// every code, the entry of every delivery. A path's segments that hold a
// digit (codes, numbers) do not tell pages apart.
std::string PageKey(std::string_view page_path) {
  std::string shape;
  std::size_t at = 0;
  while (at <= page_path.size()) {
    const std::size_t end = std::min(page_path.find('/', at), page_path.size());
    const std::string_view segment = page_path.substr(at, end - at);
    shape += segment.find_first_of("0123456789") == std::string_view::npos ? std::string(segment)
                                                                           : std::string("#");
    shape += '/';
    at = end + 1;
  }
  return Hex8(Fnv1a(shape));
}

std::string UncachedHead() {
  std::string html;
  for (std::size_t n = 0; n < kStyleDelayMs.size(); ++n)
    html += StyleLink("/assets/css/" + std::to_string(n) + ".css");
  for (int n = 0; n < kHeadScripts; ++n)
    html += ScriptTag("/assets/js/" + std::to_string(n) + ".js");
  for (std::size_t n = kHeadScripts + kBodyScripts; n < kScriptDelayMs.size(); ++n)
    html += ScriptTag("/assets/js/" + std::to_string(n) + ".js", true);
  return html;
}

// In a footer, not a div: the page's own divs keep their positions.
std::string UncachedBody() {
  std::string html = "<footer>";
  for (std::size_t n = 0; n < kImages; ++n)
    html += ImageTag("/assets/img/" + std::to_string(n) + ".svg");
  html += "</footer>";
  for (int n = kHeadScripts; n < kHeadScripts + kBodyScripts; ++n)
    html += ScriptTag("/assets/js/" + std::to_string(n) + ".js");
  return html + std::string(kAfterLoadScript);
}

std::string CachedHead(const std::string& own) {
  std::string html;
  for (std::size_t n = 0; n < kSharedStyleDelayMs.size(); ++n)
    html += StyleLink(kShared + std::string("css/") + std::to_string(n) + ".css");
  html += StyleLink(own + "page.css");
  for (int n = 0; n < kHeadScripts; ++n)
    html += ScriptTag(kShared + std::string("js/") + std::to_string(n) + ".js");
  html += ScriptTag(
      kShared + std::string("js/") + std::to_string(kHeadScripts + kBodyScripts) + ".js", true);
  html += ScriptTag(kLive + std::string("beacon.js"), true);
  return html;
}

std::string CachedBody(const std::string& own) {
  std::string html = "<footer>" + ImageTag(kLive + std::string("banner.svg"), 468);
  for (std::size_t n = 0; n < kSharedImages; ++n)
    html += ImageTag(kShared + std::string("img/") + std::to_string(n) + ".svg");
  for (int n = 0; n < kOwnImages; ++n) html += ImageTag(own + std::to_string(n) + ".svg");
  html += "</footer>";
  for (int n = kHeadScripts; n < kHeadScripts + kBodyScripts; ++n)
    html += ScriptTag(kShared + std::string("js/") + std::to_string(n) + ".js");
  html += ScriptTag(own + "page.js");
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

Asset Made(std::string_view kind, const std::string& name, milliseconds delay, int n) {
  if (kind == "css") return {"text/css", StyleSheet(name), delay};
  if (kind == "js") return {"text/javascript", Script(name), delay};
  return {"image/svg+xml", Image(name, n % 2 != 0), delay};
}

Asset Cacheable(Asset asset) {
  asset.caching = Caching::Cacheable;
  asset.etag = "W/\"" + Hex8(Fnv1a(asset.body)) + "\"";
  return asset;
}

// Numbered style sheets, scripts and images with their latencies.
struct NumberedSet {
  std::span<const int> style_delays_ms;
  std::span<const int> script_delays_ms;
  std::size_t images;
  const char* name;  // what the assets' text calls them, before their number
};

constexpr NumberedSet kUncachedSet{kStyleDelayMs, kScriptDelayMs, kImages, ""};
constexpr NumberedSet kSharedSet{kSharedStyleDelayMs, kSharedScriptDelayMs, kSharedImages,
                                 "shared-"};

// "css/<n>.css", "js/<n>.js" or "img/<n>.svg" of the set.
std::optional<Asset> Numbered(std::string_view path, const NumberedSet& set) {
  const auto made = [&](std::string_view kind, int n, milliseconds delay) {
    return Made(kind, set.name + std::to_string(n), delay, n);
  };
  if (path.starts_with("css/")) {
    if (const auto n = AssetNumber(path.substr(4), ".css", set.style_delays_ms.size()))
      return made("css", *n, milliseconds(set.style_delays_ms[static_cast<std::size_t>(*n)]));
  } else if (path.starts_with("js/")) {
    if (const auto n = AssetNumber(path.substr(3), ".js", set.script_delays_ms.size()))
      return made("js", *n, milliseconds(set.script_delays_ms[static_cast<std::size_t>(*n)]));
  } else if (path.starts_with("img/")) {
    if (const auto n = AssetNumber(path.substr(4), ".svg", set.images))
      return made("img", *n, ImageDelay(*n));
  }
  return {};
}

// "<key>/page.css", "<key>/page.js" or "<key>/<n>.svg".
std::optional<Asset> OwnAsset(std::string_view path) {
  const std::string_view key = path.substr(0, kPageKeyLength);
  if (key.size() != kPageKeyLength || key.find_first_not_of("0123456789abcdef") != key.npos ||
      path.substr(kPageKeyLength, 1) != "/")
    return {};
  const std::string_view file = path.substr(kPageKeyLength + 1);
  const std::string name = "page-" + std::string(key);
  if (file == "page.css") return Cacheable(Made("css", name, kOwnStyleDelay, 0));
  if (file == "page.js") return Cacheable(Made("js", name, kOwnScriptDelay, 0));
  if (const auto n = AssetNumber(file, ".svg", kOwnImages))
    return Cacheable(Made("img", name + "-" + std::to_string(*n), milliseconds(30 + 40 * *n), *n));
  return {};
}

std::optional<Asset> LiveAsset(std::string_view path) {
  if (path == "banner.svg") return Asset{"image/svg+xml", Banner(), kBannerDelay};
  if (path == "beacon.js")
    return Asset{"text/javascript", std::string(kBeaconScript), kBeaconScriptDelay};
  if (path == "beacon.gif")
    return Asset{"image/gif",
                 std::string(reinterpret_cast<const char*>(kBeaconGif), sizeof kBeaconGif),
                 kBeaconDelay};
  return {};
}

// "Mon, 01 Mar 2027 00:00:00 GMT" as (year, month, day, hour, minute, second).
using HttpDate = std::tuple<int, int, int, int, int, int>;

std::optional<HttpDate> ReadHttpDate(std::string_view text) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string copy(text);
  char weekday[4] = {}, month[4] = {}, zone[4] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(copy.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", weekday, &day, month, &year, &hour,
                  &minute, &second, zone) != 8 ||
      std::strcmp(zone, "GMT") != 0)
    return std::nullopt;
  for (int m = 0; m < 12; ++m)
    if (std::strcmp(month, kMonths[m]) == 0)
      return HttpDate{year, m + 1, day, hour, minute, second};
  return std::nullopt;
}

bool EtagListMatches(std::string_view list, std::string_view etag) {
  const auto opaque = [](std::string_view tag) {
    return tag.starts_with("W/") ? tag.substr(2) : tag;
  };
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    std::string_view item = list.substr(at, end - at);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "*" || opaque(item) == opaque(etag)) return true;
    at = end + 1;
  }
  return false;
}

constexpr std::pair<PageWeight, const char*> kWeightNames[] = {
    {PageWeight::Light, "light"},
    {PageWeight::Heavy, "heavy"},
    {PageWeight::HeavyUncached, "heavy_uncached"},
};

}  // namespace

std::optional<PageWeight> PageWeightFromName(std::string_view name) {
  for (const auto& [weight, known] : kWeightNames)
    if (name == known) return weight;
  return {};
}

const char* PageWeightName(PageWeight weight) {
  for (const auto& [known, name] : kWeightNames)
    if (weight == known) return name;
  return "";
}

std::string WithHeavyResources(std::string_view page, PageWeight weight,
                               std::string_view page_path) {
  std::string html(page);
  if (weight == PageWeight::HeavyUncached) {
    InsertBefore(html, "</head>", UncachedHead());
    InsertBefore(html, "</body>", UncachedBody());
  } else if (weight == PageWeight::Heavy) {
    const std::string own = kOwn + PageKey(page_path) + "/";
    InsertBefore(html, "</head>", CachedHead(own));
    InsertBefore(html, "</body>", CachedBody(own));
  }
  return html;
}

std::optional<Asset> FindAsset(std::string_view path) {
  if (path.starts_with(kShared)) {
    auto shared = Numbered(path.substr(std::strlen(kShared)), kSharedSet);
    if (shared) return Cacheable(std::move(*shared));
    return {};
  }
  if (path.starts_with(kOwn)) return OwnAsset(path.substr(std::strlen(kOwn)));
  if (path.starts_with(kLive)) return LiveAsset(path.substr(std::strlen(kLive)));
  if (path.starts_with(kAssetPrefix))
    return Numbered(path.substr(std::strlen(kAssetPrefix)), kUncachedSet);
  return {};
}

bool NotModified(const Asset& asset, std::string_view if_none_match,
                 std::string_view if_modified_since) {
  if (asset.caching != Caching::Cacheable) return false;
  if (!if_none_match.empty()) return EtagListMatches(if_none_match, asset.etag);
  const auto since = ReadHttpDate(if_modified_since);
  return since && *since >= *ReadHttpDate(kAssetsLastModified);
}

}  // namespace practice
