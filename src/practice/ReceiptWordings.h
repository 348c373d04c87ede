#pragma once
// Receipts and refusals as other brokerages word and lay them out: tables,
// definition lists, a label inline with a full-width colon, full-width
// digits, the heading above or below; refusals in the site's frame that look
// like receipts. None of them carries an element id or class, so a client
// can tell what became of an order only by what the page says.
#include <string>
#include <string_view>

#include "practice/Ledger.h"
#include "practice/Pages.h"

namespace practice {

// The key by which a fault leaves a receipt's order number out (its label
// stays, with nothing after it). The site's own: no client knows it.
inline constexpr const char* kOrderNumberKey = "orderNo";

// The part of a receipt's page under the header: one of several layouts,
// chosen by the order number, so that consecutive orders meet each of them.
std::string VariedReceipt(const ElementFilter& filter, const LedgerEntry& entry,
                          std::string_view stock_name);

// A refusal in the site's frame: the refusal text and the order's summary,
// dressed as a receipt is (an empty number field, a dash, an earlier order's
// number under its own label, a refusal that says 受付), the look-alike
// chosen by `serial`.
std::string VariedRefusal(std::string_view refusal, const OrderSummary& order, unsigned serial);

}  // namespace practice
