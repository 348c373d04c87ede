#include "practice/Orders.h"

#include <limits>

namespace practice {

MarginOrderForm MarginOrderForm::Read(MarginSide side, const FieldReader& field) {
  MarginOrderForm form;
  form.side = side;
  form.stock = field(field::kStock);
  form.quantity = field(field::kQuantity);
  form.price_kind = field(field::kPriceKind);
  form.validity = field(field::kValidity);
  form.account = field(field::kAccount);
  if (side == MarginSide::Sell)
    form.margin_type = field(field::kMarginType);
  else
    form.repayment_term = field(field::kRepaymentTerm);
  return form;
}

FormFields MarginOrderForm::Fields() const {
  FormFields fields = {{field::kStock, stock},
                       {field::kQuantity, quantity},
                       {field::kPriceKind, price_kind},
                       {field::kValidity, validity},
                       {field::kAccount, account}};
  if (side == MarginSide::Sell)
    fields.emplace_back(field::kMarginType, margin_type);
  else
    fields.emplace_back(field::kRepaymentTerm, repayment_term);
  return fields;
}

PositionSide DeliveredSide(DeliveryKind kind) {
  switch (kind) {
    case DeliveryKind::Genbiki:
      return PositionSide::MarginBuy;
    case DeliveryKind::Genwatashi:
      return PositionSide::MarginShort;
  }
  return PositionSide::MarginBuy;
}

OrderKind KindOf(MarginSide side) {
  return side == MarginSide::Sell ? OrderKind::Sell : OrderKind::Buy;
}

OrderKind KindOf(DeliveryKind kind) {
  return kind == DeliveryKind::Genbiki ? OrderKind::Genbiki : OrderKind::Genwatashi;
}

OrderResult Refused(std::string error_text) { return {std::nullopt, std::move(error_text)}; }

std::optional<long long> ParseQuantity(const std::string& text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace practice
