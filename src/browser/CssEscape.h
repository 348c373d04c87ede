#pragma once
// CSS serialisation of arbitrary text (CSSOM "serialize an identifier" and
// "serialize a string", as CSS.escape does), so that a locator's value is
// always matched literally and never read as selector syntax.
#include <string>
#include <string_view>

namespace browser {

// `value` as a CSS identifier, e.g. for ".<class>". Text is UTF-8; bytes of
// non-ASCII characters pass unchanged.
std::string CssIdentifier(std::string_view value);

// `value` as a double-quoted CSS string, e.g. for [name="..."].
std::string CssString(std::string_view value);

}  // namespace browser
