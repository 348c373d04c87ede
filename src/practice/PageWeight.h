#pragma once
// The weight of the practice pages. Light pages are the bare HTML the flows
// need. Heavy pages carry what a real brokerage page pulls in: style sheets
// and scripts in the head, a few dozen images, scripts at the end of the body,
// some of them slow, and a script that works for a while once the page has
// loaded. The extra resources are added to any finished HTML page, however it
// was built, and served from /assets/ with a delay each.
//
// "heavy" pages share their assets as a real site's do: most are the same on
// every page and cacheable (max-age and validators), a few are the page's
// own (cacheable too), and a rotating banner and a beacon are never cached.
// "heavy_uncached" pages load every asset afresh each time (no-store).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace practice {

enum class PageWeight { Light, Heavy, HeavyUncached };

// "light", "heavy" or "heavy_uncached"; nothing for another text.
std::optional<PageWeight> PageWeightFromName(std::string_view name);
const char* PageWeightName(PageWeight weight);

// Where the assets of heavy pages live; requests there are not page requests.
inline constexpr const char* kAssetPrefix = "/assets/";

// The page served for `page_path` with the resources of `weight` (not Light)
// added before </head> and </body>. Added elements never come before the
// page's own, so positions of the page's elements (absolute XPaths) stay as
// they are.
std::string WithHeavyResources(std::string_view html, PageWeight weight,
                               std::string_view page_path);

// What a browser may keep of an asset.
enum class Caching {
  NoStore,    // Cache-Control: no-store, no validators
  Cacheable,  // Cache-Control: max-age, ETag and Last-Modified; 304 to a matching validator
};

inline constexpr const char* kCacheableControl = "max-age=3600";
// Every cacheable asset's Last-Modified.
inline constexpr const char* kAssetsLastModified = "Mon, 01 Mar 2027 00:00:00 GMT";
// A 304 carries no body: only the round trip.
inline constexpr std::chrono::milliseconds kNotModifiedDelay{20};

struct Asset {
  std::string content_type;
  std::string body;
  std::chrono::milliseconds delay;
  Caching caching = Caching::NoStore;
  std::string etag = {};  // cacheable assets: a weak validator of the body
};

// The asset at `path` (e.g. "/assets/img/5.svg"), or nothing.
std::optional<Asset> FindAsset(std::string_view path);

// Whether a request with these validator headers ("" when absent) may use
// its copy of the cacheable `asset`: If-None-Match decides when present,
// else If-Modified-Since.
bool NotModified(const Asset& asset, std::string_view if_none_match,
                 std::string_view if_modified_since);

}  // namespace practice
