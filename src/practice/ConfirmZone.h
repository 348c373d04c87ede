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

// How long the submit guard holds a clicked submit back before the form goes.
inline constexpr int kSubmitGuardDelayMs = 300;

// The page with the brokerage's guard against double submits: a click on the
// order submit goes nowhere at once; the clicked input is swapped for a
// disabled button 「送信中…」, so that it has left the document, and the form
// is posted kSubmitGuardDelayMs later. Added before </body>, after every
// element of the page.
std::string WithSubmitGuard(std::string_view html);

}  // namespace practice
