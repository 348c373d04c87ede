// The two legs of a cross order: a general-margin short sale and a
// standard-margin buy of the same stock and count, both at market.
#include <optional>
#include <vector>

#include "engine/Choices.h"
#include "engine/EngineState.h"
#include "engine/FlowSupport.h"
#include "engine/Locators.h"
#include "engine/Log.h"
#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"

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

// An empty result means no condition was chosen; the sell then falls back to a market order and
// the buy adds nothing.
std::optional<browser::FormEntry> ConditionChoice(Condition condition) {
  if (condition == Condition::AtOpen) return browser::ChoiceEntry(loc::kConditionAtOpen);
  if (condition == Condition::AtClose) return browser::ChoiceEntry(loc::kConditionAtClose);
  return std::nullopt;
}

// The entry form, given the entries that differ between the two legs, up to
// its confirmation page, where the trading password goes.
void FillEntryForm(const Param& param, std::vector<browser::FormEntry> form) {
  // Both legs share these last entries, so they are appended after the leg's own.
  form.push_back(browser::ChoiceEntry(loc::kValidityPeriod));
  if (UsesGeneralAccount(param)) form.push_back(browser::ChoiceEntry(loc::kGeneralAccount));
  auto& page = tavelune::Driver();
  page.Fill(form);
  // The password field belongs to the confirmation page, so it takes a second Fill after this
  // click. The order itself is not submitted here: RunOrderSteps does that once these steps have
  // returned, which is why an exception up to this point counts as not placed.
  page.ClickToNewPage(loc::kConfirmOrderButton);
  page.Fill({browser::TypeEntry(loc::kTradingPasswordField,
                                tavelune::AccountValue(tavelune::kTradingPasswordKey))});
}

// The first text is for an order that was not placed, the second for one that was sent without a
// clear answer, where the user has to look before ordering again.
const tavelune::OrderLines kSellLines{
    "NG:一般信用売りの処理に失敗",
    "NG:一般信用売りの注文結果を確認できませんでした。サイトの注文照会で確認してください"};
const tavelune::OrderLines kBuyLines{
    "NG:制度信用買いの処理に失敗",
    "NG:制度信用買いの注文結果を確認できませんでした。サイトの注文照会で確認してください"};

void EnterShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  // The current page must carry the order menu link, as a logged-in page or a placed order's
  // receipt does; otherwise the step throws and the leg ends with its failure line.
  page.ClickToNewPage(loc::kOrderMenuLink);
  page.ClickToNewPage(loc::kNewSellLink);
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kSellStockCode, stockCode),
                                       browser::ChoiceEntry(loc::kSellGeneralMargin),
                                       browser::TypeEntry(loc::kQuantityField, stockNum)};
  const auto condition = ConditionChoice(ExecutionCondition(param));
  // Here the condition takes the place of the market choice. With AtOpen the form gets code,
  // margin, quantity and the open condition, then the validity period: five entries, or six with
  // the general account.
  form.push_back(condition ? *condition : browser::ChoiceEntry(loc::kMarketOrder));
  FillEntryForm(param, std::move(form));
}

void EnterBuy(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  auto& page = tavelune::Driver();
  page.ClickToNewPage(loc::kOrderMenuLink);
  page.ClickToNewPage(loc::kNewBuyLink);
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kBuyStockCodeField, stockCode),
                                       browser::ChoiceEntry(loc::kBuyRepaymentTerm),
                                       browser::TypeEntry(loc::kQuantityField, stockNum),
                                       browser::ChoiceEntry(loc::kMarketOrder)};
  // Unlike in the sell, the condition is added to the market choice. With AtOpen that makes five
  // entries here and six with the validity period, or seven with the general account.
  if (const auto condition = ConditionChoice(ExecutionCondition(param))) form.push_back(*condition);
  FillEntryForm(param, std::move(form));
}

}  // namespace

namespace tavelune {

bool PlaceShortSale(const Param& param, const std::string& stockCode, const std::string& stockNum) {
  const auto outcome = RunOrderSteps([&] { EnterShortSale(param, stockCode, stockNum); },
                                     loc::kOrderSubmit, kSellLines);
  // False covers both a refused and an unknown result, so it does not prove that no order exists.
  // RunOrderSteps has already written the line and abandoned the session.
  if (outcome != OrderOutcome::Placed) return false;
  LogLine("OK:証券コード:" + stockCode + "を" + stockNum + "株分、一般信用売りを完了しました");
  return true;
}

// Uses the failure line, not the unknown one, because no buy has been sent.
void RefuseBuyAfterUnplacedSell() { Smbc_WriteLog(kBuyLines.failure); }

}  // namespace tavelune

void Smbc_ExeStockSell(const Param& param, const std::string& stockCode,
                       const std::string& stockNum) {
  // The result can be dropped because either ending has already been logged.
  tavelune::PlaceShortSale(param, stockCode, stockNum);
}

void Smbc_ExeStockBuy(const Param& param, const std::string& stockCode,
                      const std::string& stockNum) {
  const auto outcome = tavelune::RunOrderSteps([&] { EnterBuy(param, stockCode, stockNum); },
                                               loc::kOrderSubmit, kBuyLines);
  // Other outcomes need no line here, as RunOrderSteps wrote theirs.
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum +
                      "株分、制度信用買いが完了しました");
}
