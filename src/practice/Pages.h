#pragma once
// The HTML of every page of the practice site. Each takes the filter of the
// elements that a fault leaves out.
#include <string>
#include <string_view>

#include "practice/Html.h"
#include "practice/Ledger.h"
#include "practice/Orders.h"
#include "practice/SiteState.h"

namespace practice {

std::string LoginPage(const ElementFilter& filter, std::string_view error = {});

std::string TopPage(const ElementFilter& filter);
// `found` is null when no stock has the code searched for.
std::string SearchResultPage(const ElementFilter& filter, std::string_view word,
                             const Stock* found);
std::string StockPage(const ElementFilter& filter, const Stock& stock, const Account& account);

std::string OrderMenuPage(const ElementFilter& filter);
std::string MarginEntryPage(const ElementFilter& filter, MarginSide side);
// `token`: the one-time order token that the submit must carry back.
std::string MarginConfirmPage(const ElementFilter& filter, const MarginOrderForm& form,
                              std::string_view token, std::string_view error = {});

std::string DeliveryEntryPage(const ElementFilter& filter, DeliveryKind kind, const Stock& stock,
                              const Position* position);
std::string DeliveryConfirmPage(const ElementFilter& filter, const DeliveryForm& form,
                                std::string_view token, std::string_view error = {});

std::string ReceiptPage(const ElementFilter& filter, const LedgerEntry& entry);

// The answer to a submit whose order token was already spent (or never issued).
std::string SpentTokenPage(const ElementFilter& filter);

// A logged-in page for a path or a stock that does not exist.
std::string NotFoundPage(const ElementFilter& filter, std::string_view what);

}  // namespace practice
