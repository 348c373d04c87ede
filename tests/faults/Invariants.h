#pragma once
// What holds after every cell of the fault matrices, whatever the site or the
// browser did: the ledger is the judge of what the log says.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// One order of a flow: its name in the ledger and its three lines.
struct Leg {
  const char* kind;
  const char* completed;
  const char* failed;
  const char* unknown;
};

extern const Leg kSell;
extern const Leg kBuy;
extern const Leg kGenbiki;
extern const Leg kGenwatashi;

bool Has(const std::vector<std::string>& lines, const std::string& line);
// A failure line: "NG:" and the genwatashi position step's own line.
bool IsFailureLine(const std::string& line);
int LedgerCount(const nlohmann::json& ledger, const std::string& kind);
// The notice that only one leg of the pair may stand: not a step's line.
bool IsOneLegNotice(const std::string& line);
// The last line that a step wrote, the notices after it left out.
std::string LastStepLine(const std::vector<std::string>& lines);

// At most one order a leg; no "OK:" without its order; every order said to be
// placed or unknown, never failed; no buy after a sell not positively placed;
// nothing in the ledger but these legs; a sell without its buy in the
// ledger is always said as such.
void ExpectLedgerAndLinesAgree(const std::vector<const Leg*>& legs,
                               const std::vector<std::string>& lines, const nlohmann::json& ledger);

// No chromedriver, Chrome or profile folder of this run is left, and none of
// the account's secrets is in `output`.
void ExpectNothingLeftAndNoSecret(const std::string& output);

}  // namespace testing_support
