/*
 * Turns the site's JSON state into structs and back, and holds the lookups and timed changes that
 * work on it. ParseState builds a new SiteState through small readers that throw at the first bad
 * member, so a caller never gets a half-read state. Readers of nested objects are handed the path
 * so far, which starts the error message. The Find methods return pointers into the vectors, or
 * null; do not keep one across a change to its vector or a replaced state. Nothing here locks.
 */
#include "practice/SiteState.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "practice/Html.h"

namespace practice {

namespace {

using nlohmann::json;

// Marked noreturn because callers carry on as if the check had passed: Member, for one,
// dereferences its iterator right after.
[[noreturn]] void Invalid(const std::string& where, const std::string& what) {
  throw std::invalid_argument("state " + where + ": " + what);
}

const json& Member(const json& object, const char* key, const std::string& where) {
  if (!object.is_object()) Invalid(where, "expected an object");
  const auto found = object.find(key);
  if (found == object.end()) Invalid(where + "." + key, "missing");
  return *found;
}

std::string String(const json& object, const char* key, const std::string& where) {
  const json& value = Member(object, key, where);
  if (!value.is_string()) Invalid(where + "." + key, "expected a string");
  return value.get<std::string>();
}

std::string OptionalString(const json& object, const char* key, const std::string& where,
                           std::string fallback) {
  // Only an absent key gets the fallback; one that is present but null or a number still throws in
  // String.
  return object.contains(key) ? String(object, key, where) : fallback;
}

long long Count(const json& value, const std::string& where, long long minimum) {
  // The type is tested first because get would turn 2.5 into 2 without complaint. Even 3.0 is
  // refused, as the library holds it as a float.
  if (!value.is_number_integer() || value.get<long long>() < minimum)
    Invalid(where, minimum > 0 ? "expected a positive whole number"
                               : "expected a whole number, zero or more");
  return value.get<long long>();
}

const json& Array(const json& object, const char* key, const std::string& where) {
  // The empty array is static because the function returns a reference, which must outlive the
  // call.
  static const json empty = json::array();
  if (!object.contains(key)) return empty;
  const json& value = object.at(key);
  if (!value.is_array()) Invalid(where + "." + key, "expected an array");
  return value;
}

std::string Indexed(const char* name, std::size_t index) {
  return std::string(name) + "[" + std::to_string(index) + "]";
}

Inventory ReadInventory(const json& value, const std::string& where) {
  // A string becomes the text and a number the count, so one of the two is in use: 500 sets shares
  // to 500, while "---" leaves shares unset. InventoryToJson tests shares to undo this.
  if (value.is_string()) return Inventory{std::nullopt, value.get<std::string>()};
  return Inventory{Count(value, where, 0), {}};
}

json InventoryToJson(const Inventory& inventory) {
  return inventory.shares ? json(*inventory.shares) : json(inventory.text);
}

const char* SideName(PositionSide side) {
  switch (side) {
    case PositionSide::MarginBuy:
      return "margin_buy";
    case PositionSide::MarginShort:
      return "margin_short";
  }
  return "";
}

bool Flag(const json& state, const char* key) {
  // Absent means false; 0, 1 or "true" are refused rather than converted.
  if (!state.contains(key)) return false;
  const json& value = state.at(key);
  if (!value.is_boolean()) Invalid(key, "expected true or false");
  return value.get<bool>();
}

// Read in both directions, by RefusalPageFromName and RefusalPageName. A page with no row here
// would be unknown to the parser and written out as an empty name.
constexpr std::pair<RefusalPage, const char*> kRefusalPageNames[] = {
    {RefusalPage::Confirmation, "confirmation"},
    {RefusalPage::FrameError, "frame_error"},
    {RefusalPage::Entry, "entry"},
    {RefusalPage::Busy, "busy"},
    {RefusalPage::Busy503, "busy_503"},
};

Position ReadPosition(const json& entry, const std::string& where) {
  Position position;
  position.stock = String(entry, "stock", where);
  const std::string side = String(entry, "side", where);
  if (side == "margin_buy")
    position.side = PositionSide::MarginBuy;
  else if (side == "margin_short")
    position.side = PositionSide::MarginShort;
  else
    Invalid(where + ".side", "expected \"margin_buy\" or \"margin_short\"");
  // The minimum of 1 keeps out empty positions, in line with ReducePosition, which removes them at
  // zero.
  position.quantity = Count(Member(entry, "quantity", where), where + ".quantity", 1);
  position.account_kind = OptionalString(entry, "account_kind", where, "default");
  if (position.account_kind != "default" && position.account_kind != "general")
    Invalid(where + ".account_kind", "expected \"default\" or \"general\"");
  return position;
}

Account ReadAccount(const json& entry, const std::string& where) {
  Account account;
  account.branch = String(entry, "branch", where);
  account.number = String(entry, "account", where);
  account.login_password = String(entry, "login_password", where);
  account.trading_password = String(entry, "trading_password", where);
  // The path grows with the nesting, so a missing side in the second position of the first account
  // is reported at accounts[0].positions[1].side.
  const json& positions = Array(entry, "positions", where);
  for (std::size_t i = 0; i < positions.size(); ++i)
    account.positions.push_back(ReadPosition(positions[i], where + "." + Indexed("positions", i)));
  return account;
}

}  // namespace

std::optional<RefusalPage> RefusalPageFromName(std::string_view name) {
  for (const auto& [page, known] : kRefusalPageNames)
    if (name == known) return page;
  return std::nullopt;
}

const char* RefusalPageName(RefusalPage page) {
  for (const auto& [known, name] : kRefusalPageNames)
    if (page == known) return name;
  return "";
}

// Stock and side are matched together, so an account can hold a long and a short position in one
// stock. The pointer is null when there is no match.
Position* Account::FindPosition(const std::string& stock, PositionSide side) {
  const auto found = std::find_if(positions.begin(), positions.end(), [&](const Position& p) {
    return p.stock == stock && p.side == side;
  });
  return found == positions.end() ? nullptr : &*found;
}

const Position* Account::FindPosition(const std::string& stock, PositionSide side) const {
  // The shared search changes nothing, so casting const away for the call is sound, and the result
  // is const again on return.
  return const_cast<Account*>(this)->FindPosition(stock, side);
}

void Account::ReducePosition(const std::string& stock, PositionSide side, long long quantity) {
  Position* position = FindPosition(stock, side);
  if (!position) return;
  position->quantity -= quantity;
  // From 300, taking 100 leaves 200, and taking 300 or more removes the entry. The pointer's
  // distance from data() gives the index to erase; pointers to this and later entries are invalid
  // afterwards.
  if (position->quantity <= 0) positions.erase(positions.begin() + (position - positions.data()));
}

std::string Inventory::Shown() const { return shares ? WithThousands(*shares) : text; }

Account* SiteState::FindAccount(const std::string& branch, const std::string& number) {
  const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) {
    return a.branch == branch && a.number == number;
  });
  return found == accounts.end() ? nullptr : &*found;
}

