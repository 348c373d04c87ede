// The cross order: the inventory check, the decision to order, and its two
// legs, a general-margin short sale and a standard-margin buy of the same
// stock and count, both at market. A buy follows only a sell that its
// receipt shows placed: an unhedged buy is the one loss to avoid.
#include <optional>
#include <vector>

#include "engine/Choices.h"
#include "engine/EngineState.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/OrderSubmit.h"
#include "engine/PageSteps.h"
#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/StockLookup.h"
#include "site/PageModel.h"

namespace {

namespace loc = tavelune::locators;

using Condition = tavelune::OrderCondition;

Condition ExecutionCondition(const Param& param) {
  return tavelune::SelectedBy(tavelune::EXECOND_CHOICES,
                              tavelune::ParamText(param, tavelune::KEY_EXECOND), Condition::None);
}

bool UsesGeneralAccount(const Param& param) {
  return tavelune::SelectedBy(tavelune::KOUZA_CHOICES,
                              tavelune::ParamText(param, tavelune::KEY_KOUZA), false);
}

std::optional<browser::FormEntry> ConditionChoice(Condition condition) {
  if (condition == Condition::AtOpen) return browser::ChoiceEntry(loc::kConditionAtOpen);
  if (condition == Condition::AtClose) return browser::ChoiceEntry(loc::kConditionAtClose);
  return std::nullopt;
}

// The entry form, given the entries that differ between the two legs, up to
// its confirmation page, which must show the order before the trading
// password goes in.
void FillEntryForm(const Param& param, std::vector<browser::FormEntry> form,
                   const std::string& stockCode, const std::string& stockNum) {
  form.push_back(browser::ChoiceEntry(loc::kValidityPeriod));
  if (UsesGeneralAccount(param)) form.push_back(browser::ChoiceEntry(loc::kGeneralAccount));
  auto& page = tavelune::Driver();
  page.Fill(form);
  tavelune::RunPostStep([&] { page.SendForm(loc::kConfirmOrderButton); },
                        loc::kTradingPasswordField);
  tavelune::CheckConfirmation(stockCode, tavelune::WholeNumberValue(stockNum));
  page.Fill({browser::TypeEntry(loc::kTradingPasswordField,
                                tavelune::AccountValue(tavelune::kTradingPasswordKey))});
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
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kSellStockCode, stockCode),
                                       browser::ChoiceEntry(loc::kSellGeneralMargin),
                                       browser::TypeEntry(loc::kQuantityField, stockNum)};
  const auto condition = ConditionChoice(ExecutionCondition(param));
  form.push_back(condition ? *condition : browser::ChoiceEntry(loc::kMarketOrder));
  FillEntryForm(param, std::move(form), stockCode, stockNum);
}

void EnterBuy(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kOrderMenuLink); }, loc::kNewBuyLink);
  tavelune::RunPageStep([&] { page.ClickToNewPage(loc::kNewBuyLink); }, loc::kBuyStockCodeField);
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kBuyStockCodeField, stockCode),
                                       browser::ChoiceEntry(loc::kBuyRepaymentTerm),
                                       browser::TypeEntry(loc::kQuantityField, stockNum),
                                       browser::ChoiceEntry(loc::kMarketOrder)};
  if (const auto condition = ConditionChoice(ExecutionCondition(param))) form.push_back(*condition);
  FillEntryForm(param, std::move(form), stockCode, stockNum);
}

// The short sale; true only when its receipt shows it placed.
bool PlaceShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  const auto outcome = tavelune::RunOrderSteps(
      [&] { tavelune::WithSessionRenewal([&] { EnterShortSale(param, stockCode, stockNum); }); },
      loc::kOrderSubmit, kSellLines);
  if (outcome != tavelune::OrderOutcome::Placed) return false;
  tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                    "株分、一般信用売りを完了しました");
  return true;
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

std::string ReadInventory(const Param& param, const std::string& stockCode) {
  if (Smbc_GetExceptFlag()) {
    // A site step failed earlier and closed its session: log in afresh.
    Smbc_SetExceptFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_Login(param);
  }
  tavelune::WithSessionRenewal([&] { tavelune::StockLookup(stockCode); });
  auto inventory = ReduceInventoryText(tavelune::Driver().Text(tavelune::locators::kInventorySpan));
  Smbc_WriteLog("証券コード:" + stockCode + ", 在庫:" + inventory + "株");
  return inventory;
}

}  // namespace

void Smbc_GetStockNum(const Param& param) {
  const auto stockCode = tavelune::ParamText(param, tavelune::KEY_STOCKCODE);
  const auto stockNum = tavelune::ParamText(param, tavelune::KEY_STOCKNUM);

  std::string inventory = kFailedInventory;
  tavelune::RunSiteSteps([&] { inventory = ReadInventory(param, stockCode); },
                         "NG:在庫数の取得処理に失敗");
  if (inventory == kFailedInventory) return;

  const auto available = tavelune::WholeNumberValue(inventory);
  const auto wanted = tavelune::WholeNumberValue(stockNum);
  if (!available || !wanted) {
    Smbc_WriteLog("NG:在庫数または指定株数が数値ではないため注文を判断できません");
    return;
  }
  // Without the option's value the safe reading is "check only".
  const bool checkOnly =
      !param.contains(tavelune::KEY_OPT1) || tavelune::ParamChecked(param, tavelune::KEY_OPT1);
  // A check only writes its inventory line and nothing else: refusing a count
  // belongs to the decision to order.
  if (checkOnly) return;
  if (*wanted <= 0) {
    Smbc_WriteLog("NG:指定株数が0以下のため注文できません");
    return;
  }
  if (*available >= *wanted) {
    // An unhedged buy is the one loss to avoid: it follows a placed sell only.
    if (PlaceShortSale(param, stockCode, stockNum))
      Smbc_ExeStockBuy(param, stockCode, stockNum);
    else
      // The buy's failure line, written without touching the site.
      Smbc_WriteLog(kBuyLines.failure);
  }
}

void Smbc_ExeStockSell(const Param& param, const std::string& stockCode,
                       const std::string& stockNum) {
  PlaceShortSale(param, stockCode, stockNum);
}

void Smbc_ExeStockBuy(const Param& param, const std::string& stockCode,
                      const std::string& stockNum) {
  const auto outcome = tavelune::RunOrderSteps(
      [&] { tavelune::WithSessionRenewal([&] { EnterBuy(param, stockCode, stockNum); }); },
      loc::kOrderSubmit, kBuyLines);
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                      "株分、制度信用買いが完了しました");
}
