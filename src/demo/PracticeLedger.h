#pragma once
// The practice site's ledger of the orders it accepted.
#include <optional>
#include <string>

namespace demo {

// The ledger as the site's JSON text (GET /__practice/ledger on 127.0.0.1),
// or nothing when the site cannot be reached.
std::optional<std::string> FetchPracticeLedger(int port);

}  // namespace demo
