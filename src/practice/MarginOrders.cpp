/*
 * Decides whether a margin order is accepted and builds its ledger entry. The checks run in a
 * fixed order and the first failure returns its own message, so a form with several mistakes
 * reports one. Inventory changes only after the last check has passed. The entry is returned, not
 * stored, so adding it to a ledger is up to the caller.
 */
#include "practice/Orders.h"

namespace practice {

namespace {

// "" for the limit-price kinds, which the practice site does not take.
std::string ConditionOf(const std::string& price_kind) {
  if (price_kind == "market") return "none";
  if (price_kind == "open" || price_kind == "close") return price_kind;
  return "";
}

// "" when the form's margin choice is missing.
std::string MarginTypeOf(const MarginOrderForm& form) {
  if (form.side == MarginSide::Sell)
    return form.margin_type == "general" || form.margin_type == "standard" ? form.margin_type : "";
  // A buy form has no margin choice of its own; the repayment term decides it, so "day" gives
  // "general".
  if (form.repayment_term == "6months") return "standard";
  if (form.repayment_term == "indefinite" || form.repayment_term == "day") return "general";
  return "";
}

}  // namespace

OrderResult PlaceMarginOrder(SiteState& state, Account& account, const MarginOrderForm& form,
                             const std::string& trading_password, TimePoint now,
                             const OrderNumbers& next_order_no) {
  Stock* stock = state.FindStock(form.stock);
  if (!stock) return Refused("銘柄コードが正しくありません。");
  const auto quantity = ParseQuantity(form.quantity, state.page_behaviour);
  if (!quantity) return Refused("数量を正しく入力してください。");
  if (form.price_kind.empty()) return Refused("価格（成行・執行条件）を選択してください。");
  // An empty price kind was refused above, so "" here means a kind that ConditionOf does not take.
  const std::string condition = ConditionOf(form.price_kind);
  if (condition.empty()) return Refused("指値注文はこの練習サイトでは取り扱っていません。");
  if (form.validity != "today" && form.validity != "this_week")
    return Refused("期間を選択してください。");
  if (form.account != "default" && form.account != "general")
    return Refused("口座区分を選択してください。");
  const std::string margin_type = MarginTypeOf(form);
  if (margin_type.empty())
    return Refused(form.side == MarginSide::Sell ? "信用取引区分を選択してください。"
                                                 : "弁済期限を選択してください。");
  if (trading_password != account.trading_password)
    return Refused("取引パスワードが正しくありません。");

  const bool general_sell = form.side == MarginSide::Sell && margin_type == "general";
  if (general_sell) {
    // An unset share count refuses the order, like too small a one. With 300 shares, a sell of 300
    // passes and leaves 0, and the next sell of 100 is refused.
    if (!stock->inventory.shares || *quantity > *stock->inventory.shares)
      return Refused("在庫不足のため発注できません。一般信用売建可能数量を超えています。");
    *stock->inventory.shares -= *quantity;
  }

  LedgerEntry entry;
  entry.time = now;
  entry.kind = KindOf(form.side);
  entry.stock = stock->code;
  entry.quantity = *quantity;
  entry.condition = condition;
  entry.validity = form.validity;
  entry.account = form.account;
  entry.margin_type = margin_type;
  entry.repayment_term = form.repayment_term;
  // Drawn only once the order is accepted, so a refusal uses up no number.
  entry.order_no = next_order_no();
  return {entry, {}};
}

}  // namespace practice
