// Heavy pages: every page of the site pulls in the resources of a real
// brokerage page, after the page's own elements, and the request log still
// holds only the pages. "heavy" shares cacheable assets across pages as a
// real site does; "heavy_uncached" loads every one afresh.
#include <map>
#include <regex>
#include <set>

#include "SiteFixture.h"
#include "practice/PageWeight.h"
#include "support/RowNames.h"

namespace practice_test {
namespace {

using nlohmann::json;

// The pattern is a regular expression, so special characters in it need escaping. Matches do not
// overlap, and an asset named twice counts twice, unlike in AssetsOf.
int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Every asset the page names, under `prefix`.
std::set<std::string> AssetsOf(const std::string& page, const std::string& prefix) {
  // A set, so an asset that the page names more than once is counted once and two pages can be
  // compared whatever the order of their assets.
  std::set<std::string> assets;
  // The group captures the path without its quotes. Searching with rfind from position 0 below is
  // a test for a leading prefix.
  const std::regex named("(?:href|src)=\"(/assets/[^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), named);
       it != std::sregex_iterator(); ++it)
    if ((*it)[1].str().rfind(prefix, 0) == 0) assets.insert((*it)[1].str());
  return assets;
}

class PageWeightTest : public SiteTest {
 protected:
  // Replaces the whole state with the default one plus this weight, so nothing that an earlier
  // call set is kept.
  void SetWeight(const char* weight) {
    json state = practice::DefaultState();
    state["page_weight"] = weight;
    site.SetState(state);
  }
};

TEST_F(PageWeightTest, LightPagesPullInNothing) {
  const std::string page = Page(client->Get("/Top/"));
  // Without this, a page that failed to load would pass as one with no assets.
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Count(page, "/assets/"), 0);
  EXPECT_EQ(site.State().at("page_weight"), "light");
}

TEST_F(PageWeightTest, UncachedPagesCarryStyleSheetsScriptsImagesAndAnAfterLoadScript) {
  SetWeight("heavy_uncached");
  EXPECT_EQ(site.State().at("page_weight"), "heavy_uncached");
  for (const std::string path : {"/Top/", "/Order/", "/Order/sell/", "/Stock/1001/"}) {
    const std::string page = Page(client->Get(path));
    ASSERT_FALSE(page.empty()) << path;
    // Numbering starts at 0, so six style sheets are 0 to 5, nine scripts 0 to 8 and 36 images 0
    // to 35. The tables below fetch 8.js and 35.svg and expect 6.css and 36.svg to be missing.
    EXPECT_EQ(Count(page, "<link rel=\"stylesheet\" href=\"/assets/css/"), 6) << path;
    EXPECT_EQ(Count(page, "<script (async )?src=\"/assets/js/"), 9) << path;
    EXPECT_EQ(Count(page, "<img src=\"/assets/img/"), 36) << path;
    EXPECT_TRUE(Contains(page, "addEventListener('load'")) << path;
    for (const std::string& asset : AssetsOf(page, "/assets/")) {
      // Looks the asset up directly, without a request: each path that a page names must be one
      // the site knows, and its caching rule is read from the same entry.
      const auto found = practice::FindAsset(asset);
      ASSERT_TRUE(found) << asset;
      EXPECT_EQ(found->caching, practice::Caching::NoStore) << asset;
    }
  }
  // The login page too, although it has no logged-in header.
  PracticeClient anonymous(site.Port());
  EXPECT_EQ(Count(Page(anonymous.Get("/Login/0/login/ipan_web/hyoji/")), "/assets/img/"), 36);
}

TEST_F(PageWeightTest, HeavyPagesShareMostAssetsAndHaveAFewOfTheirOwn) {
  SetWeight("heavy");
  // Keyed by path, except for the login page, which is fetched without a session and stored under
  // a plain word.
  std::map<std::string, std::string> pages;
  for (const std::string path :
       {"/Top/", "/Order/", "/Order/sell/", "/Order/buy/", "/Stock/1001/", "/Stock/1002/"}) {
    pages[path] = Page(client->Get(path));
    ASSERT_FALSE(pages[path].empty()) << path;
  }
  PracticeClient anonymous(site.Port());
  pages["login"] = Page(anonymous.Get(loc::kLoginPath));

  // The top page serves as the reference: the loop below requires each page to name exactly this
  // set, not just the same number of assets.
  const std::set<std::string> shared = AssetsOf(pages["/Top/"], "/assets/static/");
  EXPECT_EQ(shared.size(), 43u) << "5 style sheets, 8 scripts, 30 images";
  // Pages with the same own assets fall together into one entry, so the size of this set is the
  // number of different page kinds.
  std::set<std::set<std::string>> own_sets;
  for (const auto& [path, page] : pages) {
    EXPECT_EQ(AssetsOf(page, "/assets/static/"), shared) << path;
    const std::set<std::string> own = AssetsOf(page, "/assets/page/");
    EXPECT_EQ(own.size(), 6u) << path << ": a style sheet, a script, 4 images";
    own_sets.insert(own);
    EXPECT_EQ(AssetsOf(page, "/assets/live/"),
              (std::set<std::string>{"/assets/live/banner.svg", "/assets/live/beacon.js"}))
        << path;
    EXPECT_TRUE(Contains(page, "addEventListener('load'")) << path;
    for (const std::string& asset : AssetsOf(page, "/assets/")) {
      const auto found = practice::FindAsset(asset);
      ASSERT_TRUE(found) << asset;
      // The path decides the expected rule: everything under the live folder must be fetched
      // afresh each time, and the shared and page assets may be kept.
      EXPECT_EQ(found->caching, asset.rfind("/assets/live/", 0) == 0 ? practice::Caching::NoStore
                                                                     : practice::Caching::Cacheable)
          << asset;
    }
  }
  // Pages of one kind (the stock page of any code) share their own assets.
  EXPECT_EQ(AssetsOf(pages["/Stock/1001/"], "/assets/page/"),
            AssetsOf(pages["/Stock/1002/"], "/assets/page/"));
  // Seven pages were fetched and the two stock pages share one set, which leaves six. Any other
  // overlap between two pages would make the number smaller.
  EXPECT_EQ(own_sets.size(), pages.size() - 1);
}

// Takes SetWeight from PageWeightTest and the weight from the parameter, so both heavy settings go
// through the same check.
class AddedResources : public PageWeightTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AddedResources, ComeAfterThePagesOwnElements) {
  // Has to be fetched before SetWeight, while the site still has the light weight it starts with.
  const std::string light = Page(client->Get("/Order/sell/"));
  SetWeight(GetParam());
  const std::string heavy = Page(client->Get("/Order/sell/"));
  // The page's body is unchanged up to the footer that holds the images, and
  // no element of its own (a div) follows.
  const auto body = light.find("<body>");
  const auto light_end = light.rfind("</body>");
  ASSERT_NE(body, std::string::npos);
  // The body tag itself is included, so finding this text in the heavy page also shows that
  // nothing was inserted between the tag and the content.
  const std::string own = light.substr(body, light_end - body);
  const auto at = heavy.find(own);
  ASSERT_NE(at, std::string::npos);
  const std::string added = heavy.substr(at + own.size());
  // Position 0 means that the footer follows the page's own content directly.
  EXPECT_EQ(added.find("<footer>"), 0u);
  EXPECT_EQ(Count(added, "<div"), 0);
}

