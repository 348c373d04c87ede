// Every locator the flows use finds exactly one element on its practice page,
// through the product's own WebDriver client and real Chromium. A page whose
// markup drifted from the page model fails here, under the page's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "browser/ChromeSession.h"
#include "browser/LocatorQuery.h"
#include "browser/WebDriverCommands.h"
#include "practice/Paths.h"
#include "practice/PracticeSite.h"
#include "site/PageModel.h"
#include "support/ChromeForTests.h"

namespace {

namespace loc = tavelune::locators;
using loc::Page;

// How the check reaches a page of the model on the practice site: open `path`
// (logged in unless it is the login page), then click `through`, if any, or
// walk on with `walk`.
struct Route {
  const Page* page;
  std::string path;
  const loc::Element* through = nullptr;
  std::function<void(browser::Session&)> walk = {};
};

// A genbiki of the default state's position, up to its receipt.
void PlaceGenbiki(browser::Session& page) {
  page.Click(loc::kMaxButton);
  page.ClickToNewPage(loc::kGenbikiConfirm);
  page.Type(loc::kTradingPasswordField, practice::DefaultAccount().trading_password);
  page.ClickToNewPage(loc::kDeliverySubmit);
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

class LocatorCheck : public ::testing::TestWithParam<const Page*> {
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
    const auto found = browser_->client().Execute(
        browser::Command::FindElements, {browser_->sessionId(), {}},
        {{"using", query.strategy}, {"value", query.selector}},
        browser::AnswerTimeLimit(browser::Command::FindElements,
                                 {settings_.implicitWait, settings_.pageLoadTimeout}));
    return found.size();
  }

  static std::unique_ptr<practice::Site> site_;
  static browser::SessionSettings settings_;
  static std::unique_ptr<browser::ChromeSession> browser_;
};

std::unique_ptr<practice::Site> LocatorCheck::site_;
browser::SessionSettings LocatorCheck::settings_;
std::unique_ptr<browser::ChromeSession> LocatorCheck::browser_;

TEST_P(LocatorCheck, EveryLocatorOfThePageFindsExactlyOneElement) {
  const Page& page = *GetParam();
  ASSERT_TRUE(browser_) << "Chromium did not start";
  const auto routes = Routes();
  const auto route = std::find_if(routes.begin(), routes.end(),
                                  [&](const Route& known) { return known.page == &page; });
  ASSERT_NE(route, routes.end()) << "no practice page is known for " << page.name;

  // The login page answers its form also to a logged-in browser.
  browser_->Navigate(site_->BaseUrl() + route->path);
  if (route->through) browser_->ClickToNewPage(*route->through);
  if (route->walk) route->walk(*browser_);

  for (const loc::Element* element : page.elements)
    EXPECT_EQ(Matches(*element), 1u) << page.name << ": element " << element->key
                                     << " is not found exactly once by " << element->value;
}

INSTANTIATE_TEST_SUITE_P(PageModel, LocatorCheck, ::testing::ValuesIn(loc::kPages),
                         [](const auto& row) { return std::string(row.param->name); });

}  // namespace
