#pragma once
// What the practice brokerage knows: accounts with their positions, stocks
// with their general-margin short-sale inventory, and inventory changes that
// take effect at a set time.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "practice/LocalTime.h"
#include "practice/PageWeight.h"

namespace practice {

enum class PositionSide { MarginBuy, MarginShort };

struct Position {
  std::string stock;
  PositionSide side;
  long long quantity;
  std::string account_kind;  // "default" or "general": where a delivery books the shares
};

struct Account {
  std::string branch;
  std::string number;
  std::string login_password;
  std::string trading_password;
  std::vector<Position> positions;

  Position* FindPosition(const std::string& stock, PositionSide side);
  const Position* FindPosition(const std::string& stock, PositionSide side) const;
  // Takes `quantity` off the position; a position that reaches zero is gone.
  void ReducePosition(const std::string& stock, PositionSide side, long long quantity);
};

// A count of shares, or a text the stock page shows in place of one ("---").
struct Inventory {
  std::optional<long long> shares;
  std::string text;

  std::string Shown() const;  // with thousands separators when a count
};

struct Stock {
  std::string code;
  std::string name;
  Inventory inventory;
};

struct ScheduledInventory {
  TimePoint at;
  std::string stock;
  Inventory inventory;
};

struct SiteState {
  std::vector<Account> accounts;
  std::vector<Stock> stocks;
  std::vector<ScheduledInventory> scheduled;  // in order of time
  PageWeight page_weight = PageWeight::Light;

  Account* FindAccount(const std::string& branch, const std::string& number);
  Stock* FindStock(const std::string& code);
  // Applies, and forgets, every scheduled change due at `now`.
  void ApplyDueChanges(TimePoint now);
};

// Throws std::invalid_argument naming the offending member; the message never
// holds a value from the state, so it is safe to print.
SiteState ParseState(const nlohmann::json& state);

// The same shape that ParseState reads. Without secrets the accounts keep
// only their positions: no branch, account number or password.
nlohmann::json StateToJson(const SiteState& state, bool with_secrets);

}  // namespace practice
