#pragma once
// The members of an smbc_info.json for tests, under the engine's own member
// names, so that a test's file is always one the engine can read.
#include <nlohmann/json.hpp>

#include "site/AccountKeys.h"

namespace testing_support {

inline nlohmann::json AccountMembers(nlohmann::json branch, nlohmann::json account,
                                     nlohmann::json loginPassword, nlohmann::json tradingPassword) {
  return nlohmann::json{{tavelune::kBranchKey, std::move(branch)},
                        {tavelune::kAccountNumberKey, std::move(account)},
                        {tavelune::kLoginPasswordKey, std::move(loginPassword)},
                        {tavelune::kTradingPasswordKey, std::move(tradingPassword)}};
}

}  // namespace testing_support
