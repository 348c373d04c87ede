/*
 * Turns accepted orders and received requests into JSON arrays, each in the order of adding.
 * Records of both kinds get their time fields from AddTimeFields, and some text fields are left
 * out when empty, so a reader must test for those keys. NoteRefusal can mark only a request that
 * Add has already stored, so Add has to come first.
 */
#include "practice/Ledger.h"

namespace practice {

const char* OrderKindName(OrderKind kind) {
  switch (kind) {
    case OrderKind::Sell:
      return "sell";
    case OrderKind::Buy:
      return "buy";
    case OrderKind::Genbiki:
      return "genbiki";
    case OrderKind::Genwatashi:
      return "genwatashi";
  }
  return "";
}

nlohmann::json LedgerEntryToJson(const LedgerEntry& entry) {
  nlohmann::json record;
  AddTimeFields(record, entry.time);
  record["kind"] = OrderKindName(entry.kind);
  record["stock"] = entry.stock;
  record["quantity"] = entry.quantity;
  record["condition"] = entry.condition;
  record["validity"] = entry.validity;
  record["account"] = entry.account;
  record["order_no"] = entry.order_no;
  // A margin sell leaves repayment_term empty, so its record has no such key rather than an empty
  // string.
  if (!entry.margin_type.empty()) record["margin_type"] = entry.margin_type;
  if (!entry.repayment_term.empty()) record["repayment_term"] = entry.repayment_term;
  return record;
}

nlohmann::json Ledger::ToJson() const {
  nlohmann::json entries = nlohmann::json::array();
  for (const LedgerEntry& entry : entries_) entries.push_back(LedgerEntryToJson(entry));
  return entries;
}

void RequestLog::Add(TimePoint time, std::string method, std::string path) {
  requests_.push_back({time, std::move(method), std::move(path), {}});
}

// Searches from the newest request back, so of two with the same method and path the later one
// gets the reason. With no match, `why` is dropped.
void RequestLog::NoteRefusal(const std::string& method, const std::string& path, std::string why) {
  for (auto request = requests_.rbegin(); request != requests_.rend(); ++request)
    if (request->method == method && request->path == path) {
      request->refused = std::move(why);
      return;
    }
}

nlohmann::json RequestLog::ToJson() const {
  nlohmann::json requests = nlohmann::json::array();
  for (const Request& request : requests_) {
    nlohmann::json record;
    AddTimeFields(record, request.time);
    record["method"] = request.method;
    record["path"] = request.path;
    if (!request.refused.empty()) record["refused"] = request.refused;
    requests.push_back(std::move(record));
  }
  return requests;
}

}  // namespace practice
