#pragma once
// The web font that rough pages wait for. Real sites' fonts arrive after the
// page has been laid out; when they do, every line moves. A font of a single
// glyph is enough for that: it covers only the space, so every other letter
// still comes from the fallback font and stays readable, but as the first
// available font it sets the height of every line and the width of spaces.
#include <string>

namespace practice {

// A TrueType font (font/ttf) with .notdef and a wide space, and line metrics
// well above those of a common sans-serif.
std::string LateFont();

}  // namespace practice