Stock* SiteState::FindStock(const std::string& code) {
  const auto found =
      std::find_if(stocks.begin(), stocks.end(), [&](const Stock& s) { return s.code == code; });
  return found == stocks.end() ? nullptr : &*found;
}

std::string SiteState::StockName(const std::string& code) {
  const Stock* stock = FindStock(code);
  return stock ? stock->name : std::string();
}

void SiteState::ConfirmingGeneralSell(const std::string& code) {
  // insert reports whether the code is new, so the rival acts once per stock: a second
  // confirmation for the same code returns here, even if the inventory was refilled in between.
  // With the setting off, nothing is recorded.
  if (!rival_empties_inventory_at_confirm || !rival_took.insert(code).second) return;
  if (Stock* stock = FindStock(code)) stock->inventory = Inventory{0, {}};
}

void SiteState::ApplyDueChanges(TimePoint now) {
  // The list is sorted by time, so the loop can stop at the first change still to come. Two due
  // changes for one stock are applied in turn, and the later one stands.
  while (!scheduled.empty() && scheduled.front().at <= now) {
    if (Stock* stock = FindStock(scheduled.front().stock))
      stock->inventory = scheduled.front().inventory;
    // Removed once applied, so that a later call does not set the inventory back to this value.
    scheduled.erase(scheduled.begin());
  }
}

