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

// What the confirmation and the receipt first say of an order, in this order:
// 取引 (the kind), 銘柄コード, 銘柄名, 数量.
struct OrderSummary {
  OrderKind kind;
  std::string code;
  std::string name;   // "" for a stock the site does not know
  std::string count;  // as the page shows it, with its unit
};

// 信用 新規売, 信用 新規買, 現引, 現渡.
const char* OrderKindText(OrderKind kind);
SummaryRows OrderSummaryRows(const OrderSummary& order);

// `error`: the refusal of an order's submit, when the site answers the entry again.
std::string MarginEntryPage(const ElementFilter& filter, MarginSide side,
                            std::string_view error = {});
// `token`: the one-time order token that the submit must carry back.
std::string MarginConfirmPage(const ElementFilter& filter, const MarginOrderForm& form,
                              std::string_view stock_name, std::string_view token,
                              std::string_view error = {});

std::string DeliveryEntryPage(const ElementFilter& filter, DeliveryKind kind, const Stock& stock,
                              const Position* position, std::string_view error = {});
std::string DeliveryConfirmPage(const ElementFilter& filter, const DeliveryForm& form,
                                std::string_view stock_name, std::string_view token,
                                std::string_view error = {});

std::string ReceiptPage(const ElementFilter& filter, const LedgerEntry& entry,
                        std::string_view stock_name, ReceiptWording wording);

// An order's error page inside the logged-in site: no form, no order number.
std::string OrderErrorPage(const ElementFilter& filter, std::string_view error);

// The answer to a submit whose order token was already spent (or never issued).
std::string SpentTokenPage(const ElementFilter& filter);

// What a brokerage answers a form posted out of turn, inside the logged-in
// site: one from a page other than the last it served the session, and an
// entry form kept past its time.
std::string TransitionErrorPage(const ElementFilter& filter);
std::string ExpiredFormPage(const ElementFilter& filter);

// A logged-in page for a path or a stock that does not exist.
std::string NotFoundPage(const ElementFilter& filter, std::string_view what);

// The page a crowded brokerage answers instead of any other: no header, no
// form, nothing done.
std::string BusyPage();

}  // namespace practice
