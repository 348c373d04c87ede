#pragma once
// How the practice pages behave once loaded. Calm pages hold still. Rough
// pages move as a real brokerage's do: a banner at the top that grows and
// shrinks, a notice fixed over the bottom of the window, a suggest list that
// drops over the header's search button while a code is typed, rollover
// images, a web font that arrives late and reflows the text, and a share
// count that the page rewrites with thousands separators. All of it is added
// to any finished HTML page without a div, and nothing of it comes before
// the page's own divs, so every absolute XPath of the page model holds.
#include <optional>
#include <string>
#include <string_view>

#include "practice/PageWeight.h"

namespace practice {

enum class PageBehaviour { Calm, Rough };

// "calm" or "rough"; nothing for another text.
std::optional<PageBehaviour> PageBehaviourFromName(std::string_view name);
const char* PageBehaviourName(PageBehaviour behaviour);

// The ids of what rough pages add, for tests and scripts that look at it.
inline constexpr const char* kRoughBannerId = "roughBanner";
inline constexpr const char* kRoughNoticeId = "roughNotice";
inline constexpr const char* kRoughSuggestId = "roughSuggest";

// The banner switches between these heights this often, from the start.
inline constexpr int kBannerTallPx = 60;
inline constexpr int kBannerPeriodMs = 1000;
// The suggest list stays open this long after the last keystroke, unless
// the search field loses the focus first.
inline constexpr int kSuggestOpenMs = 1500;

// The late web font, and how late it is.
inline constexpr const char* kLateFontPath = "/assets/font/late.ttf";
inline constexpr int kLateFontDelayMs = 1200;

// The page with the rough additions: styles and the font before </head>, the
// banner (a <header>) first in the body, the notice (a <section>), the
// suggest list (a <ul>) and the script at the end of the body.
std::string WithRoughness(std::string_view html);

// An asset only rough pages ask for (the late font), or nothing.
std::optional<Asset> FindRoughAsset(std::string_view path);

}  // namespace practice
