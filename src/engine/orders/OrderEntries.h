#pragma once
// What a cross order's legs type and pick on their entry forms, the same
// whether a form is filled at the start or ahead of it.
#include <string>
#include <vector>

#include "browser/Session.h"
#include "engine/Param.h"

namespace tavelune {

// Whether the job only reads the inventory; without the option's value the
// safe reading is "check only".
bool ChecksOnly(const Param& param);

// The short sale's entries: code, general margin, count, market or the
// chosen condition, validity and, where chosen, the general account.
std::vector<browser::FormEntry> SellEntries(const Param& param, const std::string& stockCode,
                                            const std::string& stockNum);

// The buy's entries: code, six-month repayment, count, market and the
// chosen condition, validity and, where chosen, the general account.
std::vector<browser::FormEntry> BuyEntries(const Param& param, const std::string& stockCode,
                                           const std::string& stockNum);

}  // namespace tavelune
