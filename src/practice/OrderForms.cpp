/*
 * Moves margin order forms between request fields and a struct, maps order sides and delivery
 * kinds to ledger and position kinds, and parses quantities. Read and Fields mirror each other: a
 * form field added to one must be added to the other, or it is lost between confirmation and
 * submit.
 */
#include "practice/Orders.h"

#include <limits>

namespace practice {

// Takes the values unchecked. The choice that belongs to the other side is not read and stays
// empty.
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
  // Fifteen digits keep the value below 10^15, so the multiplication cannot overflow a long long.
  // Leading zeros count toward the limit but are accepted: "0100" gives 100, while "000" fails the
  // check for a positive value.
  if (text.empty() || text.size() > 15) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

std::optional<long long> ParseQuantity(const std::string& text, PageBehaviour behaviour) {
  if (behaviour == PageBehaviour::Calm || text.find(',') == std::string::npos)
    return ParseQuantity(text);
  // Groups of three after a leading one of one to three digits, as the
  // page's script writes them; a comma anywhere else is a typing error.
  const auto first = text.find(',');
  // Refuses ",100" and "1234,567", whose leading group is empty or too long.
  if (first == 0 || first > 3) return std::nullopt;
  std::string digits = text.substr(0, first);
  // Each step needs a comma at `at` and three characters after it. "12,345" starts at 2, and 2 + 4
  // equals its length, so it passes; "1,00" starts at 1 and needs five characters but has four.
  for (std::size_t at = first; at < text.size(); at += 4) {
    if (text[at] != ',' || at + 4 > text.size()) return std::nullopt;
    const std::string group = text.substr(at + 1, 3);
    if (group.find(',') != std::string::npos) return std::nullopt;
    digits += group;
  }
  // Catches letters and signs left in the groups, and applies the length limit to the digits
  // without their commas.
  return ParseQuantity(digits);
}

}  // namespace practice
