/*
 * Builds a small TrueType font in memory with two glyphs, a box for .notdef and a blank, wide
 * space. Each table has a function that writes its bytes with Bytes; LateFont puts a directory in
 * front and joins them. The tables depend on each other: glyph 0 is .notdef and glyph 1 the space
 * in Hmtx, Cmap and Loca, and the count of two recurs in Hhea and Maxp. A new glyph has to be
 * added in all of them.
 */
#include "practice/LateFont.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>

namespace practice {

namespace {

// Font units per em, and metrics in them: lines 1.7 em high, spaces 0.8 em.
constexpr int kUnitsPerEm = 1000;
// Ascender minus descender gives the line height: 1250 + 450 = 1700 units. Hhea and Os2 both write
// these values, so that either source gives the same lines.
constexpr int kAscender = 1250;
constexpr int kDescender = -450;
constexpr int kSpaceAdvance = 800;
constexpr int kNotdefAdvance = 500;
// The .notdef box.
constexpr int kBoxLeft = 50;
constexpr int kBoxRight = 450;
constexpr int kBoxTop = 700;

// Big-endian writer, as every sfnt table is.
class Bytes {
 public:
  Bytes& U8(int value) {
    // The mask lets U16 pass its whole value for the low byte.
    data_.push_back(static_cast<char>(value & 0xFF));
    return *this;
  }
  Bytes& U16(int value) { return U8(value >> 8).U8(value); }
  // Two's complement in 16 bits: -450 is written as 0xFE3E.
  Bytes& I16(int value) { return U16(value & 0xFFFF); }
  Bytes& U32(std::uint32_t value) {
    return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF));
  }
  Bytes& Zeros(std::size_t count) {
    data_.append(count, '\0');
    return *this;
  }
  Bytes& Raw(std::string_view text) {
    data_.append(text);
    return *this;
  }
  const std::string& str() const { return data_; }

 private:
  std::string data_;
};

// Sums the table as big-endian 32-bit words, wrapping on overflow. Missing bytes of the last word
// count as zero, which matches the padding that LateFont adds.
std::uint32_t Checksum(const std::string& table) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < table.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
      word = (word << 8) | (at + i < table.size() ? static_cast<unsigned char>(table[at + i]) : 0u);
    sum += word;
  }
  return sum;
}

std::string Head() {
  return Bytes()
      .U32(0x00010000)
      .U32(0x00010000)
      .U32(0)  // checkSumAdjustment: browsers do not check it
      .U32(0x5F0F3CF5)
      .U16(0x000B)
      .U16(kUnitsPerEm)
      .Zeros(16)  // created, modified
      .I16(kBoxLeft)
      .I16(0)
      .I16(kBoxRight)
      .I16(kBoxTop)
      .U16(0)  // macStyle
      .U16(8)  // lowestRecPPEM
      .I16(2)
      .I16(0)  // short loca offsets
      .I16(0)
      .str();
}

std::string Hhea() {
  // The line gap is 0, so lines get no extra height. The widest advance is the space's, and the
  // box leaves 500 - 450 = 50 units on its right.
  return Bytes()
      .U32(0x00010000)
      .I16(kAscender)
      .I16(kDescender)
      .I16(0)
      .U16(kSpaceAdvance)
      .I16(kBoxLeft)
      .I16(kNotdefAdvance - kBoxRight)
      .I16(kBoxRight)
      .I16(1)
      .I16(0)
      .I16(0)
      .Zeros(8)
      .I16(0)
      .U16(2)  // both glyphs have metrics of their own
      .str();
}

std::string Maxp() {
  return Bytes()
      .U32(0x00010000)
      .U16(2)  // glyphs
      .U16(4)  // points of the .notdef box
      .U16(1)  // its one contour
      .U16(0)
      .U16(0)
      .U16(2)  // zones
      .Zeros(16)
      .str();
}

std::string Hmtx() {
  // One pair of advance and left bearing per glyph, in glyph order.
  return Bytes().U16(kNotdefAdvance).I16(kBoxLeft).U16(kSpaceAdvance).I16(0).str();
}

// U+0020 to glyph 1, and the closing segment every format 4 table needs.
std::string Cmap() {
  Bytes sub;
  // The second number is the subtable's length in bytes and must change with the segments: 14 of
  // header, 2 of padding and 8 for each of the two segments make 32.
  sub.U16(4).U16(32).U16(0);
  sub.U16(4).U16(4).U16(1).U16(0);  // segCountX2, searchRange, entrySelector, rangeShift
  sub.U16(0x20).U16(0xFFFF).U16(0);
  sub.U16(0x20).U16(0xFFFF);
  // The delta is added to the character code modulo 65536: 0x20 + (1 - 0x20) is glyph 1, and
  // 0xFFFF + 1 wraps to glyph 0.
  sub.I16(1 - 0x20).I16(1);
  sub.U16(0).U16(0);
  // The subtable starts at byte 12, after 4 bytes of header and one 8-byte record.
  return Bytes().U16(0).U16(1).U16(3).U16(1).U32(12).Raw(sub.str()).str();
}

