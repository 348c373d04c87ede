#pragma once
// The orders the practice site accepted, and the requests it was sent.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "practice/LocalTime.h"

namespace practice {

enum class OrderKind { Sell, Buy, Genbiki, Genwatashi };

const char* OrderKindName(OrderKind kind);

struct LedgerEntry {
  TimePoint time;
  OrderKind kind;
  std::string stock;
  long long quantity;
  std::string condition;  // "none", "open" or "close"
  std::string validity;   // "today" or "this_week"
  std::string account;    // "default" or "general"
  std::string order_no;
  std::string margin_type;     // margin orders: "general" or "standard"
  std::string repayment_term;  // buys: "6months", "indefinite" or "day"
};

nlohmann::json LedgerEntryToJson(const LedgerEntry& entry);

class Ledger {
 public:
  void Add(LedgerEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear() { entries_.clear(); }
  nlohmann::json ToJson() const;

 private:
  std::vector<LedgerEntry> entries_;
};

// Method and path of every request to the pages; never a query or a body.
class RequestLog {
 public:
  void Add(TimePoint time, std::string method, std::string path);
  // Notes why the site refused the latest request to `path`.
  void NoteRefusal(const std::string& method, const std::string& path, std::string why);
  void Clear() { requests_.clear(); }
  nlohmann::json ToJson() const;

 private:
  struct Request {
    TimePoint time;
    std::string method;
    std::string path;
    std::string refused;  // empty unless the site refused the request outright
  };
  std::vector<Request> requests_;
};

}  // namespace practice
