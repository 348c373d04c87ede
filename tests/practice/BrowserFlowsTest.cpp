// Real Chromium through ChromeDriver walks the engine's page flows on the
// practice site with every locator the flows use, and the ledger shows what
// each flow placed.
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "SiteFixture.h"
#include "WebDriver.h"
#include "practice/ConfirmZone.h"
#include "practice/Ledger.h"
#include "practice/PageBehaviour.h"

namespace practice {
void PrintTo(OrderKind kind, std::ostream* out) { *out << OrderKindName(kind); }
}  // namespace practice

namespace practice_test {
namespace {

using nlohmann::json;
namespace loc = tavelune::locators;

enum class Condition { None, Open, Close };

// One browser for the suite, as starting Chromium takes seconds; each test
// has a site of its own and starts without cookies.
class BrowserFlows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shared_browser = std::make_unique<WebDriver>(); }
  static void TearDownTestSuite() {
    if (!shared_browser->Quit()) ADD_FAILURE() << "a browser process or profile folder was left";
    shared_browser.reset();
  }
  void SetUp() override {
    site.Start();
    browser = shared_browser.get();
    browser->DeleteCookies();
  }

  void Login(const std::string& password = kLoginPassword) {
    browser->Navigate(site.BaseUrl() + "/Login/0/login/ipan_web/hyoji/");
    browser->Type(At(loc::kBranchField), kBranch);
    browser->Type(At(loc::kAccountField), kAccount);
    browser->Type(At(loc::kPasswordField), password);
    browser->ClickToNewPage(At(loc::kLoginSubmitClass));
  }

  void Lookup(const std::string& code) {
    browser->Type(At(loc::kSearchInput), code);
    browser->Click(At(loc::kSearchButton));
    browser->Click(At(loc::kSearchResultLink));
    browser->Element(At(loc::kInventorySpan));  // the stock page has loaded
  }

  void ClickCondition(Condition condition) {
    if (condition == Condition::Open) browser->Click(At(loc::kConditionAtOpen));
    if (condition == Condition::Close) browser->Click(At(loc::kConditionAtClose));
  }

  void Sell(const std::string& code, const std::string& count, Condition condition,
            bool general_account, const std::string& trading_password = kTradingPassword) {
    ConfirmSell(code, count, condition, general_account, trading_password);
    browser->Click(At(loc::kOrderSubmit));
  }

  // Up to the confirmation page, its trading password typed in.
  void ConfirmSell(const std::string& code, const std::string& count, Condition condition,
                   bool general_account, const std::string& trading_password = kTradingPassword) {
    browser->Click(At(loc::kOrderMenuLink));
    browser->Click(At(loc::kNewSellLink));
    browser->Type(At(loc::kSellStockCode), code);
    browser->Click(At(loc::kSellGeneralMargin));
    browser->Type(At(loc::kQuantityField), count);
    if (condition == Condition::None) browser->Click(At(loc::kMarketOrder));
    ClickCondition(condition);
    browser->Click(At(loc::kValidityPeriod));
    if (general_account) browser->Click(At(loc::kGeneralAccount));
    browser->Click(At(loc::kConfirmOrderButton));
    browser->Type(At(loc::kTradingPasswordField), trading_password);
  }

  void Buy(const std::string& code, const std::string& count, Condition condition,
           bool general_account) {
    browser->Click(At(loc::kOrderMenuLink));
    browser->Click(At(loc::kNewBuyLink));
    browser->Type(At(loc::kBuyStockCodeField), code);
    browser->Click(At(loc::kBuyRepaymentTerm));
    browser->Type(At(loc::kQuantityField), count);
    browser->Click(At(loc::kMarketOrder));
    ClickCondition(condition);
    browser->Click(At(loc::kValidityPeriod));
    if (general_account) browser->Click(At(loc::kGeneralAccount));
    browser->Click(At(loc::kConfirmOrderButton));
    browser->Type(At(loc::kTradingPasswordField), kTradingPassword);
    browser->Click(At(loc::kOrderSubmit));
  }

  void Deliver(practice::OrderKind kind) {
    const bool genbiki = kind == practice::OrderKind::Genbiki;
    browser->Click(At(genbiki ? loc::kGenbikiPositionStep : loc::kGenwatashiPositionStep));
    browser->Click(At(loc::kMaxButton));
    browser->Click(At(genbiki ? loc::kGenbikiConfirm : loc::kGenwatashiConfirm));
    browser->Type(At(loc::kTradingPasswordField), kTradingPassword);
    browser->Click(At(loc::kDeliverySubmit));
  }

