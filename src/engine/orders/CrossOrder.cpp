// The cross order: the inventory check, the decision to order, and its two
// legs, a general-margin short sale and a standard-margin buy of the same
// stock and count, both at market. A buy follows only a sell that its
// receipt shows placed: an unhedged buy is the one loss to avoid.
//
// A timed start may find the legs' entry forms prepared in windows of their
// own (StartAhead.h): then the stock page is asked for again and each leg's
// prepared form is posted. Anything unexpected before a submit gives the
// prepared forms up for good and goes on by today's path, which places
// nothing twice: only a submit places an order, and it is sent once.
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/orders/OrderEntries.h"
#include "engine/orders/OrderSubmit.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/PageSteps.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/pages/StockLookup.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/session/JobStatus.h"
#include "engine/session/Log.h"
#include "engine/text/Numbers.h"
#include "site/PageModel.h"

namespace {

namespace loc = tavelune::locators;

constexpr const char* kFallbackLine = "準備した注文画面が使えなかったため、通常の手順で注文します";

// The entry form's post to its confirmation page; it places nothing.
void PostEntryForm(browser::Session& page) { page.SendForm(loc::kConfirmOrderButton); }

// On the confirmation page: the order as it was entered, then the trading
// password, which goes in only after that.
void ConfirmAndTypePassword(const std::string& stockCode, const std::string& stockNum,
                            const std::string& password) {
  tavelune::CheckConfirmation(stockCode, tavelune::WholeNumberValue(stockNum));
  tavelune::Driver().Fill({browser::TypeEntry(loc::kTradingPasswordField, password)});
}

// The entry form, given its entries, up to its confirmation page, which
// must show the order before the trading password goes in.
void FillEntryForm(const std::vector<browser::FormEntry>& form, const std::string& stockCode,
                   const std::string& stockNum) {
  auto& page = tavelune::Driver();
  page.Fill(form);
  tavelune::RunPostStep([&] { PostEntryForm(page); }, loc::kTradingPasswordField);
  ConfirmAndTypePassword(stockCode, stockNum,
                         tavelune::AccountValue(tavelune::kTradingPasswordKey));
}

const tavelune::OrderLines kSellLines{
    "NG:一般信用売りの処理に失敗",
    "NG:一般信用売りの注文結果を確認できませんでした。サイトの注文照会で確認してください"};
const tavelune::OrderLines kBuyLines{
    "NG:制度信用買いの処理に失敗",
    "NG:制度信用買いの注文結果を確認できませんでした。サイトの注文照会で確認してください"};

void EnterShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kOrderMenuLink); }, loc::kNewSellLink);
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kNewSellLink); }, loc::kSellStockCode);
  FillEntryForm(tavelune::SellEntries(param, stockCode, stockNum), stockCode, stockNum);
}

void EnterBuy(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kOrderMenuLink); }, loc::kNewBuyLink);
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kNewBuyLink); }, loc::kBuyStockCodeField);
  FillEntryForm(tavelune::BuyEntries(param, stockCode, stockNum), stockCode, stockNum);
}

// The forms prepared in this session for this stock and count, if any.
tavelune::PreparedOrder* PreparedFor(const std::string& stockCode, const std::string& stockNum) {
  auto* session = tavelune::CurrentSiteSession();
  if (!session || !session->headStart.prepared) return nullptr;
  auto& prepared = *session->headStart.prepared;
  return prepared.stockCode == stockCode && prepared.stockNum == stockNum ? &prepared : nullptr;
}

// Gives the prepared forms up for good, with one line, and goes back to
// `window`, where today's path goes on. The switch asks the browser only, so
// one refused while a page of another window is still being replaced is
// asked again.
void FallBack(const std::string& window) {
  tavelune::GiveUpHeadStart();
  Smbc_WriteLog(kFallbackLine);
  constexpr int kSwitches = 3;
  for (int attempt = 1;; ++attempt) {
    try {
      tavelune::Driver().SwitchToWindow(window);
      return;
    } catch (const browser::Error& error) {
      const bool gone = error.code() == browser::ErrorCode::SessionClosed ||
                        error.code() == browser::ErrorCode::ConnectionLost;
      if (gone || attempt == kSwitches) throw;
    }
    tavelune::EngineClock().Sleep(std::chrono::milliseconds(200));
  }
}

// The stock page asked for again in the first window, as a reload would.
// False when today's lookup is to run instead (the fallback written); throws
// SessionEndedBySite for the login form.
bool ReloadPreparedStockPage(const std::string& stockCode, const std::string& stockNum) {
  auto* prepared = PreparedFor(stockCode, stockNum);
  if (!prepared) return false;
  auto& page = tavelune::Driver();
  const std::string window = prepared->stockWindow;
  bool shown = false;
  try {
    page.SwitchToWindow(window);
    if (tavelune::LookAgainOnHiccups([&] { return page.CurrentUrl(); }) == prepared->stockUrl) {
      tavelune::RunPageStep([&] { page.Reload(); }, loc::kInventorySpan);
      shown = tavelune::LookAgainOnHiccups([&] { return page.IsPresent(loc::kInventorySpan); });
    }
  } catch (const tavelune::SessionEndedBySite&) {
    FallBack(window);
    throw;
  } catch (const browser::Error&) {
    // Today's lookup starts from whatever the window shows.
  }
  if (!shown) FallBack(window);
  return shown;
}

