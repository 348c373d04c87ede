#pragma once
// The forms of the order pages and the brokerage's rules for accepting them.
// Everything is checked at the final submit; a refusal changes nothing.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "practice/Ledger.h"
#include "practice/SiteState.h"
#include "site/PageModel.h"

namespace practice {

// Names of the form fields, shared by the page templates that render them and
// the handlers that read them. Those that the flows find by name come from the
// page model.
namespace field {
inline constexpr const char* kStock = tavelune::locators::kBuyStockCodeField.value;
inline constexpr const char* kQuantity = tavelune::locators::kQuantityField.value;
inline constexpr const char* kPriceKind = "sasinari";
inline constexpr const char* kValidity = "kikan";
inline constexpr const char* kAccount = "kozaKbn";
inline constexpr const char* kMarginType = "shinyoKbn";
inline constexpr const char* kRepaymentTerm = "hensaiKigen";
inline constexpr const char* kTradingPassword = tavelune::locators::kTradingPasswordField.value;
}  // namespace field

using FieldReader = std::function<std::string(const char* name)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

enum class MarginSide { Sell, Buy };

struct MarginOrderForm {
  MarginSide side;
  std::string stock;
  std::string quantity;
  std::string price_kind;  // "market", "open", "close"; limit kinds are refused
  std::string validity;
  std::string account;
  std::string margin_type;     // sell only
  std::string repayment_term;  // buy only

  static MarginOrderForm Read(MarginSide side, const FieldReader& field);
  FormFields Fields() const;  // what the confirmation page carries on
};

enum class DeliveryKind { Genbiki, Genwatashi };

struct DeliveryForm {
  DeliveryKind kind;
  std::string stock;
  std::string quantity;
};

PositionSide DeliveredSide(DeliveryKind kind);  // genbiki takes a margin buy

// The kind of the ledger entry that an accepted order becomes.
OrderKind KindOf(MarginSide side);
OrderKind KindOf(DeliveryKind kind);

struct OrderResult {
  std::optional<LedgerEntry> accepted;
  std::string refusal;  // the error text shown on the page when refused
};

OrderResult Refused(std::string error_text);

using OrderNumbers = std::function<std::string()>;

// An accepted general-margin sell lowers the stock's inventory.
OrderResult PlaceMarginOrder(SiteState& state, Account& account, const MarginOrderForm& form,
                             const std::string& trading_password, TimePoint now,
                             const OrderNumbers& next_order_no);

// An accepted delivery takes its quantity off the position.
OrderResult PlaceDelivery(SiteState& state, Account& account, const DeliveryForm& form,
                          const std::string& trading_password, TimePoint now,
                          const OrderNumbers& next_order_no);

// A positive whole number of ASCII digits, or nothing.
std::optional<long long> ParseQuantity(const std::string& text);
// The same; on rough pages, whose script writes the separators in, also with
// thousands separators between groups of three ("1,000", "12,345").
std::optional<long long> ParseQuantity(const std::string& text, PageBehaviour behaviour);

}  // namespace practice
