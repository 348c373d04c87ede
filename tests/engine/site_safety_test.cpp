// A session weakens nothing for a site that is not on this machine.
#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "browser/SiteSafety.h"
#include "engine/session/EngineHooks.h"

namespace {

struct UrlCase {
  const char* url;
  bool loopback;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class LoopbackUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LoopbackUrl, IsToldFromTheHostAlone) {
  EXPECT_EQ(browser::IsLoopbackHttpsUrl(GetParam().url), GetParam().loopback) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LoopbackUrl,
    ::testing::Values(UrlCase{"https://127.0.0.1:48443", true},
                      UrlCase{"https://127.0.0.1:48443/login?next=/", true},
                      UrlCase{"https://127.3.2.1", true}, UrlCase{"HTTPS://LocalHost:9/", true},
                      UrlCase{"https://[::1]:48443/", true},
                      // Look like the loopback but name another host.
                      UrlCase{"https://127.0.0.1.example.com/", false},
                      UrlCase{"https://127.0.0.1@broker.example.jp/", false},
                      UrlCase{"https://localhost.example.jp/", false},
                      UrlCase{"https://127.0.0.1:48443@broker.example.jp", false},
                      UrlCase{"https://127.0.0.256/", false}, UrlCase{"https://127.0.1/", false},
                      UrlCase{"https://127.0.0.1:port/", false},
                      UrlCase{"https://127.0.0.1:99999/", false}, UrlCase{"https://[::1/", false},
                      // Not this machine, or not https.
                      UrlCase{"https://broker.example.jp", false},
                      UrlCase{"https://10.0.0.1/", false}, UrlCase{"http://127.0.0.1:48443", false},
                      UrlCase{"127.0.0.1:48443", false}, UrlCase{"", false}));

browser::SessionSettings RehearsalSettings() {
  browser::SessionSettings settings;
  settings.acceptInsecureCerts = true;
  settings.chromeArguments.push_back("--no-sandbox");
  settings.chromeArguments.push_back("--headless=new");
  return settings;
}

TEST(SettingsForSite, KeepsTheRehearsalSettingsForTheLoopback) {
  const auto kept = browser::SettingsForSite(RehearsalSettings(), "https://127.0.0.1:48443");
  EXPECT_TRUE(kept.acceptInsecureCerts);
  EXPECT_EQ(kept.chromeArguments, RehearsalSettings().chromeArguments);
}

TEST(SettingsForSite, ChecksCertificatesAndPassesOnlyTheProductArgumentElsewhere) {
  auto asked = RehearsalSettings();
  asked.implicitWait = std::chrono::milliseconds(1234);
  const auto given = browser::SettingsForSite(asked, "https://broker.example.jp");
  EXPECT_FALSE(given.acceptInsecureCerts);
  EXPECT_EQ(given.chromeArguments, std::vector<std::string>{"--window-position=-2400,-2400"});
  EXPECT_EQ(given.implicitWait, std::chrono::milliseconds(1234));
}

// The engine's own seam: what a job's session would open with.
class EngineSiteSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUrl_ = tavelune::SiteBaseUrl();
    savedSettings_ = tavelune::EngineSessionSettings();
  }
  void TearDown() override {
    tavelune::SetSiteBaseUrl(savedUrl_);
    tavelune::SetEngineSessionSettings(savedSettings_);
  }

 private:
  std::string savedUrl_;
  browser::SessionSettings savedSettings_;
};

TEST_F(EngineSiteSettings, TheBuildsOwnSiteDecidesTheDefaults) {
  const auto settings = tavelune::SessionSettingsForSite();
  EXPECT_EQ(tavelune::SiteBaseUrl(), std::string("https://") + TAVELUNE_SITE_HOST);
  // The rehearsal build accepts the practice site's own certificate; a real
  // build never accepts an unchecked one.
  EXPECT_EQ(settings.acceptInsecureCerts, TAVELUNE_PRACTICE == 1);
  if (!TAVELUNE_PRACTICE) {
    EXPECT_EQ(settings.chromeArguments, std::vector<std::string>{"--window-position=-2400,-2400"});
  }
}

// The browser leaves these to its caller: a job's Chrome window and implicit
// wait come from the engine alone, in every build.
TEST_F(EngineSiteSettings, AJobsWindowSizeAndImplicitWaitAreTheEnginesOwn) {
  const auto settings = tavelune::SessionSettingsForSite();
  EXPECT_EQ(settings.windowWidth, 1080);
  EXPECT_EQ(settings.windowHeight, 1080);
  EXPECT_EQ(settings.implicitWait, std::chrono::seconds(30));
}

TEST_F(EngineSiteSettings, ASiteElsewhereGetsNoneOfTheRehearsalSettings) {
  tavelune::SetEngineSessionSettings(RehearsalSettings());
  tavelune::SetSiteBaseUrl("https://broker.example.jp");
  const auto settings = tavelune::SessionSettingsForSite();
  EXPECT_FALSE(settings.acceptInsecureCerts);
  EXPECT_EQ(settings.chromeArguments, std::vector<std::string>{"--window-position=-2400,-2400"});

  tavelune::SetSiteBaseUrl("https://127.0.0.1:50123");
  EXPECT_TRUE(tavelune::SessionSettingsForSite().acceptInsecureCerts);
}

}  // namespace