// A leg's prepared form posted in its window, its confirmation checked and
// the trading password typed: the submit is next. False when today's path is
// to run instead, from `home` (the fallback written): the site has been sent
// at most the form's post, which places nothing. Throws SessionEndedBySite
// for the login form.
bool PostPreparedForm(const std::string& window, const loc::Element& codeField,
                      const std::string& home, const std::string& stockCode,
                      const std::string& stockNum) {
  auto& page = tavelune::Driver();
  const std::string password = tavelune::AccountValue(tavelune::kTradingPasswordKey);
  auto seen = tavelune::StepPage::ErrorAnswer;
  try {
    page.SwitchToWindow(window);
    // A page that reloaded itself since it was filled has lost its entries;
    // looked at in the browser only.
    const auto code = tavelune::LookAgainOnHiccups([&] { return page.ValueNow(codeField); });
    const auto count =
        tavelune::LookAgainOnHiccups([&] { return page.ValueNow(loc::kQuantityField); });
    if (code == stockCode && count && !count->empty()) {
      PostEntryForm(page);
      // One look: whatever the post answered but its confirmation (a refused
      // transition, an expired form, the entry form again) sends today's
      // path on at once, without the implicit wait.
      seen = tavelune::LookAtStepPage(loc::kTradingPasswordField);
      if (seen == tavelune::StepPage::Expected) {
        ConfirmAndTypePassword(stockCode, stockNum, password);
        return true;
      }
    }
  } catch (const std::exception&) {
    // Whatever it was, nothing was submitted.
    seen = tavelune::StepPage::ErrorAnswer;
  }
  FallBack(home);
  if (seen == tavelune::StepPage::LoginForm) throw tavelune::SessionEndedBySite();
  return false;
}

// Back to the order's stock page, a GET, with the header's order-menu link
// that both legs start from; without one known, nothing is tried again.
void BackToStockPage() {
  auto* session = tavelune::CurrentSiteSession();
  if (!session || session->stockPageUrl.empty())
    throw std::runtime_error("no page of the order to start again from");
  const std::string url = session->stockPageUrl;
  tavelune::RunPageStep([&] { tavelune::Driver().Navigate(url); }, loc::kOrderMenuLink);
}

enum class Leg { Sell, Buy };

// One leg up to its confirmation, from its prepared form where there is one,
// else by today's path (`usual`), then its one submit.
tavelune::OrderOutcome PlaceLeg(Leg leg, const std::string& stockCode, const std::string& stockNum,
                                const std::function<void()>& usual,
                                const tavelune::OrderLines& lines) {
  const auto toConfirmation = [&] {
    // The buy's prepared form only after a sell placed from its own: a sell
    // that fell back gave every prepared form up.
    if (auto* prepared = PreparedFor(stockCode, stockNum)) {
      const bool sell = leg == Leg::Sell;
      const auto window = std::exchange(sell ? prepared->sellWindow : prepared->buyWindow, {});
      if (!window.empty()) {
        // Today's path goes on from the stock page for the sell, from the
        // sell's receipt for the buy.
        const auto home = sell ? prepared->stockWindow : tavelune::Driver().WindowHandle();
        if (PostPreparedForm(window, sell ? loc::kSellStockCode : loc::kBuyStockCodeField, home,
                             stockCode, stockNum))
          return;
      }
    }
    tavelune::RepeatFromStart(usual, BackToStockPage);
  };
  // The buy's receipt must not be the sell's: the legs share code and count.
  const tavelune::OrderForms forms{
      loc::kOrderSubmit,
      loc::kConfirmOrderButton,
      {stockCode, tavelune::WholeNumberValue(stockNum),
       leg == Leg::Buy ? tavelune::LastPlacedOrderNumber() : std::string()}};
  return tavelune::RunOrderSteps([&] { tavelune::WithSessionRenewal(toConfirmation); }, forms,
                                 lines);
}

// The short sale, as its receipt judged it.
tavelune::OrderOutcome PlaceShortSale(const Param& param, const std::string& stockCode,
                                      const std::string& stockNum) {
  const auto outcome = PlaceLeg(
      Leg::Sell, stockCode, stockNum, [&] { EnterShortSale(param, stockCode, stockNum); },
      kSellLines);
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                      "株分、一般信用売りを完了しました");
  return outcome;
}

tavelune::OrderOutcome PlaceBuy(const Param& param, const std::string& stockCode,
                                const std::string& stockNum) {
  const auto outcome = PlaceLeg(
      Leg::Buy, stockCode, stockNum, [&] { EnterBuy(param, stockCode, stockNum); }, kBuyLines);
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                      "株分、制度信用買いが完了しました");
  return outcome;
}

// The one line a user must not miss when only one leg of the pair may stand,
// with what to do on the site now; the status line keeps saying so until the
// next job.
void SayOneLegOnly(const std::string& line) {
  Smbc_WriteLog(line);
  tavelune::SetJobPhase(tavelune::JobPhase::OneLegOnly);
}

