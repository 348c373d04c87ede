#pragma once
// The trading-password confirmation that margin orders and deliveries share.
#include <string>
#include <string_view>
#include <vector>

#include "practice/Html.h"
#include "practice/Orders.h"

namespace practice {

// The printzone of a confirmation page. `leading` are the blocks above the
// password form (the first is the error line); the form then sits in the
// block after them, its submit at form/div[4]/input.
std::string ConfirmZone(const ElementFilter& filter, std::string_view title,
                        const std::vector<std::string>& leading, std::string_view action,
                        const FormFields& carried);

}  // namespace practice