// .notdef a plain box; the space has no outline.
std::string Glyf() {
  Bytes glyph;
  glyph.I16(1).I16(kBoxLeft).I16(0).I16(kBoxRight).I16(kBoxTop);
  glyph.U16(3);                               // last point of the contour
  glyph.U16(0);                               // no instructions
  glyph.U8(0x01).U8(0x01).U8(0x01).U8(0x01);  // on-curve points, coordinates as words
  // Coordinates are steps from the previous point. With the y steps below, the pen visits (50, 0),
  // (450, 0), (450, 700) and (50, 700); the contour closes itself.
  for (const int dx : {kBoxLeft, kBoxRight - kBoxLeft, 0, kBoxLeft - kBoxRight}) glyph.I16(dx);
  for (const int dy : {0, 0, kBoxTop, 0}) glyph.I16(dy);
  return glyph.str();
}

std::string Loca(std::size_t glyf_size) {
  // Short offsets are stored halved: the 34 bytes of Glyf give 17. Glyph 0 spans 0 to 17 and glyph
  // 1 spans 17 to 17, which marks it as empty.
  const int end = static_cast<int>(glyf_size / 2);
  return Bytes().U16(0).U16(end).U16(end).str();
}

std::string Name() {
  constexpr std::array<std::pair<int, std::string_view>, 4> kNames{
      {{1, "PracticeLate"}, {2, "Regular"}, {4, "PracticeLate Regular"}, {6, "PracticeLate"}}};
  Bytes records;
  Bytes strings;
  int offset = 0;
  for (const auto& [id, text] : kNames) {
    // Names are stored as UTF-16, two bytes a character, so "PracticeLate" takes 24 bytes and the
    // next string starts at offset 24. Widening each char this way works for ASCII only.
    const int length = static_cast<int>(text.size() * 2);
    records.U16(3).U16(1).U16(0x0409).U16(id).U16(length).U16(offset);
    for (const char c : text) strings.U16(c);
    offset += length;
  }
  // Where the strings begin: 6 bytes of header and four 12-byte records make 54.
  const int header = 6 + 12 * static_cast<int>(kNames.size());
  return Bytes()
      .U16(0)
      .U16(static_cast<int>(kNames.size()))
      .U16(header)
      .Raw(records.str())
      .Raw(strings.str())
      .str();
}

std::string Os2() {
  // First and last character are both U+0020, the only one mapped. The second descent is written
  // positive, as the Windows metrics expect.
  return Bytes()
      .U16(4)
      .I16(kSpaceAdvance)
      .U16(400)
      .U16(5)
      .U16(0)
      .Zeros(20)  // sub- and superscript, strikeout
      .I16(0)
      .Zeros(10)  // panose
      .U32(1)     // Basic Latin
      .Zeros(12)
      .Raw("PRAC")
      .U16(0x00C0)  // regular, with the typographic metrics below
      .U16(0x20)
      .U16(0x20)
      .I16(kAscender)
      .I16(kDescender)
      .I16(0)
      .U16(kAscender)
      .U16(-kDescender)
      .U32(1)
      .U32(0)
      .I16(500)
      .I16(700)
      .U16(0)
      .U16(0x20)
      .U16(1)
      .str();
}

// Version 3 carries no glyph names, so the header is the whole table.
std::string Post() { return Bytes().U32(0x00030000).Zeros(28).str(); }

}  // namespace

std::string LateFont() {
  // Kept in a variable because Loca needs its size.
  const std::string glyf = Glyf();
  // Sorted by tag, as the table directory must be.
  const std::map<std::string, std::string> tables = {{"OS/2", Os2()},
                                                     {"cmap", Cmap()},
                                                     {"glyf", glyf},
                                                     {"head", Head()},
                                                     {"hhea", Hhea()},
                                                     {"hmtx", Hmtx()},
                                                     {"loca", Loca(glyf.size())},
                                                     {"maxp", Maxp()},
                                                     {"name", Name()},
                                                     {"post", Post()}};
  const int count = static_cast<int>(tables.size());
  Bytes font;
  // The search fields follow from ten tables: 8 is the largest power of two that fits, so 8 * 16 =
  // 128, its exponent is 3, and 160 - 128 = 32 remains. The fixed 128 and 3 hold for 8 to 15
  // tables.
  font.U32(0x00010000).U16(count).U16(128).U16(3).U16(count * 16 - 128);
  // Offsets count from the start of the font, and the directory takes 12 + 16 * 10 = 172 bytes.
  std::size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, table] : tables) {
    font.Raw(tag).U32(Checksum(table)).U32(static_cast<std::uint32_t>(offset + body.size()));
    // The length without padding; only the offsets take the padding into account.
    font.U32(static_cast<std::uint32_t>(table.size()));
    body += table;
    // Tables start on 4-byte boundaries: the 34 bytes of glyf get 2 zeros, and a multiple of 4
    // gets none.
    body.append((4 - table.size() % 4) % 4, '\0');
  }
  return font.str() + body;
}

}  // namespace practice
