#pragma once
// The weight of the practice pages. Light pages are the bare HTML the flows
// need. Heavy pages carry what a real brokerage page pulls in: style sheets
// and scripts in the head, a few dozen images, scripts at the end of the body,
// some of them slow, and a script that works for a while once the page has
// loaded. The extra resources are added to any finished HTML page, however it
// was built, and served from /assets/ with a delay each.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace practice {

enum class PageWeight { Light, Heavy };

// "light" or "heavy"; nothing for another text.
std::optional<PageWeight> PageWeightFromName(std::string_view name);
const char* PageWeightName(PageWeight weight);

// Where the assets of heavy pages live; requests there are not page requests.
inline constexpr const char* kAssetPrefix = "/assets/";

// The page with the heavy resources added before </head> and </body>. Added
// elements never come before the page's own, so positions of the page's
// elements (absolute XPaths) stay as they are.
std::string WithHeavyResources(std::string_view html);

struct Asset {
  std::string content_type;
  std::string body;
  std::chrono::milliseconds delay;
};

// The asset at `path` (e.g. "/assets/img/5.svg"), or nothing.
std::optional<Asset> FindAsset(std::string_view path);

}  // namespace practice
