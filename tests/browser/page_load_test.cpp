// Pages as heavy as a brokerage's, against real Chromium: the document is
// parsed long before its last image has come. A page is read and its links
// followed at once; a form is sent only once the page has loaded completely.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/ChromeSession.h"
#include "test_support.h"

namespace browser {
namespace {

using namespace std::chrono_literals;
using test::PageServer;

constexpr auto kSlowImage = 1500ms;

// A form whose load handler rewrites what it sends, under an image that
// comes late, and the same form under an image that never comes.
const char* const kLateFormPage = R"(<!doctype html><body><form action="/echo" id="f">
  <input type="hidden" name="q" value="parsed"><input type="submit" class="go" value="Go">
  </form><img src="%s"><script>
  addEventListener('load', () => { document.getElementsByName('q')[0].value = 'loaded'; });
  </script></body>)";

std::string LateFormPage(const std::string& image) {
  std::string page = kLateFormPage;
  page.replace(page.find("%s"), 2, image);
  return page;
}

void AddPages(PageServer& pages) {
  pages.Page("/slow-image", "", kSlowImage);
  pages.HeldPage("/held-image");
  pages.Page("/late-form", LateFormPage("/slow-image"));
  pages.Page("/never-loads", LateFormPage("/held-image"));
  // A form that its page's load handler resets, as pages that restore their
  // fields' defaults once every script has come do.
  pages.Page("/resets-on-load", R"(<!doctype html><body><form action="/echo" id="f">
    <input type="text" name="q" value=""><input type="submit" class="go" value="Go">
    </form><img src="/slow-image"><script>
    addEventListener('load', () => { document.getElementById('f').reset(); });
    </script></body>)");
  pages.Page("/heavy", R"(<!doctype html><body><h1 id="title">heavy</h1>
    <img src="/held-image"><a href="/arrived?from=heavy">onward</a></body>)");
  pages.Page("/arrived", [](const httplib::Request& request) {
    return "<!doctype html><h1 id='arrived'>arrived from " + request.get_param_value("from") +
           "</h1>";
  });
  pages.Page("/echo", [](const httplib::Request& request) {
    return "<!doctype html><p id='echo'>q=" + request.get_param_value("q") + "</p>";
  });
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& events, const std::string& event) {
  const auto at = std::find(events.begin(), events.end(), event);
  return at == events.end() ? -1 : at - events.begin();
}

class ChromiumPageLoad : public testing::Test {
 protected:
  void SetUp() override { AddPages(pages_); }
  std::unique_ptr<ChromeSession> Open(std::chrono::milliseconds pageLoadTimeout = 20s) {
    auto settings = test::ChromiumSettings();
    settings.pageLoadStrategy = "eager";
    settings.pageLoadTimeout = pageLoadTimeout;
    return ChromeSession::Open(settings);
  }

  PageServer pages_;
};

TEST_F(ChromiumPageLoad, AFormIsSentOnlyAfterItsPageHasLoadedAndRunItsLoadHandlers) {
  auto session = Open();
  session->Navigate(pages_.Url("/late-form"));
  std::vector<std::string> commands;
  session->client().SetTrace([&](const std::string& line) { commands.push_back(line); });
  session->SendForm(ByClassName("go"));
  session->client().SetTrace(nullptr);
  EXPECT_EQ(session->Text(ByXPath("//p[@id='echo']")), "q=loaded");
  EXPECT_THAT(pages_.QueriesOf("/echo"), testing::ElementsAre("q=loaded&"));
  const auto events = pages_.Events();
  ASSERT_GE(IndexOf(events, "request /echo"), 0) << testing::PrintToString(events);
  EXPECT_LT(IndexOf(events, "answer /slow-image"), IndexOf(events, "request /echo"))
      << testing::PrintToString(events);
  // The wait is the click's own look at the page, not a round of its own.
  const auto click = std::find_if(commands.begin(), commands.end(), [](const std::string& line) {
    return line.find("(Perform Actions)") != std::string::npos;
  });
  ASSERT_NE(click, commands.end()) << testing::PrintToString(commands);
  EXPECT_EQ(std::count_if(commands.begin(), click,
                          [](const std::string& line) {
                            return line.find("(Execute Script)") != std::string::npos;
                          }),
            1)
      << testing::PrintToString(commands);
}

TEST_F(ChromiumPageLoad, AFormIsFilledOnlyOnceItsPageHasLoaded) {
  auto session = Open();
  session->Navigate(pages_.Url("/resets-on-load"));
  session->Fill({TypeEntry(ByName("q"), "typed")});
  // Typed only once the image, the page's last part, had come.
  EXPECT_GE(IndexOf(pages_.Events(), "answer /slow-image"), 0)
      << testing::PrintToString(pages_.Events());
  session->SendForm(ByClassName("go"));
  EXPECT_EQ(session->Text(ByXPath("//p[@id='echo']")), "q=typed");
  EXPECT_THAT(pages_.QueriesOf("/echo"), testing::ElementsAre("q=typed&"));
}

TEST_F(ChromiumPageLoad, APageIsReadAndItsLinkFollowedWhileItsImagesStillLoad) {
  auto session = Open();
  session->Navigate(pages_.Url("/heavy"));
  EXPECT_EQ(session->Text(ByXPath("//h1[@id='title']")), "heavy");
  session->ClickToNewPage(ByLinkText("onward"));
  EXPECT_EQ(session->Text(ByXPath("//h1[@id='arrived']")), "arrived from heavy");
  const auto events = pages_.Events();
  const auto image = IndexOf(events, "request /held-image");
  ASSERT_GE(image, 0) << testing::PrintToString(events);
  EXPECT_GT(IndexOf(events, "request /arrived"), image) << testing::PrintToString(events);
  EXPECT_EQ(IndexOf(events, "answer /held-image"), -1) << testing::PrintToString(events);
}

TEST_F(ChromiumPageLoad, AFormOnAPageThatNeverLoadsIsNotSentAndTheFailureSaysSo) {
  constexpr auto kTimeout = 1500ms;
  auto session = Open(kTimeout);
  session->Navigate(pages_.Url("/never-loads"));
  const auto start = std::chrono::steady_clock::now();
  try {
    session->SendForm(ByClassName("go"));
    ADD_FAILURE() << "the form was sent";
  } catch (const ClickSentError& error) {
    ADD_FAILURE() << "reported as possibly sent: " << error.what();
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Timeout) << error.what();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, kTimeout);
  EXPECT_LT(took, kTimeout + 8s);
  EXPECT_TRUE(session->IsPresent(ByClassName("go")));
  EXPECT_EQ(IndexOf(pages_.Events(), "request /echo"), -1);
  EXPECT_THAT(pages_.QueriesOf("/echo"), testing::IsEmpty());
}

}  // namespace
}  // namespace browser
