#pragma once
// Reading numbers typed by the user or shown by the site. Any Unicode decimal
// digit (general category Nd) counts, worth its digit value: full-width １２
// reads as 12; ①, ² and other number-like characters do not.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelune {

// The value of a text made only of decimal digits (at least one, leading zeros
// allowed); nothing for any other text or a value beyond 64 bits.
std::optional<std::uint64_t> DecimalDigitsValue(std::string_view utf8);

// The value of a whole number: optional blanks around it, an optional sign,
// then decimal digits as above. Nothing for any other text.
std::optional<std::int64_t> WholeNumberValue(std::string_view utf8);

}  // namespace tavelune