INSTANTIATE_TEST_SUITE_P(Weights, AddedResources, ::testing::Values("heavy", "heavy_uncached"),
                         [](const auto& row) { return std::string(row.param); });

struct AssetCase {
  const char* path;
  const char* type;
  // Selects the set of headers expected below: a lifetime with both validators, or no-store with
  // neither.
  bool cacheable;
};

class AssetTest : public SiteTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(AssetTest, IsServedAsItMayBeCachedAndStaysOutOfTheRequestLog) {
  // Clears the entries made before this request, so the log must still be empty after the asset
  // was served.
  site.ClearRecords();
  const auto result = client->Get(GetParam().path);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), GetParam().type);
  EXPECT_FALSE(result->body.empty());
  if (GetParam().cacheable) {
    // The copy may be used for an hour; after that the ETag and the Last-Modified date let the
    // browser ask whether it is still good.
    EXPECT_EQ(result->get_header_value("Cache-Control"), "max-age=3600");
    EXPECT_FALSE(result->get_header_value("ETag").empty());
    EXPECT_EQ(result->get_header_value("Last-Modified"), practice::kAssetsLastModified);
  } else {
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
    // An asset that must not be stored offers nothing to revalidate with.
    EXPECT_FALSE(result->has_header("ETag"));
    EXPECT_FALSE(result->has_header("Last-Modified"));
  }
  EXPECT_EQ(site.Requests(), json::array());
}

// Several rows take the highest number of their group, such as 4.css and 29.svg among the static
// ones; the next number up is expected to be missing in the last test of this file.
INSTANTIATE_TEST_SUITE_P(
    Assets, AssetTest,
    ::testing::Values(AssetCase{"/assets/css/0.css", "text/css", false},
                      AssetCase{"/assets/js/8.js", "text/javascript", false},
                      AssetCase{"/assets/img/35.svg", "image/svg+xml", false},
                      AssetCase{"/assets/static/css/4.css", "text/css", true},
                      AssetCase{"/assets/static/js/0.js", "text/javascript", true},
                      AssetCase{"/assets/static/img/29.svg", "image/svg+xml", true},
                      AssetCase{"/assets/page/0123abcd/page.js", "text/javascript", true},
                      AssetCase{"/assets/page/0123abcd/3.svg", "image/svg+xml", true},
                      AssetCase{"/assets/live/banner.svg", "image/svg+xml", false},
                      AssetCase{"/assets/live/beacon.js", "text/javascript", false},
                      AssetCase{"/assets/live/beacon.gif", "image/gif", false},
                      AssetCase{"/assets/font/late.ttf", "font/ttf", false}),
    [](const auto& row) { return testing_support::RowName(row.param.path); });

