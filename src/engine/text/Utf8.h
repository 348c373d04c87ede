#pragma once
#include <string_view>
#include <vector>

namespace tavelune {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Code points of `utf8`; every malformed sequence reads as U+FFFD, which is
// neither a digit nor a blank. A leading byte-order mark is dropped.
std::vector<char32_t> Utf8CodePoints(std::string_view utf8);

}  // namespace tavelune
