#include "engine/start/StartAhead.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/orders/OrderEntries.h"
#include "engine/pages/PageLoadLimit.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/PageSteps.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/time/LookUntil.h"
#include "site/PageModel.h"

namespace tavelune {

namespace {

namespace loc = locators;

constexpr const char* kWalkedLine = "開始時間前に注文までの画面を一度開きました";
constexpr const char* kWalkedToStockLine = "開始時間前に銘柄の画面を一度開きました";
constexpr const char* kWalkFailedLine =
    "開始時間前に注文までの画面を開けませんでした。開始時間には通常の手順で進めます";
constexpr const char* kPreparedLine =
    "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました";
constexpr const char* kPrepareFailedLine =
    "注文画面を前もって準備できなかったため、開始時間には通常の手順で注文します";

// A page of the site that does not show the element yet may still be on its
// way: it is looked at again for this long before the walk gives it up.
constexpr std::chrono::milliseconds kPageLookBound{3000};
constexpr std::chrono::milliseconds kPageLookPace{100};

// The walk stops here; nothing of it is needed by the start.
struct WalkStopped : std::runtime_error {
  explicit WalkStopped(StepPage seen)
      : std::runtime_error("the walk ahead of the start stopped"), page(seen) {}
  StepPage page;
};

StepPage AwaitPage(const loc::Element& expected) {
  // One look more once the bound has passed, for a page that came just then.
  return LookUntil(EngineClock().Now() + kPageLookBound + kPageLookPace, kPageLookPace,
                   [&]() -> std::optional<StepPage> {
                     const StepPage page = LookAtStepPage(expected);
                     if (page == StepPage::SiteFrame) return std::nullopt;
                     return page;
                   })
      .value_or(StepPage::SiteFrame);
}

std::string UrlNow(browser::Session& page) {
  return LookAgainOnHiccups([&] { return page.CurrentUrl(); });
}

// A page that hangs must not hold the walk past its deadline: no page load
// of it may take longer than the time left.
class Walk {
 public:
  explicit Walk(LocalTime deadline) : limit_(deadline) {}

  // One step that places nothing, then its page: it must show `expected`.
  void Step(const std::function<void()>& step, const loc::Element& expected) const {
    if (!limit_.Apply()) throw std::runtime_error("the walk ahead of the start ran out of time");
    step();
    const StepPage page = AwaitPage(expected);
    if (page != StepPage::Expected) throw WalkStopped(page);
  }

