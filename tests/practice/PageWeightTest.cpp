// Heavy pages: every page of the site pulls in the resources of a real
// brokerage page, after the page's own elements, and the request log still
// holds only the pages.
#include <regex>

#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

class PageWeightTest : public SiteTest {
 protected:
  void MakeHeavy() {
    json state = practice::DefaultState();
    state["page_weight"] = "heavy";
    site.SetState(state);
  }
};

TEST_F(PageWeightTest, LightPagesPullInNothing) {
  const std::string page = Page(client->Get("/Top/"));
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Count(page, "/assets/"), 0);
  EXPECT_EQ(site.State().at("page_weight"), "light");
}

TEST_F(PageWeightTest, HeavyPagesCarryStyleSheetsScriptsImagesAndAnAfterLoadScript) {
  MakeHeavy();
  EXPECT_EQ(site.State().at("page_weight"), "heavy");
  for (const std::string path : {"/Top/", "/Order/", "/Order/sell/", "/Stock/1001/"}) {
    const std::string page = Page(client->Get(path));
    ASSERT_FALSE(page.empty()) << path;
    EXPECT_EQ(Count(page, "<link rel=\"stylesheet\" href=\"/assets/css/"), 6) << path;
    EXPECT_EQ(Count(page, "<script (async )?src=\"/assets/js/"), 9) << path;
    EXPECT_EQ(Count(page, "<img src=\"/assets/img/"), 36) << path;
    EXPECT_TRUE(Contains(page, "addEventListener('load'")) << path;
  }
  // The login page too, although it has no logged-in header.
  PracticeClient anonymous(site.Port());
  EXPECT_EQ(Count(Page(anonymous.Get("/Login/0/login/ipan_web/hyoji/")), "/assets/img/"), 36);
}

TEST_F(PageWeightTest, AddedResourcesComeAfterThePagesOwnElements) {
  const std::string light = Page(client->Get("/Order/sell/"));
  MakeHeavy();
  const std::string heavy = Page(client->Get("/Order/sell/"));
  // The page's body is unchanged up to the footer that holds the images, and
  // no element of its own (a div) follows.
  const auto body = light.find("<body>");
  const auto light_end = light.rfind("</body>");
  ASSERT_NE(body, std::string::npos);
  const std::string own = light.substr(body, light_end - body);
  const auto at = heavy.find(own);
  ASSERT_NE(at, std::string::npos);
  const std::string added = heavy.substr(at + own.size());
  EXPECT_EQ(added.find("<footer>"), 0u);
  EXPECT_EQ(Count(added, "<div"), 0);
}

struct AssetCase {
  const char* path;
  const char* type;
};

class AssetTest : public SiteTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(AssetTest, IsServedUncachedAndStaysOutOfTheRequestLog) {
  site.ClearRecords();
  const auto result = client->Get(GetParam().path);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), GetParam().type);
  EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
  EXPECT_GT(result->body.size(), 2000u);
  EXPECT_EQ(site.Requests(), json::array());
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetTest,
                         ::testing::Values(AssetCase{"/assets/css/0.css", "text/css"},
                                           AssetCase{"/assets/js/8.js", "text/javascript"},
                                           AssetCase{"/assets/img/35.svg", "image/svg+xml"}),
                         [](const auto& row) { return std::to_string(row.index); });

TEST_F(PageWeightTest, UnknownAssetsAreNotFound) {
  for (const char* path : {"/assets/css/6.css", "/assets/img/36.svg", "/assets/js/x.js",
                           "/assets/img/1.png", "/assets/other"}) {
    const auto result = client->Get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
  }
}

}  // namespace
}  // namespace practice_test