// A browser revalidating its copy of an asset.
struct RevalidationCase {
  const char* why;
  const char* path;
  const char* if_none_match;  // "" for none; "ETAG" is replaced by the asset's ETag
  const char* if_modified_since;
  // The status of the second, conditional request; the first one must be a 200 in every row.
  int status;
};

class Revalidation : public SiteTest, public ::testing::WithParamInterface<RevalidationCase> {};

TEST_P(Revalidation, AnswersNotModifiedOnlyToAMatchingValidator) {
  const RevalidationCase& row = GetParam();
  // A client of its own, because PracticeClient offers no way to add request headers. It sends no
  // session cookie, so assets must be served without a login.
  httplib::SSLClient browser("127.0.0.1", site.Port());
  browser.enable_server_certificate_verification(false);
  const auto first = browser.Get(row.path);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  // Empty for an asset that is not cacheable; the rows for such an asset do not use the ETAG word.
  const std::string etag = first->get_header_value("ETag");

  httplib::Headers headers;
  // An empty string starts with its terminating zero, so the header is then left out rather than
  // sent empty. ETAG inside a longer list is replaced in place and the other tags stay as written.
  if (*row.if_none_match)
    headers.emplace("If-None-Match",
                    std::regex_replace(row.if_none_match, std::regex("ETAG"), etag));
  if (*row.if_modified_since) headers.emplace("If-Modified-Since", row.if_modified_since);
  const auto again = browser.Get(row.path, headers);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, row.status);
  // A 304 carries no body, as the browser goes on using its copy. A 200 must bring the full
  // content again.
  if (row.status == 304)
    EXPECT_TRUE(again->body.empty());
  else
    EXPECT_EQ(again->body, first->body) << "the banner aside, bodies do not change";
}

// One asset for each case: cacheable and shared by the pages, cacheable and belonging to one kind
// of page, and not cacheable.
constexpr const char* kShared = "/assets/static/css/0.css";
constexpr const char* kOwn = "/assets/page/0123abcd/page.css";
constexpr const char* kUncached = "/assets/css/0.css";

// The date rows mark the boundary: the asset's own modification time gives a 304 and one second
// earlier gives a 200. A date that cannot be read counts as no condition, so the asset is sent in
// full.
INSTANTIATE_TEST_SUITE_P(
    Rows, Revalidation,
    ::testing::Values(
        RevalidationCase{"shared_own_etag", kShared, "ETAG", "", 304},
        RevalidationCase{"page_own_etag", kOwn, "ETAG", "", 304},
        RevalidationCase{"etag_among_others", kShared, "W/\"00000000\", ETAG", "", 304},
        RevalidationCase{"any_etag", kShared, "*", "", 304},
        RevalidationCase{"another_etag", kShared, "W/\"00000000\"", "", 200},
        RevalidationCase{"another_pages_etag", kOwn, "W/\"0badcafe\"", "", 200},
        RevalidationCase{"since_last_modified", kShared, "", "Mon, 01 Mar 2027 00:00:00 GMT", 304},
        RevalidationCase{"since_later", kShared, "", "Tue, 02 Mar 2027 09:30:00 GMT", 304},
        RevalidationCase{"since_earlier", kShared, "", "Sun, 28 Feb 2027 23:59:59 GMT", 200},
        RevalidationCase{"since_unreadable", kShared, "", "yesterday", 200},
        // If-None-Match decides when both are sent.
        RevalidationCase{"etag_mismatch_wins_over_date", kShared, "W/\"00000000\"",
                         "Mon, 01 Mar 2027 00:00:00 GMT", 200},
        RevalidationCase{"uncached_ignores_any_etag", kUncached, "*", "", 200},
        RevalidationCase{"uncached_ignores_a_date", kUncached, "", "Mon, 01 Mar 2027 00:00:00 GMT",
                         200}),
    testing_support::ByWhy());

TEST_F(PageWeightTest, BannerRotatesAndIsNeverCached) {
  const auto first = client->Get("/assets/live/banner.svg");
  const auto second = client->Get("/assets/live/banner.svg");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Two requests in a row must differ, which is why the revalidation rows compare the bodies of
  // style sheets and not of the banner.
  EXPECT_NE(first->body, second->body);
}

TEST_F(PageWeightTest, UnknownAssetsAreNotFound) {
  // The rows cover numbers one past the end of a group, a name that is no number, a wrong
  // extension and unknown names. The page key is refused with seven digits or with capitals, and a
  // page has images 0 to 3 only.
  for (const char* path :
       {"/assets/css/6.css", "/assets/img/36.svg", "/assets/js/x.js", "/assets/img/1.png",
        "/assets/other", "/assets/static/css/5.css", "/assets/static/img/30.svg",
        "/assets/static/js/8.js", "/assets/page/0123abc/page.css", "/assets/page/0123ABCD/1.svg",
        "/assets/page/0123abcd/4.svg", "/assets/live/other.js"}) {
    const auto result = client->Get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
  }
}

}  // namespace
}  // namespace practice_test