 private:
  PageLoadLimit limit_;
};

// Where the walk found the start path's pages.
struct WalkedPages {
  std::string stockUrl;
  std::string sellUrl;
  std::string buyUrl;
};

// A new window of the session with the entry form at `url`, filled; its handle.
std::string OpenFilledForm(browser::Session& page, const Walk& walk, const std::string& url,
                           const loc::Element& firstField,
                           const std::vector<browser::FormEntry>& entries,
                           std::vector<std::string>& opened) {
  const std::string handle = page.NewWindow();
  opened.push_back(handle);
  page.SwitchToWindow(handle);
  walk.Step([&] { page.Navigate(url); }, firstField);
  // Every entry there in one look: one missing must not hold the implicit
  // wait while the start comes near.
  std::vector<browser::Locator> fields;
  for (const auto& entry : entries) fields.push_back(entry.locator);
  for (const bool present : LookAgainOnHiccups([&] { return page.ArePresent(fields); }))
    if (!present) throw WalkStopped(StepPage::SiteFrame);
  page.Fill(entries);
  // Still the entry form, unposted: its confirm button, no trading password.
  const auto shows = LookAgainOnHiccups([&] {
    return page.ArePresent({loc::kConfirmOrderButton, loc::kTradingPasswordField});
  });
  if (shows.size() != 2 || !shows[0] || shows[1] || UrlNow(page) != url)
    throw WalkStopped(StepPage::SiteFrame);
  return handle;
}

// Closes the windows the preparation opened and returns to `home`.
void CloseWindows(browser::Session& page, const std::vector<std::string>& opened,
                  const std::string& home) noexcept {
  for (const auto& handle : opened) {
    try {
      page.SwitchToWindow(handle);
      page.CloseWindow();
    } catch (...) {
      // A window that will not close is never used: the job forgets it.
    }
  }
  try {
    page.SwitchToWindow(home);
  } catch (...) {
    // The session check before the start asks whether this session still works.
  }
}

void PrepareForms(const Param& param, const Walk& walk, const WalkedPages& pages) {
  auto& page = Driver();
  const auto stockCode = ParamText(param, KEY_STOCKCODE);
  const auto stockNum = ParamText(param, KEY_STOCKNUM);
  PreparedOrder prepared{stockCode, stockNum, "", pages.stockUrl, "", ""};
  std::vector<std::string> opened;
  try {
    prepared.stockWindow = LookAgainOnHiccups([&] { return page.WindowHandle(); });
    prepared.sellWindow = OpenFilledForm(page, walk, pages.sellUrl, loc::kSellStockCode,
                                         SellEntries(param, stockCode, stockNum), opened);
    prepared.buyWindow = OpenFilledForm(page, walk, pages.buyUrl, loc::kBuyStockCodeField,
                                        BuyEntries(param, stockCode, stockNum), opened);
    page.SwitchToWindow(prepared.stockWindow);
  } catch (...) {
    Smbc_WriteLog(kPrepareFailedLine);
    if (!prepared.stockWindow.empty()) CloseWindows(page, opened, prepared.stockWindow);
    return;
  }
  CurrentSiteSession()->headStart.prepared = std::move(prepared);
  Smbc_WriteLog(kPreparedLine);
}

// The walk proper, from the page the login left. False when it stopped
// where the start must not stand.
bool WalkPages(const Param& param, const Walk& walk, WalkedPages& pages) {
  auto& page = Driver();
  const auto stockCode = ParamText(param, KEY_STOCKCODE);
  page.Type(loc::kSearchInput, stockCode);
  try {
    walk.Step([&] { page.ClickToNewPage(loc::kSearchButton); }, loc::kSearchResultLink);
  } catch (const WalkStopped& stopped) {
    // A page of the site without a result: the search does not know the code.
    if (stopped.page != StepPage::SiteFrame) throw;
    Smbc_WriteLog("NG:証券コード:" + stockCode +
                  "が検索で見つかりません。証券コードを確認してください");
    return false;
  }
  walk.Step([&] { page.ClickToNewPage(loc::kSearchResultLink); }, loc::kInventorySpan);
  pages.stockUrl = UrlNow(page);
  if (ChecksOnly(param)) {
    Smbc_WriteLog(kWalkedToStockLine);
    return false;
  }
  walk.Step([&] { page.ClickToNewPage(loc::kOrderMenuLink); }, loc::kNewSellLink);
  walk.Step([&] { page.ClickToNewPage(loc::kNewSellLink); }, loc::kSellStockCode);
  pages.sellUrl = UrlNow(page);
  walk.Step([&] { page.ClickToNewPage(loc::kOrderMenuLink); }, loc::kNewBuyLink);
  walk.Step([&] { page.ClickToNewPage(loc::kNewBuyLink); }, loc::kBuyStockCodeField);
  pages.buyUrl = UrlNow(page);
  walk.Step([&] { page.Navigate(pages.stockUrl); }, loc::kInventorySpan);
  Smbc_WriteLog(kWalkedLine);
  // The code typed ahead goes after what the header search holds: the start
  // stands only where it holds nothing.
  return LookAgainOnHiccups([&] { return page.ValueNow(loc::kSearchInput); }) ==
         std::optional<std::string>("");
}

}  // namespace

void WalkStartPathAhead(const Param& param, LocalTime deadline) noexcept {
  if (!CurrentSiteSession() || EngineClock().Now() + WARM_WALK_MIN_LEAD > deadline) return;
  const Walk walk(deadline);
  std::string loginPage;
  try {
    auto& page = Driver();
    loginPage = UrlNow(page);
    WalkedPages pages;
    if (WalkPages(param, walk, pages)) {
      PrepareForms(param, walk, pages);
      return;
    }
  } catch (...) {
    Smbc_WriteLog(kWalkFailedLine);
  }
  // Back on the page the login left, as the start would find it without the walk.
  try {
    if (!loginPage.empty()) Driver().Navigate(loginPage);
  } catch (...) {
    // The session check before the start asks whether this session still works.
  }
}

}  // namespace tavelune