  // The page after a submit: a receipt, without the password field or either submit.
  void ExpectReceipt() {
    EXPECT_NO_THROW(browser->Element({Using::Css, "#orderNo"}))
        << "refused: "
        << (browser->Present({Using::Css, ".error"}) ? browser->Text({Using::Css, ".error"}) : "")
        << " ledger: " << site.Ledger().dump();
    EXPECT_FALSE(browser->Present(At(loc::kTradingPasswordField)));
    EXPECT_FALSE(browser->Present(At(loc::kOrderSubmit)));
    EXPECT_FALSE(browser->Present(At(loc::kDeliverySubmit)));
  }

  static inline std::unique_ptr<WebDriver> shared_browser;
  practice::Site site;
  WebDriver* browser = nullptr;
};

TEST_F(BrowserFlows, LoginReachesATopPageWithTheHeaderSearchAndTheOrderMenu) {
  Login();
  EXPECT_NO_THROW(browser->Element(At(loc::kSearchInput)));
  EXPECT_EQ(browser->CurrentPath(), "/Top/");
  EXPECT_TRUE(browser->Present(At(loc::kSearchButton)));
  EXPECT_TRUE(browser->Present(At(loc::kOrderMenuLink)));
  EXPECT_FALSE(browser->Present(At(loc::kBranchField)));

  std::vector<std::string> requests;
  for (const json& request : site.Requests())
    requests.push_back(request.at("method").get<std::string>() + " " +
                       request.at("path").get<std::string>());
  EXPECT_EQ(requests,
            (std::vector<std::string>{"GET /Login/0/login/ipan_web/hyoji/",
                                      "POST /Login/0/login/ipan_web/exec/", "GET /Top/"}));
}

TEST_F(BrowserFlows, WrongLoginPasswordAnswersTheLoginFormWithAnError) {
  Login("practice-wrong");
  EXPECT_TRUE(browser->Present(At(loc::kBranchField)));
  EXPECT_TRUE(Contains(browser->Text({Using::Css, ".error"}), "正しくありません"));
  EXPECT_FALSE(browser->Present(At(loc::kOrderMenuLink)));
}

TEST_F(BrowserFlows, PageAskedForWithoutLoginAnswersTheLoginForm) {
  browser->Navigate(site.BaseUrl() + "/Order/");
  EXPECT_TRUE(browser->Present(At(loc::kBranchField)));
  EXPECT_FALSE(browser->Present(At(loc::kNewSellLink)));
}

TEST_F(BrowserFlows, LookupShowsTheInventoryAndOnlyThePositionsHeld) {
  Login();
  Lookup("1001");
  EXPECT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 1,200株");
  EXPECT_TRUE(browser->Present(At(loc::kGenbikiPositionStep)));
  EXPECT_TRUE(browser->Present(At(loc::kGenwatashiPositionStep)));

  Lookup("1002");
  EXPECT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 300株");
  EXPECT_TRUE(browser->Present(At(loc::kGenbikiPositionStep)));
  EXPECT_FALSE(browser->Present(At(loc::kGenwatashiPositionStep)));

  Lookup("1003");
  EXPECT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 0株");
  EXPECT_FALSE(browser->Present(At(loc::kGenbikiPositionStep)));

  browser->Type(At(loc::kSearchInput), "9999");
  browser->ClickToNewPage(At(loc::kSearchButton));
  EXPECT_FALSE(browser->Present(At(loc::kSearchResultLink)));
}

TEST_F(BrowserFlows, LabelTextSelectsItsChoiceAndConditionsShareOneGroupWithMarket) {
  Login();
  browser->Click(At(loc::kOrderMenuLink));
  browser->Click(At(loc::kNewBuyLink));
  const auto input_of = [](const loc::Element& span) {
    std::string xpath = span.value;
    return ByXPath(xpath.replace(xpath.size() - 4, 4, "input"));
  };
  EXPECT_FALSE(browser->Selected(browser->Element(input_of(loc::kMarketOrder))));
  browser->Click(At(loc::kMarketOrder));
  EXPECT_TRUE(browser->Selected(browser->Element(input_of(loc::kMarketOrder))));
  browser->Click(At(loc::kConditionAtOpen));
  EXPECT_TRUE(browser->Selected(browser->Element(input_of(loc::kConditionAtOpen))));
  EXPECT_FALSE(browser->Selected(browser->Element(input_of(loc::kMarketOrder))));

  EXPECT_FALSE(browser->Selected(browser->Element(input_of(loc::kValidityPeriod))));
  EXPECT_FALSE(browser->Selected(browser->Element(input_of(loc::kGeneralAccount))));
  browser->Click(At(loc::kGeneralAccount));
  EXPECT_TRUE(browser->Selected(browser->Element(input_of(loc::kGeneralAccount))));
}

