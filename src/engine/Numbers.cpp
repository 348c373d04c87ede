#include "engine/Numbers.h"

#include <QChar>
#include <QList>
#include <QString>

#include <limits>

namespace tavelune {
namespace {

std::optional<std::uint64_t> DigitsValue(const QList<uint>& code, qsizetype begin, qsizetype end) {
  if (begin >= end) return {};
  std::uint64_t value = 0;
  for (qsizetype i = begin; i < end; ++i) {
    if (QChar::category(code[i]) != QChar::Number_DecimalDigit) return {};
    const int digit = QChar::digitValue(code[i]);
    if (digit < 0 || value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return {};
    value = value * 10 + static_cast<unsigned>(digit);
  }
  return value;
}

QList<uint> CodePoints(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
}

}  // namespace

std::optional<std::uint64_t> DecimalDigitsValue(std::string_view utf8) {
  const auto code = CodePoints(utf8);
  return DigitsValue(code, 0, code.size());
}

std::optional<std::int64_t> WholeNumberValue(std::string_view utf8) {
  const auto code = CodePoints(utf8);
  qsizetype begin = 0, end = code.size();
  while (begin < end && QChar::isSpace(code[begin])) ++begin;
  while (end > begin && QChar::isSpace(code[end - 1])) --end;
  bool negative = false;
  if (begin < end && (code[begin] == uint('+') || code[begin] == uint('-'))) {
    negative = code[begin] == uint('-');
    ++begin;
  }
  const auto magnitude = DigitsValue(code, begin, end);
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!magnitude || *magnitude > kMax) return {};
  const auto value = static_cast<std::int64_t>(*magnitude);
  return negative ? -value : value;
}

}  // namespace tavelune
