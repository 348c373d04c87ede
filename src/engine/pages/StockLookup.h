#pragma once
// The stock lookup: the three page steps that open a stock's page from the
// header search of any logged-in page.
#include <string>

namespace tavelune {

// Opens the stock's page. When the code was typed ahead in the same session
// and the field still holds exactly it, only the search is clicked.
void StockLookup(const std::string& stockCode);

// Types the stock code into the header search of the current page ahead of
// the lookup; the site sees nothing until the search is clicked. A failure
// is not reported: the lookup then types the code itself.
void TypeStockCodeAhead(const std::string& stockCode) noexcept;

}  // namespace tavelune