struct CrossCase {
  const char* name;
  Condition condition;
  bool general_account;
  const char* condition_booked;
  const char* account_booked;
};

void PrintTo(const CrossCase& cross, std::ostream* out) { *out << cross.name; }

class CrossOrderFlow : public BrowserFlows, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossOrderFlow, SellThenBuyAreBookedWithTheFlowsChoices) {
  const CrossCase& cross = GetParam();
  Login();
  Lookup("1001");
  ASSERT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 1,200株");

  Sell("1001", "100", cross.condition, cross.general_account);
  ExpectReceipt();
  Buy("1001", "100", cross.condition, cross.general_account);
  ExpectReceipt();

  const json ledger = site.Ledger();
  ASSERT_EQ(ledger.size(), 2u);
  EXPECT_EQ(ledger[0].at("kind"), "sell");
  EXPECT_EQ(ledger[0].at("margin_type"), "general");
  EXPECT_EQ(ledger[1].at("kind"), "buy");
  EXPECT_EQ(ledger[1].at("margin_type"), "standard");
  EXPECT_EQ(ledger[1].at("repayment_term"), "6months");
  for (const json& entry : ledger) {
    EXPECT_EQ(entry.at("stock"), "1001");
    EXPECT_EQ(entry.at("quantity"), 100);
    EXPECT_EQ(entry.at("condition"), cross.condition_booked);
    EXPECT_EQ(entry.at("validity"), "today");
    EXPECT_EQ(entry.at("account"), cross.account_booked);
  }

  Lookup("1001");
  EXPECT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 1,100株");
}

