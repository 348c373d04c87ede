/*
 * Turns the job's parameters into ordered lists of form entries; filling the page is left to the
 * caller. Each leg starts its own list, maps the execution condition to at most one choice, and
 * passes the list on for the shared ending. Nothing is kept between calls.
 */
#include "engine/orders/OrderEntries.h"

#include <optional>

#include "engine/Choices.h"
#include "engine/ParamKeys.h"
#include "site/PageModel.h"

namespace tavelune {

namespace {

namespace loc = locators;

OrderCondition ExecutionCondition(const Param& param) {
  return SelectedBy(EXECOND_CHOICES, ParamText(param, KEY_EXECOND), OrderCondition::None);
}

bool UsesGeneralAccount(const Param& param) {
  return SelectedBy(KOUZA_CHOICES, ParamText(param, KEY_KOUZA), false);
}

// An empty result means no condition was chosen, which each leg handles in its own way.
std::optional<browser::FormEntry> ConditionChoice(OrderCondition condition) {
  if (condition == OrderCondition::AtOpen) return browser::ChoiceEntry(loc::kConditionAtOpen);
  if (condition == OrderCondition::AtClose) return browser::ChoiceEntry(loc::kConditionAtClose);
  return std::nullopt;
}

// The entries both legs end with.
std::vector<browser::FormEntry> WithCommonEntries(const Param& param,
                                                  std::vector<browser::FormEntry> form) {
  form.push_back(browser::ChoiceEntry(loc::kValidityPeriod));
  // When this is false no account entry is added at all, so nothing here switches an account
  // already picked on the form.
  if (UsesGeneralAccount(param)) form.push_back(browser::ChoiceEntry(loc::kGeneralAccount));
  return form;
}

}  // namespace

bool ChecksOnly(const Param& param) {
  return !param.contains(KEY_OPT1) || ParamChecked(param, KEY_OPT1);
}

std::vector<browser::FormEntry> SellEntries(const Param& param, const std::string& stockCode,
                                            const std::string& stockNum) {
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kSellStockCode, stockCode),
                                       browser::ChoiceEntry(loc::kSellGeneralMargin),
                                       browser::TypeEntry(loc::kQuantityField, stockNum)};
  const auto condition = ConditionChoice(ExecutionCondition(param));
  // The condition replaces the market choice here: AtClose gives five entries before any account
  // entry, the same number as None.
  form.push_back(condition ? *condition : browser::ChoiceEntry(loc::kMarketOrder));
  return WithCommonEntries(param, std::move(form));
}

std::vector<browser::FormEntry> BuyEntries(const Param& param, const std::string& stockCode,
                                           const std::string& stockNum) {
  std::vector<browser::FormEntry> form{browser::TypeEntry(loc::kBuyStockCodeField, stockCode),
                                       browser::ChoiceEntry(loc::kBuyRepaymentTerm),
                                       browser::TypeEntry(loc::kQuantityField, stockNum),
                                       browser::ChoiceEntry(loc::kMarketOrder)};
  // Here the condition is added to the market choice already in the list: AtClose gives six
  // entries before any account entry, None gives five.
  if (const auto condition = ConditionChoice(ExecutionCondition(param))) form.push_back(*condition);
  return WithCommonEntries(param, std::move(form));
}

}  // namespace tavelune
