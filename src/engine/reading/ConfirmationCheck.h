#pragma once
// Reading an order's confirmation page before the trading password goes in:
// whatever a page script, a suggest list or a stray click did to the entry
// form after it was read back shows here, while nothing has been sent yet.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelune {

// Whether the page's text shows the stock code and, when given, the share
// count. Each must stand as a whole run of letters and digits, read after
// folding full-width forms to ASCII and dropping thousands separators: so
// "1,000" and "１０００" show 1000, and 100 is not shown by "1001". Letters
// of a code compare without case ("130a" is shown by "130A").
bool ConfirmationShowsOrder(std::string_view pageText, std::string_view stockCode,
                            std::optional<std::int64_t> shares);

}  // namespace tavelune