INSTANTIATE_TEST_SUITE_P(Flows, CrossOrderFlow,
                         ::testing::Values(CrossCase{"at_the_open_general_account", Condition::Open,
                                                     true, "open", "general"},
                                           CrossCase{"at_the_close_default_account",
                                                     Condition::Close, false, "close", "default"},
                                           CrossCase{"at_market_default_account", Condition::None,
                                                     false, "none", "default"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Heavy pages add their resources after the page's own elements, so the
// flows' absolute XPaths hold there too.
TEST_F(BrowserFlows, HeavyPagesKeepEveryLocatorOfTheCrossOrder) {
  json state = practice::DefaultState();
  state["page_weight"] = "heavy";
  site.SetState(state);
  Login();
  Lookup("1001");
  EXPECT_EQ(browser->Text(At(loc::kInventorySpan)), "一般信用売建可能数量: 1,200株");
  Sell("1001", "100", Condition::Open, true);
  ExpectReceipt();
  Buy("1001", "100", Condition::Open, true);
  ExpectReceipt();

  const json ledger = site.Ledger();
  ASSERT_EQ(ledger.size(), 2u);
  EXPECT_EQ(ledger[0].at("kind"), "sell");
  EXPECT_EQ(ledger[1].at("kind"), "buy");
  for (const json& entry : ledger) {
    EXPECT_EQ(entry.at("condition"), "open");
    EXPECT_EQ(entry.at("account"), "general");
  }
}

// With both form rules on, the flows' own walk in one window goes through;
// a form whose page is no longer the session's last is refused with a page
// of the site that still has its header.
TEST_F(BrowserFlows, FormRulesTakeTheFlowsWalkAndRefuseAFormFromAnOlderPage) {
  json state = practice::DefaultState();
  state["single_window_transitions"] = true;
  state["entry_form_expiry_s"] = 600;
  site.SetState(state);
  Login();
  Lookup("1001");
  Sell("1001", "100", Condition::Open, true);
  ExpectReceipt();
  Buy("1001", "100", Condition::Open, true);
  ExpectReceipt();
  ASSERT_EQ(site.Ledger().size(), 2u);

  browser->Click(At(loc::kOrderMenuLink));
  browser->Click(At(loc::kNewSellLink));
  // Another window of the session asks for a page meanwhile.
  EXPECT_EQ(browser->Execute("return fetch('/Top/').then(function(r){return r.status;});"), 200);
  browser->ClickToNewPage(At(loc::kConfirmOrderButton));
  EXPECT_TRUE(Contains(browser->Text({Using::Css, ".error"}), "画面遷移が不正です"));
  EXPECT_TRUE(browser->Present(At(loc::kSearchInput)));
  EXPECT_FALSE(browser->Present(At(loc::kTradingPasswordField)));
  EXPECT_EQ(site.Ledger().size(), 2u);
}

// What the page just loaded took over the wire for each of its assets (0 for
// one the browser had in its cache), by path.
std::map<std::string, long long> AssetTransfers(WebDriver& browser) {
  const json entries = browser.Execute(
      "return performance.getEntriesByType('resource').map(function(e){"
      "return [new URL(e.name).pathname, e.transferSize];});");
  std::map<std::string, long long> transfers;
  for (const json& entry : entries)
    if (entry[0].get<std::string>().rfind("/assets/", 0) == 0)
      transfers[entry[0].get<std::string>()] = entry[1].get<long long>();
  return transfers;
}

// After the first page a real site's shared assets come from the browser's
// cache; the banner and the beacon never do, and heavy_uncached pages take
// everything afresh.
TEST_F(BrowserFlows, HeavyPagesTakeSharedAssetsFromTheCacheAndUncachedPagesDoNot) {
  for (const char* weight : {"heavy", "heavy_uncached"}) {
    site.Stop();
    site.Start();  // a new origin: nothing of it in the cache yet
    json state = practice::DefaultState();
    state["page_weight"] = weight;
    site.SetState(state);
    // The login page twice over, under its two paths: one page's own assets
    // are not the other's.
    browser->Navigate(site.BaseUrl() + loc::kLoginPath);
    browser->Navigate(site.BaseUrl() + "/");
    const auto transfers = AssetTransfers(*browser);
    ASSERT_FALSE(transfers.empty()) << weight;
    for (const auto& [path, bytes] : transfers) {
      const bool cached = std::string(weight) == "heavy" && path.rfind("/assets/live/", 0) != 0 &&
                          path.rfind("/assets/page/", 0) != 0;
      if (cached)
        EXPECT_EQ(bytes, 0) << weight << " " << path;
      else
        EXPECT_GT(bytes, 0) << weight << " " << path;
    }
  }
}

class DeliveryFlow : public BrowserFlows,
                     public ::testing::WithParamInterface<practice::OrderKind> {};

TEST_P(DeliveryFlow, TakesTheWholePositionAndRemovesIt) {
  const bool genbiki = GetParam() == practice::OrderKind::Genbiki;
  Login();
  Lookup("1001");
  Deliver(GetParam());
  ExpectReceipt();

  const json ledger = site.Ledger();
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0].at("kind"), practice::OrderKindName(GetParam()));
  EXPECT_EQ(ledger[0].at("stock"), "1001");
  EXPECT_EQ(ledger[0].at("quantity"), 100);

  Lookup("1001");
  EXPECT_FALSE(
      browser->Present(At(genbiki ? loc::kGenbikiPositionStep : loc::kGenwatashiPositionStep)));
  EXPECT_TRUE(
      browser->Present(At(genbiki ? loc::kGenwatashiPositionStep : loc::kGenbikiPositionStep)));
}

INSTANTIATE_TEST_SUITE_P(Flows, DeliveryFlow,
                         ::testing::Values(practice::OrderKind::Genbiki,
                                           practice::OrderKind::Genwatashi),
                         [](const auto& row) {
                           return std::string(practice::OrderKindName(row.param));
                         });

// The guard holds the click back: the clicked submit has left the document
// once the click is handled, the order goes in one post no sooner than the
// guard's delay after the click, and its receipt follows. Both times are
// taken in the browser, so that the driver's own latency does not count.
TEST_F(BrowserFlows, SubmitGuardDetachesTheClickedSubmitAndPostsOnceAfterItsDelay) {
  json state = practice::DefaultState();
  state["submit_guard"] = true;
  site.SetState(state);
  Login();
  ConfirmSell("1001", "100", Condition::Open, true);
  site.ClearRecords();
  // The tab's session storage outlives the page, so the receipt can still read it.
  browser->Execute(
      "document.addEventListener('click',function(e){"
      "sessionStorage.setItem('clickAt',String(Date.now()));"
      "setTimeout(function(){sessionStorage.setItem('detached',String(!e.target.isConnected));},"
      "0);},true);");

  browser->ClickToNewPage(At(loc::kOrderSubmit));
  ExpectReceipt();

  const json seen = browser->Execute(
      "return {clickAt: Number(sessionStorage.getItem('clickAt')),"
      " detached: sessionStorage.getItem('detached'), postedAt: performance.timeOrigin};");
  EXPECT_EQ(seen.at("detached"), "true") << seen.dump();
  // A click the guard let through would post within a few milliseconds; a
  // timer may fire a millisecond or so before its time.
  EXPECT_GE(seen.at("postedAt").get<double>() - seen.at("clickAt").get<double>(),
            practice::kSubmitGuardDelayMs - 5)
      << seen.dump();
  std::size_t submits = 0;
  for (const json& request : site.Requests())
    if (request.at("path") == "/Order/sell/submit/") ++submits;
  EXPECT_EQ(submits, 1u) << site.Requests().dump();
  EXPECT_EQ(site.Ledger().size(), 1u);
}

TEST_F(BrowserFlows, WrongTradingPasswordAnswersTheConfirmationAgain) {
  Login();
  Lookup("1001");
  Sell("1001", "100", Condition::Open, false, "practice-wrong");

  EXPECT_TRUE(Contains(browser->Text({Using::Css, ".error"}), "取引パスワードが正しくありません"));
  EXPECT_TRUE(browser->Present(At(loc::kOrderSubmit)));
  EXPECT_EQ(site.Ledger(), json::array());

  browser->Type(At(loc::kTradingPasswordField), kTradingPassword);
  browser->Click(At(loc::kOrderSubmit));
  ExpectReceipt();
  EXPECT_EQ(site.Ledger().size(), 1u);
}

TEST_F(BrowserFlows, SellThatForgetsTheValidityIsRefused) {
  Login();
  browser->Click(At(loc::kOrderMenuLink));
  browser->Click(At(loc::kNewSellLink));
  browser->Type(At(loc::kSellStockCode), "1001");
  browser->Click(At(loc::kSellGeneralMargin));
  browser->Type(At(loc::kQuantityField), "100");
  browser->Click(At(loc::kConditionAtOpen));
  browser->Click(At(loc::kConfirmOrderButton));
  browser->Type(At(loc::kTradingPasswordField), kTradingPassword);
  browser->Click(At(loc::kOrderSubmit));

  EXPECT_TRUE(Contains(browser->Text({Using::Css, ".error"}), "期間を選択してください"));
  EXPECT_EQ(site.Ledger(), json::array());
}

// Rough pages in Chromium: each addition does what it is there for. The
// login goes in on calm pages; the state then turns rough and the session
// stays.
class RoughPages : public BrowserFlows {
 protected:
  void SetUp() override {
    BrowserFlows::SetUp();
    Login();
    json state = practice::DefaultState();
    state["page_behaviour"] = "rough";
    site.SetState(state);
  }

  // Polls `script` until it answers true, for at most `limit`.
  bool Becomes(const std::string& script, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (browser->Execute(script) != true) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Whether the element at the centre of the page model's `element` is
  // inside the element with id `cover`.
  std::string CoveredBy(const loc::Element& element, const char* cover) {
    return "var e=document.evaluate(\"" + std::string(element.value) +
           "\",document,null,9,null).singleNodeValue;var r=e.getBoundingClientRect();"
           "var top=document.elementFromPoint(r.left+r.width/2,r.top+r.height/2);"
           "return !!top&&!!top.closest('#" +
           cover + "');";
  }
};

TEST_F(RoughPages, TheBannerMovesTheHeaderWithinAFewBeats) {
  browser->Navigate(site.BaseUrl() + "/Top/");
  const std::string top = "return document.evaluate(\"" + std::string(loc::kSearchInput.value) +
                          "\",document,null,9,null).singleNodeValue.getBoundingClientRect().top;";
  const double first = browser->Execute(top).get<double>();
  // Two beats of the banner, and time to spare on a busy machine.
  EXPECT_TRUE(Becomes("return Math.abs((function(){" + top + "})()-" + std::to_string(first) +
                          ")>=" + std::to_string(practice::kBannerTallPx - 10) + ";",
                      std::chrono::milliseconds(3 * practice::kBannerPeriodMs)));
}

TEST_F(RoughPages, TheSuggestListCoversTheSearchButtonForAWhileAndTheNoticeTheBottom) {
  browser->Navigate(site.BaseUrl() + "/Top/");
  EXPECT_EQ(browser->Execute("var top=document.elementFromPoint(innerWidth/2,innerHeight-10);"
                             "return !!top&&!!top.closest('#" +
                             std::string(practice::kRoughNoticeId) + "');"),
            true);
  EXPECT_EQ(browser->Execute(CoveredBy(loc::kSearchButton, practice::kRoughSuggestId)), false);
  // Looked at by the page right after each keystroke: the list is open for
  // a while only, and a busy machine may take that long to ask.
  browser->Execute(
      "document.addEventListener('input',function(){setTimeout(function(){"
      "window.__covered=(function(){" +
      CoveredBy(loc::kSearchButton, practice::kRoughSuggestId) + "})();},0);});");
  browser->Type(At(loc::kSearchInput), "1001");
  EXPECT_EQ(browser->Execute("return window.__covered;"), true);
  EXPECT_TRUE(Becomes(
      "return !(function(){" + CoveredBy(loc::kSearchButton, practice::kRoughSuggestId) + "})();",
      std::chrono::milliseconds(3 * practice::kSuggestOpenMs)));
}

TEST_F(RoughPages, ImageLinksAndTheSearchButtonRollOverAndBack) {
  browser->Navigate(site.BaseUrl() + "/Top/");
  const json seen = browser->Execute(
      "function over(e,kind){e.dispatchEvent(new MouseEvent(kind,{bubbles:true}));}"
      "var img=document.evaluate(\"" +
      std::string(loc::kOrderMenuLink.value) +
      "\",document,null,9,null).singleNodeValue;var out=img.src;over(img,'mouseover');"
      "var lit=img.src;over(img,'mouseout');"
      "var button=document.evaluate(\"" +
      std::string(loc::kSearchButton.value) +
      "\",document,null,9,null).singleNodeValue;over(button,'mouseover');"
      "var buttonLit=button.style.backgroundImage;over(button,'mouseout');"
      "return {swapped: lit!==out, back: img.src===out, buttonLit: buttonLit!=='',"
      " buttonBack: button.style.backgroundImage===''};");
  EXPECT_EQ(seen,
            json({{"swapped", true}, {"back", true}, {"buttonLit", true}, {"buttonBack", true}}))
      << seen.dump();
}

TEST_F(RoughPages, TheLateFontLoadsAndSetsTheLines) {
  browser->Navigate(site.BaseUrl() + "/Top/");
  ASSERT_TRUE(
      Becomes("var s='';document.fonts.forEach(function(f){"
              "if(f.family.indexOf('PracticeLate')>=0)s=f.status;});return s==='loaded';",
              std::chrono::milliseconds(10 * practice::kLateFontDelayMs)));
  // A line in the late font is taller than one in the fallback alone.
  const json heights = browser->Execute(
      "function line(family){var s=document.createElement('span');s.textContent='a b';"
      "if(family)s.style.fontFamily=family;s.style.display='inline-block';"
      "document.body.appendChild(s);var h=s.getBoundingClientRect().height;s.remove();return h;}"
      "return [line(''), line('sans-serif')];");
  EXPECT_GT(heights[0].get<double>(), heights[1].get<double>() + 2) << heights.dump();
}

// The page writes the count with separators once the field is left; the
// order goes in, and is booked, as that number.
TEST_F(RoughPages, TheCountWrittenWithSeparatorsIsBookedAsItsNumber) {
  browser->Navigate(site.BaseUrl() + "/Order/sell/");
  browser->Type(At(loc::kQuantityField), "1000");
  const std::string count_field =
      "document.getElementsByName('" + std::string(field::kQuantity) + "')[0]";
  EXPECT_EQ(browser->Execute(count_field + ".blur();return " + count_field + ".value;"), "1,000");
  // Clicks through the banner and the notice are the flows' business: the
  // choices go in by script here.
  browser->Execute("var f=" + count_field +
                   ".form;function pick(n,v){f.querySelector('input[name='+n+'][value='+v+']')"
                   ".checked=true;}f.elements['" +
                   std::string(field::kStock) +
                   "'].value='1001';pick('sasinari','open');pick('kikan','today');"
                   "pick('kozaKbn','general');pick('shinyoKbn','general');"
                   "f.requestSubmit(f.elements['" +
                   std::string(loc::kConfirmOrderButton.value) + "']);");
  browser->Type(At(loc::kTradingPasswordField), kTradingPassword);
  EXPECT_TRUE(
      Contains(browser->Execute("return document.body.innerText;").get<std::string>(), "1,000株"));
  browser->Execute("var s=document.getElementById('" + std::string(loc::kOrderSubmit.key) +
                   "');s.form.requestSubmit(s);");
  ExpectReceipt();
  const json ledger = site.Ledger();
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0].at("quantity"), 1000);
}

}  // namespace
}  // namespace practice_test
