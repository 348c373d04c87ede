#pragma once
// What the practice brokerage knows: accounts with their positions, stocks
// with their general-margin short-sale inventory, and inventory changes that
// take effect at a set time.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "practice/LocalTime.h"
#include "practice/PageBehaviour.h"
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

// How the site answers an order's submit that it refuses. Brokerages differ,
// and one site may answer differently from one day to the next.
enum class RefusalPage {
  Confirmation,  // the confirmation again, with the error and a fresh order token
  FrameError,    // an error page inside the logged-in site
  Entry,         // the entry form again, with the error
  Busy,          // the busy page, status 200
  Busy503,       // the busy page, status 503
};

// How the site words its receipts and its refusals in the frame.
enum class ReceiptWording {
  Plain,   // one receipt page, 注文番号 and the number in a span of its own
  Varied,  // several layouts and wordings, and refusals that look like receipts
};

// "confirmation", "frame_error", "entry", "busy", "busy_503"; nothing for another text.
std::optional<RefusalPage> RefusalPageFromName(std::string_view name);
const char* RefusalPageName(RefusalPage page);

struct SiteState {
  std::vector<Account> accounts;
  std::vector<Stock> stocks;
  std::vector<ScheduledInventory> scheduled;  // in order of time
  PageWeight page_weight = PageWeight::Light;
  PageBehaviour page_behaviour = PageBehaviour::Calm;
  RefusalPage refusal_page = RefusalPage::Confirmation;
  ReceiptWording receipt_wording = ReceiptWording::Plain;
  bool submit_guard = false;  // confirmation pages hold their submit back (ConfirmZone.h)
  // Someone else sells the whole general-margin inventory of a stock while
  // its first general-margin sell waits on its confirmation page.
  bool rival_empties_inventory_at_confirm = false;
  std::set<std::string> rival_took;  // stocks whose inventory the rival has taken
  // How long the site takes over every page before it answers.
  std::chrono::milliseconds server_time{0};
  // A form is taken only from the page the session was served last.
  bool single_window_transitions = false;
  // An entry form posted later than this after it was served has expired; 0: never.
  std::chrono::seconds entry_form_expiry{0};

  Account* FindAccount(const std::string& branch, const std::string& number);
  Stock* FindStock(const std::string& code);
  // "" for a stock the site does not know.
  std::string StockName(const std::string& code);
  // Applies, and forgets, every scheduled change due at `now`.
  void ApplyDueChanges(TimePoint now);
  // A general-margin sell's confirmation page is being served for `code`.
  void ConfirmingGeneralSell(const std::string& code);
};

// Throws std::invalid_argument naming the offending member; the message never
// holds a value from the state, so it is safe to print.
SiteState ParseState(const nlohmann::json& state);

// The same shape that ParseState reads. Without secrets the accounts keep
// only their positions: no branch, account number or password.
nlohmann::json StateToJson(const SiteState& state, bool with_secrets);

}  // namespace practice