SiteState ParseState(const json& state) {
  if (!state.is_object()) Invalid("(top level)", "expected an object");
  SiteState parsed;

  // Stocks come first because positions and scheduled changes are checked against them below.
  const json& stocks = Array(state, "stocks", "");
  for (std::size_t i = 0; i < stocks.size(); ++i) {
    const std::string where = Indexed("stocks", i);
    Stock stock;
    stock.code = String(stocks[i], "code", where);
    stock.name = OptionalString(stocks[i], "name", where, stock.code);
    stock.inventory = ReadInventory(Member(stocks[i], "inventory", where), where + ".inventory");
    // Checked before the push: afterwards the stock would find itself, and its code would have
    // been moved away.
    if (parsed.FindStock(stock.code)) Invalid(where + ".code", "the same code twice");
    parsed.stocks.push_back(std::move(stock));
  }

  const json& accounts = Array(state, "accounts", "");
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const std::string where = Indexed("accounts", i);
    Account account = ReadAccount(accounts[i], where);
    if (parsed.FindAccount(account.branch, account.number))
      Invalid(where, "the same branch and account twice");
    for (std::size_t p = 0; p < account.positions.size(); ++p)
      if (!parsed.FindStock(account.positions[p].stock))
        Invalid(where + "." + Indexed("positions", p) + ".stock", "not among the stocks");
    parsed.accounts.push_back(std::move(account));
  }

  const json& scheduled = Array(state, "scheduled_inventory", "");
  for (std::size_t i = 0; i < scheduled.size(); ++i) {
    const std::string where = Indexed("scheduled_inventory", i);
    ScheduledInventory change;
    const auto at = ParseLocalTime(String(scheduled[i], "at", where));
    if (!at) Invalid(where + ".at", "expected a local time \"YYYY-MM-DD HH:MM:SS\"");
    change.at = *at;
    change.stock = String(scheduled[i], "stock", where);
    if (!parsed.FindStock(change.stock)) Invalid(where + ".stock", "not among the stocks");
    change.inventory =
        ReadInventory(Member(scheduled[i], "inventory", where), where + ".inventory");
    parsed.scheduled.push_back(std::move(change));
  }
  // From here on an absent member keeps the default that SiteState declares, while one that is
  // present must be valid.
  if (state.contains("page_weight")) {
    const auto weight = PageWeightFromName(String(state, "page_weight", ""));
    if (!weight) Invalid("page_weight", "expected \"light\", \"heavy\" or \"heavy_uncached\"");
    parsed.page_weight = *weight;
  }
  if (state.contains("page_behaviour")) {
    const auto behaviour = PageBehaviourFromName(String(state, "page_behaviour", ""));
    if (!behaviour) Invalid("page_behaviour", "expected \"calm\" or \"rough\"");
    parsed.page_behaviour = *behaviour;
  }
  if (state.contains("refusal_page")) {
    const auto page = RefusalPageFromName(String(state, "refusal_page", ""));
    if (!page)
      Invalid("refusal_page",
              "expected \"confirmation\", \"frame_error\", \"entry\", \"busy\" or \"busy_503\"");
    parsed.refusal_page = *page;
  }
  if (state.contains("receipt_wording")) {
    const std::string wording = String(state, "receipt_wording", "");
    if (wording != "plain" && wording != "varied")
      Invalid("receipt_wording", "expected \"plain\" or \"varied\"");
    parsed.receipt_wording = wording == "varied" ? ReceiptWording::Varied : ReceiptWording::Plain;
  }
  parsed.submit_guard = Flag(state, "submit_guard");
  parsed.rival_empties_inventory_at_confirm = Flag(state, "rival_empties_inventory_at_confirm");
  // The unit is in the key's name: 1500 here is one and a half seconds, while 1500 in
  // entry_form_expiry_s is 25 minutes. Zero is accepted in both.
  if (state.contains("server_time_ms"))
    parsed.server_time =
        std::chrono::milliseconds{Count(state.at("server_time_ms"), "server_time_ms", 0)};
  parsed.single_window_transitions = Flag(state, "single_window_transitions");
  if (state.contains("entry_form_expiry_s"))
    parsed.entry_form_expiry =
        std::chrono::seconds{Count(state.at("entry_form_expiry_s"), "entry_form_expiry_s", 0)};

  // ApplyDueChanges relies on this order. The sort is stable, so of two changes to one stock at
  // the same time, the one listed later in the JSON is applied last and wins.
  std::stable_sort(parsed.scheduled.begin(), parsed.scheduled.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  // rival_took is not read from the JSON: a parsed state starts with it empty, so the rival can
  // take each stock anew.
  return parsed;
}

json StateToJson(const SiteState& state, bool with_secrets) {
  json accounts = json::array();
  for (const Account& account : state.accounts) {
    json positions = json::array();
    for (const Position& p : account.positions)
      positions.push_back({{"stock", p.stock},
                           {"side", SideName(p.side)},
                           {"quantity", p.quantity},
                           {"account_kind", p.account_kind}});
    json entry = {{"positions", positions}};
    // ReadAccount requires all four members, so an account written without them cannot be loaded
    // again.
    if (with_secrets) {
      entry["branch"] = account.branch;
      entry["account"] = account.number;
      entry["login_password"] = account.login_password;
      entry["trading_password"] = account.trading_password;
    }
    accounts.push_back(std::move(entry));
  }
  json stocks = json::array();
  for (const Stock& stock : state.stocks)
    stocks.push_back({{"code", stock.code},
                      {"name", stock.name},
                      {"inventory", InventoryToJson(stock.inventory)}});
  json scheduled = json::array();
  for (const ScheduledInventory& change : state.scheduled)
    scheduled.push_back({{"at", FormatLocalTime(change.at)},
                         {"stock", change.stock},
                         {"inventory", InventoryToJson(change.inventory)}});
  // The keys must stay those that ParseState reads. It ignores keys it does not know, so a
  // misspelt one would be lost on reading without an error, and the default would take its place.
  return {{"accounts", accounts},
          {"stocks", stocks},
          {"scheduled_inventory", scheduled},
          {"page_weight", PageWeightName(state.page_weight)},
          {"page_behaviour", PageBehaviourName(state.page_behaviour)},
          {"refusal_page", RefusalPageName(state.refusal_page)},
          {"receipt_wording", state.receipt_wording == ReceiptWording::Varied ? "varied" : "plain"},
          {"submit_guard", state.submit_guard},
          {"rival_empties_inventory_at_confirm", state.rival_empties_inventory_at_confirm},
          {"server_time_ms", state.server_time.count()},
          {"single_window_transitions", state.single_window_transitions},
          {"entry_form_expiry_s", state.entry_form_expiry.count()}};
}

}  // namespace practice
