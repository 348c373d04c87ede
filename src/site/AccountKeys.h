#pragma once
// Members of the account file "smbc_info.json".

namespace tavelune {

inline constexpr const char* kBranchKey = "Shiten_No";
inline constexpr const char* kAccountNumberKey = "Kouza_no";
inline constexpr const char* kLoginPasswordKey = "PassWard";
inline constexpr const char* kTradingPasswordKey = "Tori_PassWard";

}  // namespace tavelune