void SayBuyNotPlaced(const std::string& stockCode, const std::string& stockNum,
                     tavelune::OrderOutcome buy) {
  const std::string order = "証券コード:" + stockCode + "の一般信用売り" + stockNum + "株";
  if (buy == tavelune::OrderOutcome::Unknown)
    SayOneLegOnly(
        "【重要】" + order +
        "は発注済みですが、制度信用買いの結果を確認できていません。"
        "サイトの注文照会で買いを確認し、なければ買いを発注するか売りを取り消してください");
  else
    SayOneLegOnly("【重要】" + order +
                  "だけが発注され、制度信用買いは発注されていません。"
                  "サイトで買いを発注するか売りを取り消してください");
}

void SaySellUnknown(const std::string& stockCode, const std::string& stockNum) {
  SayOneLegOnly(
      "【重要】証券コード:" + stockCode + "の一般信用売り" + stockNum +
      "株は結果を確認できないため、制度信用買いは発注していません。"
      "サイトの注文照会で売りを確認し、売りがあれば買いを発注するか売りを取り消してください");
}

constexpr const char* kFailedInventory = "---";

std::string EraseAll(std::string text, const std::string& piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
  return text;
}

std::string ReduceInventoryText(std::string text) {
  text = EraseAll(std::move(text), "一般信用売建可能数量: ");
  text = EraseAll(std::move(text), ",");
  return EraseAll(std::move(text), "株");
}

std::string ReadInventory(const Param& param, const std::string& stockCode,
                          const std::string& stockNum) {
  if (Smbc_GetExceptFlag()) {
    // A site step failed earlier and closed its session: log in afresh.
    Smbc_SetExceptFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_Login(param);
  }
  tavelune::WithSessionRenewal([&] {
    if (!ReloadPreparedStockPage(stockCode, stockNum)) tavelune::StockLookup(stockCode);
  });
  auto& page = tavelune::Driver();
  auto inventory = ReduceInventoryText(page.Text(tavelune::locators::kInventorySpan));
  if (auto* session = tavelune::CurrentSiteSession()) {
    const std::string url = page.CurrentUrl();
    if (tavelune::IsSiteAddress(url)) session->stockPageUrl = url;
  }
  Smbc_WriteLog("証券コード:" + stockCode + ", 在庫:" + inventory + "株");
  return inventory;
}

// Whatever became of the order, no prepared form of it is posted again.
struct ForgetPreparedForms {
  ~ForgetPreparedForms() { tavelune::GiveUpHeadStart(); }
};

}  // namespace

void Smbc_GetStockNum(const Param& param) {
  const auto stockCode = tavelune::ParamText(param, tavelune::KEY_STOCKCODE);
  const auto stockNum = tavelune::ParamText(param, tavelune::KEY_STOCKNUM);
  const ForgetPreparedForms forget;
  tavelune::StartRepeatBudget(tavelune::kBudgetBeforeTheSell);
  if (auto* session = tavelune::CurrentSiteSession()) session->stockPageUrl.clear();

  std::string inventory = kFailedInventory;
  tavelune::RunSiteSteps([&] { inventory = ReadInventory(param, stockCode, stockNum); },
                         "NG:在庫数の取得処理に失敗");
  if (inventory == kFailedInventory) return;

  const auto available = tavelune::WholeNumberValue(inventory);
  const auto wanted = tavelune::WholeNumberValue(stockNum);
  if (!available || !wanted) {
    Smbc_WriteLog("NG:在庫数または指定株数が数値ではないため注文を判断できません");
    return;
  }
  // A check only writes its inventory line and nothing else: refusing a count
  // belongs to the decision to order.
  if (tavelune::ChecksOnly(param)) return;
  if (*wanted <= 0) {
    Smbc_WriteLog("NG:指定株数が0以下のため注文できません");
    return;
  }
  if (*available >= *wanted) {
    // An unhedged buy is the one loss to avoid: it follows a placed sell only.
    const auto sell = PlaceShortSale(param, stockCode, stockNum);
    if (sell == tavelune::OrderOutcome::Placed) {
      // The short sale stands: its buy is worth trying for far longer.
      tavelune::StartRepeatBudget(tavelune::BuyRepeatBudget());
      const auto buy = PlaceBuy(param, stockCode, stockNum);
      if (buy != tavelune::OrderOutcome::Placed) SayBuyNotPlaced(stockCode, stockNum, buy);
      return;
    }
    // The buy's failure line, written without touching the site.
    Smbc_WriteLog(kBuyLines.failure);
    if (sell == tavelune::OrderOutcome::Unknown) SaySellUnknown(stockCode, stockNum);
  }
}

void Smbc_ExeStockSell(const Param& param, const std::string& stockCode,
                       const std::string& stockNum) {
  PlaceShortSale(param, stockCode, stockNum);
}

void Smbc_ExeStockBuy(const Param& param, const std::string& stockCode,
                      const std::string& stockNum) {
  PlaceBuy(param, stockCode, stockNum);
}
