#pragma once
// Unicode character properties that reading numbers needs, without a Unicode
// library: the decimal digits (general category Nd) and the blanks.
namespace tavelune {

// The digit value (0 to 9) of a decimal digit of any script; -1 for any other
// code point.
int UnicodeDecimalDigitValue(char32_t code);

// Whether `code` is a blank: tab, line feed, vertical tab, form feed,
// carriage return, U+0085, or a space, line or paragraph separator.
bool IsUnicodeBlank(char32_t code);

}  // namespace tavelune
