/*
 * Builds the URL paths of the site's pages, so that one definition can serve wherever a path is
 * needed. Order paths grow from their entry path: confirm and submit append a segment to it, which
 * works because each entry path ends in a slash.
 */
#pragma once
// Where the practice site's pages live.
#include <string>

#include "practice/Orders.h"
#include "site/PageModel.h"

namespace practice::path {

inline constexpr const char* kLoginPage = tavelune::locators::kLoginPath;
inline constexpr const char* kLoginSubmit = "/Login/0/login/ipan_web/exec/";
inline constexpr const char* kTop = "/Top/";
inline constexpr const char* kSearch = "/Search/";
inline constexpr const char* kOrderMenu = "/Order/";
inline constexpr const char* kControlPrefix = "/__practice/";

inline std::string Stock(const std::string& code) { return "/Stock/" + code + "/"; }

inline std::string MarginEntry(MarginSide side) {
  return side == MarginSide::Sell ? "/Order/sell/" : "/Order/buy/";
}
inline std::string MarginConfirm(MarginSide side) { return MarginEntry(side) + "confirm/"; }
inline std::string MarginSubmit(MarginSide side) { return MarginEntry(side) + "submit/"; }

// The kind picks the branch and the stock code follows it. For Genbiki and "1234" the entry is
// /Delivery/genbiki/1234/, and its submit is /Delivery/genbiki/1234/submit/. The code goes in as
// given, with no escaping.
inline std::string DeliveryEntry(DeliveryKind kind, const std::string& code) {
  return std::string(kind == DeliveryKind::Genbiki ? "/Delivery/genbiki/"
                                                   : "/Delivery/genwatashi/") +
         code + "/";
}
inline std::string DeliveryConfirm(DeliveryKind kind, const std::string& code) {
  return DeliveryEntry(kind, code) + "confirm/";
}
inline std::string DeliverySubmit(DeliveryKind kind, const std::string& code) {
  return DeliveryEntry(kind, code) + "submit/";
}

}  // namespace practice::path
