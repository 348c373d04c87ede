/*
 * Checks a delivery order against the account's position and, if it passes, reduces the position
 * and returns a ledger entry. The refusals come before the first change, so a refused order leaves
 * the holdings alone and uses up no order number. The first failing check decides the message.
 */
#include "practice/Orders.h"

namespace practice {

OrderResult PlaceDelivery(SiteState& state, Account& account, const DeliveryForm& form,
                          const std::string& trading_password, TimePoint now,
                          const OrderNumbers& next_order_no) {
  if (!state.FindStock(form.stock)) return Refused("銘柄コードが正しくありません。");
  const PositionSide side = DeliveredSide(form.kind);
  const Position* position = account.FindPosition(form.stock, side);
  if (!position) return Refused("該当する建玉がありません。");
  const auto quantity = ParseQuantity(form.quantity, state.page_behaviour);
  if (!quantity) return Refused("数量を正しく入力してください。");
  // Delivering the whole position is allowed: of 100 held, 100 passes and 101 is refused.
  if (*quantity > position->quantity) return Refused("数量が建玉の数量を超えています。");
  if (trading_password != account.trading_password)
    return Refused("取引パスワードが正しくありません。");

  LedgerEntry entry;
  entry.time = now;
  entry.kind = KindOf(form.kind);
  entry.stock = form.stock;
  entry.quantity = *quantity;
  entry.condition = "none";
  entry.validity = "today";
  // Read through `position` before ReducePosition changes the holding.
  entry.account = position->account_kind;
  entry.order_no = next_order_no();
  account.ReducePosition(form.stock, side, *quantity);
  return {entry, {}};
}

}  // namespace practice
