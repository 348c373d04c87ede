// The order checks on their own: which lines, in which order, and the result.
#include <string>
#include <vector>

#include <QMap>
#include <QStringList>
#include <QTest>

#include "GuiTestSupport.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

// The window's control keys, by name.
using namespace tavelune::gui;

namespace {

using Edits = QMap<QString, QString>;

// Written lines are compared whole with these texts, so a changed wording in the checks must be
// changed here as well. Each start-time field has two messages: one for a number outside its
// range, one for text that does not count as a number.
const char* const kMonthRange = "NG:月の入力値は1~12の間で値を設定してください";
const char* const kMonthText = "NG:月の入力値に数値以外が設定されています";
const char* const kDayRange = "NG:日の入力値は1~31の間で値を設定してください";
const char* const kDayText = "NG:日の入力値に数値以外が設定されています";
const char* const kHourRange = "NG:時間の入力値は0~23の間で値を設定してください";
const char* const kHourText = "NG:時間の入力値に数値以外が設定されています";
const char* const kMinuteRange = "NG:分の入力値は0~59の間で値を設定してください";
const char* const kMinuteText = "NG:分の入力値に数値以外が設定されています";
const char* const kSecondRange = "NG:秒の入力値は0~59の間で値を設定してください";
const char* const kSecondText = "NG:秒の入力値に数値以外が設定されています";
const char* const kNoCode = "NG:証券コードを入力してください";
const char* const kNoCount = "NG:指定株数を入力してください";
const char* const kNoPeriod = "NG:有効期限を指定してください";
const char* const kNoPrice = "NG:注文単価を指定してください";
const char* const kNoAccount = "NG:口座区分を指定してください";

// A complete, valid order as the window would hand it over.
Param ValidOrder(bool opt2) {
  // Each data row starts from this order and overwrites only the fields it names, so an expected
  // line can be traced to those edits alone. The start time, 3/3 9:5:7, lies inside every range
  // whether or not OPT2 makes it count.
  return Param{{KEY_STOCKCODE, "7203"}, {KEY_STOCKNUM, "100"}, {KEY_PERIOD, "当日中"},
               {KEY_EXECOND, "なし"},   {KEY_ORDER, "成行"},   {KEY_KOUZA, "特定口座"},
               {KEY_OPT1, true},        {KEY_OPT2, opt2},      {KEY_STR_MONTH, "3"},
               {KEY_STR_DAY, "3"},      {KEY_STR_HOUR, "9"},   {KEY_STR_MIN, "5"},
               {KEY_STR_SEC, "7"}};
}

// The constants are UTF-8 bytes while the written lines are compared as QString, so both sides
// must be decoded the same way.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list;
}

}  // namespace

