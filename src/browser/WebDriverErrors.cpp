/*
 * Translates between the error strings of WebDriver answers and the program's error codes, in both
 * directions, from one constant table. Each string and each code stands in one row only, so for
 * listed errors the two lookups undo each other.
 */
#include "browser/WebDriverErrors.h"

#include <array>

namespace browser {
namespace {

// Strings are compared exactly, case and blanks included. A second row for the same code would
// never be found by W3CErrorString, which stops at the first match.
constexpr std::array kW3CErrors{
    W3CError{"element click intercepted", ErrorCode::ElementClickIntercepted},
    W3CError{"element not interactable", ErrorCode::ElementNotInteractable},
    W3CError{"insecure certificate", ErrorCode::InsecureCertificate},
    W3CError{"invalid argument", ErrorCode::InvalidArgument},
    W3CError{"invalid cookie domain", ErrorCode::InvalidCookieDomain},
    W3CError{"invalid element state", ErrorCode::InvalidElementState},
    W3CError{"invalid selector", ErrorCode::InvalidSelector},
    W3CError{"invalid session id", ErrorCode::InvalidSessionId},
    W3CError{"javascript error", ErrorCode::JavascriptError},
    W3CError{"move target out of bounds", ErrorCode::MoveTargetOutOfBounds},
    W3CError{"no such alert", ErrorCode::NoSuchAlert},
    W3CError{"no such cookie", ErrorCode::NoSuchCookie},
    W3CError{"no such element", ErrorCode::NoSuchElement},
    W3CError{"no such frame", ErrorCode::NoSuchFrame},
    W3CError{"no such window", ErrorCode::NoSuchWindow},
    W3CError{"no such shadow root", ErrorCode::NoSuchShadowRoot},
    W3CError{"script timeout", ErrorCode::ScriptTimeout},
    W3CError{"session not created", ErrorCode::SessionNotCreated},
    W3CError{"stale element reference", ErrorCode::StaleElementReference},
    W3CError{"detached shadow root", ErrorCode::DetachedShadowRoot},
    W3CError{"timeout", ErrorCode::Timeout},
    W3CError{"unable to set cookie", ErrorCode::UnableToSetCookie},
    W3CError{"unable to capture screen", ErrorCode::UnableToCaptureScreen},
    W3CError{"unexpected alert open", ErrorCode::UnexpectedAlertOpen},
    W3CError{"unknown command", ErrorCode::UnknownCommand},
    W3CError{"unknown error", ErrorCode::UnknownError},
    W3CError{"unknown method", ErrorCode::UnknownMethod},
    W3CError{"unsupported operation", ErrorCode::UnsupportedOperation},
};

}  // namespace

// The span views static storage, so callers may keep it.
std::span<const W3CError> W3CErrorTable() { return kW3CErrors; }

ErrorCode ErrorCodeFromW3C(std::string_view error) {
  for (const auto& row : kW3CErrors)
    if (row.error == error) return row.code;
  // An unlisted string shares its code with a real "unknown error", so translating it back gives
  // "unknown error" and not the original text.
  return ErrorCode::UnknownError;
}

std::string_view W3CErrorString(ErrorCode code) {
  for (const auto& row : kW3CErrors)
    if (row.code == code) return row.error;
  // This empty view has a null data() pointer; test it with empty() and do not pass data() on as a
  // C string.
  return {};
}

}  // namespace browser
