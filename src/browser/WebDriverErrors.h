#pragma once
// The W3C WebDriver error strings ("no such element", ...) and our codes.
#include <span>
#include <string_view>

#include "browser/Error.h"

namespace browser {

struct W3CError {
  std::string_view error;  // the "error" member of a W3C error answer
  ErrorCode code;
};

// Every W3C error, one row each.
std::span<const W3CError> W3CErrorTable();

// The code of a W3C error string; UnknownError for one the table lacks.
ErrorCode ErrorCodeFromW3C(std::string_view error);

// The W3C string of a code; empty for codes of our own (ConnectionLost, ...).
std::string_view W3CErrorString(ErrorCode code);

}  // namespace browser