// Runs CheckGuiErr once per data row and compares two results: the lines it logs, caught by a log
// listener, and the flag it returns. A new case needs only a new row, giving the OPT2 state, the
// fields to overwrite and the lines expected in order.
class CheckGuiErrTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls init and cleanup around each data row, not just around each function, so no row
  // sees the lines of the one before.
  void init() {
    written_.clear();
    // The listener holds a pointer to this object, so cleanup has to take it out again before the
    // object is destroyed.
    tavelune::SetLogListener([this](const std::string& line) { written_.push_back(line); });
  }
  void cleanup() { tavelune::SetLogListener({}); }

  void reportsEachProblemInOrder_data() {
    QTest::addColumn<bool>("opt2");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("valid order") << true << Edits{} << QStringList{};
    // Edits is sorted by key, so the order of the entries here means nothing. The order of the
    // expected lines does: start time from month to second, then code, count, period, price and
    // account.
    QTest::newRow("all wrong: ten lines in order")
        << true << Edits{{KEY_STR_MONTH, "13"}, {KEY_STR_DAY, "x"},  {KEY_STR_HOUR, "24"},
                         {KEY_STR_MIN, ""},     {KEY_STR_SEC, "60"}, {KEY_STOCKCODE, ""},
                         {KEY_STOCKNUM, ""},    {KEY_PERIOD, ""},    {KEY_ORDER, ""},
                         {KEY_KOUZA, ""}}
        << Lines({kMonthRange, kDayText, kHourRange, kMinuteText, kSecondRange, kNoCode, kNoCount,
                  kNoPeriod, kNoPrice, kNoAccount});
    // With OPT2 off the start time is not looked at: neither letters, an hour of 25 nor an empty
    // minute may give a line.
    QTest::newRow("OPT2 unchecked: letters in start time pass") << false
                                                                << Edits{{KEY_STR_MONTH, "ab"},
                                                                         {KEY_STR_DAY, "cd"},
                                                                         {KEY_STR_HOUR, "25"},
                                                                         {KEY_STR_MIN, ""},
                                                                         {KEY_STR_SEC, "①"}}
                                                                << QStringList{};
    // OPT2 switches off only the start-time checks; the required fields are checked in both
    // states.
    QTest::newRow("OPT2 unchecked: empty fields still refused")
        << false << Edits{{KEY_STOCKCODE, ""}, {KEY_KOUZA, ""}} << Lines({kNoCode, kNoAccount});

    // Unicode gives ① and ² a digit value but does not class them as decimal digits, so they must
    // get the text message, not be read as 1 and 2.
    QTest::newRow("circled one in month")
        << true << Edits{{KEY_STR_MONTH, "①"}} << Lines({kMonthText});
    QTest::newRow("superscript two in day")
        << true << Edits{{KEY_STR_DAY, "²"}} << Lines({kDayText});
    // Blanks are not trimmed before the check, on either side of the digit.
    QTest::newRow("blank before 5 in minute")
        << true << Edits{{KEY_STR_MIN, " 5"}} << Lines({kMinuteText});
    QTest::newRow("5 before a blank in second")
        << true << Edits{{KEY_STR_SEC, "5 "}} << Lines({kSecondText});
    // Full-width and Arabic-Indic digits are decimal digits and count by value: this is 12, the
    // highest month, while the next row's 13 gets the range message.
    QTest::newRow("full-width 12 in month passes")
        << true << Edits{{KEY_STR_MONTH, "１２"}} << QStringList{};
    QTest::newRow("full-width 13 in month is out of range")
        << true << Edits{{KEY_STR_MONTH, "１３"}} << Lines({kMonthRange});
    QTest::newRow("Arabic-Indic 12 in month passes")
        << true << Edits{{KEY_STR_MONTH, "١٢"}} << QStringList{};
    // A sign is not a digit, so -1 gets the text message although it also lies below the lowest
    // hour. The same rule refuses +5, whose value would be in range.
    QTest::newRow("-1 in hour is not numeric")
        << true << Edits{{KEY_STR_HOUR, "-1"}} << Lines({kHourText});
    QTest::newRow("+5 in minute is not numeric")
        << true << Edits{{KEY_STR_MIN, "+5"}} << Lines({kMinuteText});
    QTest::newRow("5x in minute is not numeric")
        << true << Edits{{KEY_STR_MIN, "5x"}} << Lines({kMinuteText});
    QTest::newRow("empty second is not numeric")
        << true << Edits{{KEY_STR_SEC, ""}} << Lines({kSecondText});
    QTest::newRow("07 in hour passes") << true << Edits{{KEY_STR_HOUR, "07"}} << QStringList{};
    QTest::newRow("0 in month is out of range")
        << true << Edits{{KEY_STR_MONTH, "0"}} << Lines({kMonthRange});
    QTest::newRow("0 in day is out of range")
        << true << Edits{{KEY_STR_DAY, "0"}} << Lines({kDayRange});
    QTest::newRow("lower bounds pass") << true
                                       << Edits{{KEY_STR_MONTH, "1"},
                                                {KEY_STR_DAY, "1"},
                                                {KEY_STR_HOUR, "0"},
                                                {KEY_STR_MIN, "0"},
                                                {KEY_STR_SEC, "0"}}
                                       << QStringList{};
    // Each field is checked by itself and never against the others, so day 31 passes together with
    // month 2.
    QTest::newRow("upper bounds pass, day 31 in any month") << true
                                                            << Edits{{KEY_STR_MONTH, "2"},
                                                                     {KEY_STR_DAY, "31"},
                                                                     {KEY_STR_HOUR, "23"},
                                                                     {KEY_STR_MIN, "59"},
                                                                     {KEY_STR_SEC, "59"}}
                                                            << QStringList{};
    QTest::newRow("one above each upper bound")
        << true
        << Edits{{KEY_STR_MONTH, "13"},
                 {KEY_STR_DAY, "32"},
                 {KEY_STR_HOUR, "24"},
                 {KEY_STR_MIN, "60"},
                 {KEY_STR_SEC, "60"}}
        << Lines({kMonthRange, kDayRange, kHourRange, kMinuteRange, kSecondRange});
    // Thirty digits overflow any built-in integer type. A failed conversion must not be taken for
    // text: the input is all digits, so the range message is the right one.
    QTest::newRow("number beyond 64 bits is out of range, not text")
        << true << Edits{{KEY_STR_HOUR, "123456789012345678901234567890"}} << Lines({kHourRange});
    // The required fields are tested only for being empty. One blank is enough for the stock code,
    // and letters are enough for the share count.
    QTest::newRow("stock code of one blank passes")
        << true << Edits{{KEY_STOCKCODE, " "}} << QStringList{};
    QTest::newRow("share count of letters passes")
        << true << Edits{{KEY_STOCKNUM, "abc"}} << QStringList{};
    // The execution condition is the one text field that may be empty; no message exists for it.
    QTest::newRow("empty execution condition passes")
        << true << Edits{{KEY_EXECOND, ""}} << QStringList{};
    QTest::newRow("empty stock code") << true << Edits{{KEY_STOCKCODE, ""}} << Lines({kNoCode});
    QTest::newRow("empty share count") << true << Edits{{KEY_STOCKNUM, ""}} << Lines({kNoCount});
    QTest::newRow("empty validity period") << true << Edits{{KEY_PERIOD, ""}} << Lines({kNoPeriod});
    QTest::newRow("empty order price") << true << Edits{{KEY_ORDER, ""}} << Lines({kNoPrice});
    QTest::newRow("empty account type") << true << Edits{{KEY_KOUZA, ""}} << Lines({kNoAccount});
  }

  void reportsEachProblemInOrder() {
    QFETCH(bool, opt2);
    QFETCH(Edits, edits);
    QFETCH(QStringList, expected);
    Param order = ValidOrder(opt2);
    // Every value is stored as text, replacing the entry already in the order, so an edit with ""
    // leaves the key present with an empty value.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
      order[it.key().toStdString()] = it.value().toStdString();

    const bool error = CheckGuiErr(order);

    QStringList written;
    for (const auto& line : written_) written << QString::fromStdString(line);
    // Comparing whole lists catches a missing, extra or repeated line and a wrong order alike.
    QCOMPARE(written, expected);
    // The returned flag must be true exactly when at least one line was written.
    QCOMPARE(error, !expected.isEmpty());
  }

 private:
  // Filled by the listener set in init, in the order the lines are logged.
  std::vector<std::string> written_;
};

// Registration happens while static objects are set up, before main runs. The class name becomes
// the argument that makes main run this class alone.
TAVELUNE_GUI_TEST(CheckGuiErrTest);

#include "CheckGuiErrTest.moc"
