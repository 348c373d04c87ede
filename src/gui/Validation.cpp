// Checking the order parameters before any job starts.
#include <cstdint>

#include <QChar>
#include <QList>
#include <QString>

#include "engine/session/Log.h"
#include "engine/text/Numbers.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

namespace {

using namespace tavelune::gui;

// One part of the start time: its parameter key, its inclusive bounds and the messages for a
// number outside them and for text that is no number.
struct StartTimeField {
  const char* key;
  int min;
  int max;
  const char* rangeMessage;
  const char* nonNumericMessage;
};

// Problems are logged in this order. The messages spell out the bounds as text, so a changed limit
// needs its message changed too.
constexpr StartTimeField kStartTimeFields[] = {
    {KEY_STR_MONTH, TIME_MONTH_MIN, TIME_MONTH_MAX, "NG:月の入力値は1~12の間で値を設定してください",
     "NG:月の入力値に数値以外が設定されています"},
    {KEY_STR_DAY, TIME_DAY_MIN, TIME_DAY_MAX, "NG:日の入力値は1~31の間で値を設定してください",
     "NG:日の入力値に数値以外が設定されています"},
    {KEY_STR_HOUR, TIME_HOUR_MIN, TIME_HOUR_MAX, "NG:時間の入力値は0~23の間で値を設定してください",
     "NG:時間の入力値に数値以外が設定されています"},
    {KEY_STR_MIN, TIME_MINUTE_MIN, TIME_MINUTE_MAX, "NG:分の入力値は0~59の間で値を設定してください",
     "NG:分の入力値に数値以外が設定されています"},
    {KEY_STR_SEC, TIME_SECOND_MIN, TIME_SECOND_MAX, "NG:秒の入力値は0~59の間で値を設定してください",
     "NG:秒の入力値に数値以外が設定されています"},
};

struct RequiredField {
  const char* key;
  const char* emptyMessage;
};

constexpr RequiredField kRequiredFields[] = {
    {KEY_STOCKCODE, "NG:証券コードを入力してください"},
    {KEY_STOCKNUM, "NG:指定株数を入力してください"},
    {KEY_PERIOD, "NG:有効期限を指定してください"},
    {KEY_ORDER, "NG:注文単価を指定してください"},
    {KEY_KOUZA, "NG:口座区分を指定してください"},
};

// Decimal digits only, however many: DecimalDigitsValue gives up on values
// beyond 64 bits, which are still numbers (and far out of every range).
bool OnlyDecimalDigits(const std::string& utf8) {
  // Code points rather than UTF-16 units, so a digit stored as a surrogate pair is judged as one
  // character. Digits of other scripts, such as full-width ones, count as well.
  const auto code = QString::fromStdString(utf8).toUcs4();
  // Empty text is no number, so an empty time field ends up with the non-numeric message.
  if (code.isEmpty()) return false;
  for (const uint point : code)
    if (QChar::category(point) != QChar::Number_DecimalDigit) return false;
  return true;
}

// The field's message, or nullptr when its text is a number within the bounds.
const char* StartTimeProblem(const StartTimeField& field, const std::string& text) {
  if (const auto value = tavelune::DecimalDigitsValue(text)) {
    // The bounds are cast to unsigned for the comparison, so they must not be negative: -1 would
    // become the largest 64-bit value.
    const bool inRange = *value >= std::uint64_t(field.min) && *value <= std::uint64_t(field.max);
    return inRange ? nullptr : field.rangeMessage;
  }
  // Twenty nines exceed 64 bits and get the range message; "1a" gets the non-numeric one.
  return OnlyDecimalDigits(text) ? field.rangeMessage : field.nonNumericMessage;
}

}  // namespace

// Returns true when something is wrong. It does not stop at the first problem, so the user sees
// all of them in the log at once.
bool CheckGuiErr(const Param& param) {
  bool error = false;
  auto report = [&error](const char* message) {
    tavelune::LogLine(message);
    error = true;
  };
  // The time fields matter only with this option checked; otherwise their contents are ignored.
  if (tavelune::ParamChecked(param, KEY_OPT2)) {
    for (const StartTimeField& field : kStartTimeFields)
      if (const char* problem = StartTimeProblem(field, tavelune::ParamText(param, field.key)))
        report(problem);
  }
  // Only emptiness is tested here, not whether the text makes sense.
  for (const RequiredField& field : kRequiredFields)
    if (tavelune::ParamText(param, field.key).empty()) report(field.emptyMessage);
  return error;
}
