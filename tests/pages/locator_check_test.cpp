// Every locator the flows use finds exactly one element on its practice page,
// through the product's own WebDriver client and real Chromium, on calm pages
// and on rough ones (banner, notice, suggest list and the rest added). A page
// whose markup drifted from the page model fails here, under the page's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "browser/ChromeSession.h"
#include "browser/LocatorQuery.h"
#include "browser/WebDriverCommands.h"
#include "practice/PageBehaviour.h"
#include "practice/Paths.h"
#include "practice/PracticeSite.h"
#include "site/PageModel.h"
#include "support/ChromeForTests.h"

namespace {

namespace loc = tavelune::locators;
using loc::Page;

// Goes on from the current page through a submit, to the page it leads to.
using Press = std::function<void(const loc::Element&)>;

// How the check reaches a page of the model on the practice site: open `path`
// (logged in unless it is the login page), then press `through`, if any, or
// walk on with `walk`.
struct Route {
  const Page* page;
  std::string path;
  const loc::Element* through = nullptr;
  std::function<void(browser::Session&, const Press&)> walk = {};
};

// A genbiki of the default state's position, up to its receipt.
void PlaceGenbiki(browser::Session& page, const Press& press) {
  page.Click(loc::kMaxButton);
  press(loc::kGenbikiConfirm);
  page.Type(loc::kTradingPasswordField, practice::DefaultAccount().trading_password);
  press(loc::kDeliverySubmit);
}

std::vector<Route> Routes() {
  namespace path = practice::path;
  using practice::DeliveryKind;
  using practice::MarginSide;
  const std::string stock = "1001";  // the default state holds both positions of it
  return {
      {&loc::kLoginPage, path::kLoginPage},
      {&loc::kHeader, path::kTop},
      {&loc::kSearchResultPage, std::string(path::kSearch) + "?searchWord=" + stock},
      {&loc::kStockPage, path::Stock(stock)},
      {&loc::kOrderMenuPage, path::kOrderMenu},
      {&loc::kSellEntryPage, path::MarginEntry(MarginSide::Sell)},
      {&loc::kBuyEntryPage, path::MarginEntry(MarginSide::Buy)},
      {&loc::kOrderConfirmationPage, path::MarginEntry(MarginSide::Sell),
       &loc::kConfirmOrderButton},
      {&loc::kGenbikiEntryPage, path::DeliveryEntry(DeliveryKind::Genbiki, stock)},
      {&loc::kGenwatashiEntryPage, path::DeliveryEntry(DeliveryKind::Genwatashi, stock)},
      {&loc::kDeliveryConfirmationPage, path::DeliveryEntry(DeliveryKind::Genbiki, stock),
       &loc::kGenbikiConfirm},
      {&loc::kReceiptPage, path::DeliveryEntry(DeliveryKind::Genbiki, stock), nullptr,
       PlaceGenbiki},
  };
}

class LocatorCheck
    : public ::testing::TestWithParam<std::tuple<const Page*, practice::PageBehaviour>> {
 protected:
  static void SetUpTestSuite() {
    site_ = std::make_unique<practice::Site>();
    site_->Start();
    settings_ = testing_support::ChromeTestSettings();
    browser_ = browser::ChromeSession::Open(settings_);
    const practice::PracticeAccount account = practice::DefaultAccount();
    browser_->Navigate(site_->BaseUrl() + loc::kLoginPath);
    browser_->Type(loc::kBranchField, account.branch);
    browser_->Type(loc::kAccountField, account.account);
    browser_->Type(loc::kPasswordField, account.login_password);
    browser_->Click(loc::kLoginSubmitClass);
    browser_->Text(loc::kSearchInput);  // a logged-in page
  }
  static void TearDownTestSuite() {
    if (browser_) browser_->Close();
    browser_.reset();
    site_.reset();
  }

  // How many elements of the current page the locator finds, as the flows would look.
  static std::size_t Matches(const loc::Element& element) {
    const browser::LocatorQuery query = browser::ToLocatorQuery(element);
    return Command(browser::Command::FindElements,
                   {{"using", query.strategy}, {"value", query.selector}})
        .size();
  }

  static nlohmann::json Command(browser::Command command, const nlohmann::json& parameters) {
    return browser_->client().Execute(
        command, {browser_->sessionId(), {}}, parameters,
        browser::AnswerTimeLimit(command, {settings_.implicitWait, settings_.pageLoadTimeout}));
  }

  static nlohmann::json Script(const char* script, nlohmann::json args = nlohmann::json::array()) {
    return Command(browser::Command::ExecuteScript, {{"script", script}, {"args", args}});
  }

  // On rough pages the notice over the bottom of the window takes a click
  // meant for a button near the end of a long form, and the banner moves
  // every button: whether the flows' clicks get through is for their own
  // tests. The check is about the locators, so there the route posts the
  // element's form by script, the element as its submitter, and waits for
  // the page that answers.
  static void Submit(const loc::Element& element) {
    const browser::LocatorQuery query = browser::ToLocatorQuery(element);
    const nlohmann::json found = Command(browser::Command::FindElement,
                                         {{"using", query.strategy}, {"value", query.selector}});
    Script(
        "window.__beforeSubmit = true;"
        "arguments[0].form.requestSubmit(arguments[0]);",
        nlohmann::json::array({found}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Script("return !window.__beforeSubmit && document.readyState === 'complete';") != true) {
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("no page answered the submit");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  static std::unique_ptr<practice::Site> site_;
  static browser::SessionSettings settings_;
  static std::unique_ptr<browser::ChromeSession> browser_;
};

std::unique_ptr<practice::Site> LocatorCheck::site_;
browser::SessionSettings LocatorCheck::settings_;
std::unique_ptr<browser::ChromeSession> LocatorCheck::browser_;

TEST_P(LocatorCheck, EveryLocatorOfThePageFindsExactlyOneElement) {
  const Page& page = *std::get<0>(GetParam());
  ASSERT_TRUE(browser_) << "Chromium did not start";
  // A fresh default state each time, so that the receipt's genbiki finds its
  // position again; the login stays.
  nlohmann::json state = practice::DefaultState();
  state["page_behaviour"] = practice::PageBehaviourName(std::get<1>(GetParam()));
  site_->SetState(state);
  const auto routes = Routes();
  const auto route = std::find_if(routes.begin(), routes.end(),
                                  [&](const Route& known) { return known.page == &page; });
  ASSERT_NE(route, routes.end()) << "no practice page is known for " << page.name;

  // The login page answers its form also to a logged-in browser.
  const Press press = [&](const loc::Element& element) {
    if (std::get<1>(GetParam()) == practice::PageBehaviour::Rough)
      Submit(element);
    else
      browser_->ClickToNewPage(element);
  };
  browser_->Navigate(site_->BaseUrl() + route->path);
  if (route->through) press(*route->through);
  if (route->walk) route->walk(*browser_, press);
  // The rough pages are what this row checks, not calm ones by mistake.
  const bool rough = std::get<1>(GetParam()) == practice::PageBehaviour::Rough;
  EXPECT_EQ(Script("return !!document.getElementById(arguments[0]);",
                   nlohmann::json::array({practice::kRoughBannerId})),
            rough);

  for (const loc::Element* element : page.elements)
    EXPECT_EQ(Matches(*element), 1u) << page.name << ": element " << element->key
                                     << " is not found exactly once by " << element->value;
}

INSTANTIATE_TEST_SUITE_P(PageModel, LocatorCheck,
                         ::testing::Combine(::testing::ValuesIn(loc::kPages),
                                            ::testing::Values(practice::PageBehaviour::Calm,
                                                              practice::PageBehaviour::Rough)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param)->name) + "_" +
                                  practice::PageBehaviourName(std::get<1>(row.param));
                         });

}  // namespace
