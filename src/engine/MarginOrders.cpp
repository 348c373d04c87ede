// The two legs of a cross order: a general-margin short sale and a
// standard-margin buy of the same stock and count, both at market.
#include "engine/EngineState.h"
#include "engine/FlowSupport.h"
#include "engine/Locators.h"
#include "engine/Log.h"
#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"

namespace {

namespace loc = tavelune::locators;

enum class Condition { None, AtOpen, AtClose };

Condition ExecutionCondition(const Param& param) {
  const auto text = tavelune::ParamText(param, tavelune::KEY_EXECOND);
  if (text == "寄付") return Condition::AtOpen;
  if (text == "引け") return Condition::AtClose;
  return Condition::None;
}

bool UsesGeneralAccount(const Param& param) {
  return tavelune::ParamText(param, tavelune::KEY_KOUZA) == "一般口座";
}

void ChooseCondition(browser::Session& page, Condition condition) {
  if (condition == Condition::AtOpen) page.Choose(loc::kConditionAtOpen);
  if (condition == Condition::AtClose) page.Choose(loc::kConditionAtClose);
}

// Validity, account, confirmation and trading password: the end of both
// forms, up to the confirmation page's submit.
void ToConfirmation(browser::Session& page, const Param& param) {
  page.Choose(loc::kValidityPeriod);
  if (UsesGeneralAccount(param)) page.Choose(loc::kGeneralAccount);
  page.ClickToNewPage(loc::kConfirmOrderButton);
  page.Type(loc::kTradingPasswordField, tavelune::AccountValue(tavelune::kTradingPasswordKey));
}

const tavelune::OrderLines kSellLines{
    "NG:一般信用売りの処理に失敗",
    "NG:一般信用売りの注文結果を確認できませんでした。サイトの注文照会で確認してください"};
const tavelune::OrderLines kBuyLines{
    "NG:制度信用買いの処理に失敗",
    "NG:制度信用買いの注文結果を確認できませんでした。サイトの注文照会で確認してください"};

void EnterShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  page.ClickToNewPage(loc::kOrderMenuLink);
  page.ClickToNewPage(loc::kNewSellLink);
  page.Type(loc::kSellStockCode, stockCode);
  page.Choose(loc::kSellGeneralMargin);
  page.Type(loc::kQuantityField, stockNum);
  const auto condition = ExecutionCondition(param);
  if (condition == Condition::None)
    page.Choose(loc::kMarketOrder);
  else
    ChooseCondition(page, condition);
  ToConfirmation(page, param);
}

void EnterBuy(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  page.ClickToNewPage(loc::kOrderMenuLink);
  page.ClickToNewPage(loc::kNewBuyLink);
  page.Type(loc::kBuyStockCodeField, stockCode);
  page.Choose(loc::kBuyRepaymentTerm);
  page.Type(loc::kQuantityField, stockNum);
  page.Choose(loc::kMarketOrder);
  ChooseCondition(page, ExecutionCondition(param));
  ToConfirmation(page, param);
}

}  // namespace

namespace tavelune {

bool PlaceShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  const auto outcome = RunOrderSteps([&] { EnterShortSale(param, stockCode, stockNum); },
                                     loc::kOrderSubmit, kSellLines);
  if (outcome != OrderOutcome::Placed) return false;
  LogLine("OK:証券コード:" + stockCode + "を" + stockNum + "株分、一般信用売りを完了しました");
  return true;
}

void RefuseBuyAfterUnplacedSell() { Smbc_WriteLog(kBuyLines.failure); }

}  // namespace tavelune

void Smbc_ExeStockSell(const Param& param, const std::string& stockCode,
                       const std::string& stockNum) {
  tavelune::PlaceShortSale(param, stockCode, stockNum);
}

void Smbc_ExeStockBuy(const Param& param, const std::string& stockCode,
                      const std::string& stockNum) {
  const auto outcome = tavelune::RunOrderSteps([&] { EnterBuy(param, stockCode, stockNum); },
                                               loc::kOrderSubmit, kBuyLines);
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                      "株分、制度信用買いが完了しました");
}
