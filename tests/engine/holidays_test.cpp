/*
 * Checks IsJapanesePublicHoliday against a reference list and against single dates chosen by hand.
 * ReadReference loads the list into an ordered set and takes the first and last year from it; the
 * day-by-day test then walks through those years and collects the differences in both directions.
 * Dates outside the list, and dates that do not exist, run through one parameterised test whose
 * rows carry their reason. Another test switches between two years at every call, to show that an
 * answer does not depend on the year asked about before.
 */
#include "engine/time/holidays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "support/RowNames.h"

namespace {

using namespace std::chrono;

struct ReferenceDays {
  std::set<sys_days> holidays;
  // Both stay at year 0 when no holiday was read, so a caller has to check the set before using
  // them.
  year first{}, last{};
};

// jp-holidays.csv: header "date,name", then one "YYYY-MM-DD,name" row per holiday.
ReferenceDays ReadReference() {
  // The macro must expand to a string literal, because it is joined to the file name. A file that
  // does not open gives no lines and so an empty set, which the caller reports.
  std::ifstream file(TAVELUNE_TESTDATA_DIR "/jp-holidays.csv");
  ReferenceDays reference;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    int y = 0;
    unsigned m = 0, d = 0;
    char dash1 = 0, dash2 = 0, comma = 0;
    std::istringstream row(line);
    // The char variables take up the separators. Without them the dash would be read as a sign: in
    // 2024-03-05 the month would come out of "-03". The name after the comma is left unread.
    row >> y >> dash1 >> m >> dash2 >> d >> comma;
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!row || dash1 != '-' || dash2 != '-' || comma != ',' || !date.ok()) {
      // ADD_FAILURE records the failure and goes on. FAIL would not compile here, since it returns
      // without a value.
      ADD_FAILURE() << "unreadable row: " << line;
      continue;
    }
    reference.holidays.insert(sys_days{date});
  }
  if (!reference.holidays.empty()) {
    // The set is sorted, so its ends are the earliest and the latest holiday.
    reference.first = year_month_day{*reference.holidays.begin()}.year();
    reference.last = year_month_day{*reference.holidays.rbegin()}.year();
  }
  return reference;
}

bool IsHoliday(sys_days d) {
  const year_month_day date{d};
  return IsJapanesePublicHoliday(int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

std::string Iso(year_month_day date) {
  // The longest text a chrono year allows, -32767-12-31, takes 13 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

TEST(JapaneseHolidays, AgreesWithReferenceDayByDay) {
  const ReferenceDays reference = ReadReference();
  ASSERT_FALSE(reference.holidays.empty()) << "jp-holidays.csv not found or empty";

  // The differences are collected, so one run names every wrong day and not just the first.
  std::vector<std::string> missing, extra;
  // The walk covers whole years, from 1 January to 31 December, so a wrong holiday before the
  // first listed day or after the last is noticed too.
  const sys_days end{year_month_day{reference.last, December, day{31}}};
  for (sys_days d{year_month_day{reference.first, January, day{1}}}; d <= end; d += days{1}) {
    const bool computed = IsHoliday(d);
    const bool listed = reference.holidays.count(d) > 0;
    if (listed && !computed) missing.push_back(Iso(year_month_day{d}));
    if (computed && !listed) extra.push_back(Iso(year_month_day{d}));
  }
  EXPECT_TRUE(missing.empty()) << "listed but not computed: " << testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "computed but not listed: " << testing::PrintToString(extra);
}

// Years beyond the table are computed and kept per thread; asking about two
// such years in turn must not mix them up.
TEST(JapaneseHolidays, YearsBeyondTableDoNotMix) {
  const sys_days start2100{year{2100} / January / 1}, start2101{year{2101} / January / 1};
  std::vector<bool> alone2100, alone2101, mixed2100, mixed2101;
  // Neither 2100 nor 2101 is a leap year, so 365 days cover each of them. These two loops stay
  // within one year at a time and give the answers to compare with.
  for (int i = 0; i < 365; ++i) alone2100.push_back(IsHoliday(start2100 + days{i}));
  for (int i = 0; i < 365; ++i) alone2101.push_back(IsHoliday(start2101 + days{i}));
  for (int i = 0; i < 365; ++i) {
    mixed2100.push_back(IsHoliday(start2100 + days{i}));
    mixed2101.push_back(IsHoliday(start2101 + days{i}));
  }
  // If both years had the same holidays, a mix-up could not be seen. They differ in January
  // already: the second Monday is the 11th in 2100 and the 10th in 2101.
  ASSERT_NE(alone2100, alone2101);
  EXPECT_EQ(mixed2100, alone2100);
  EXPECT_EQ(mixed2101, alone2101);
}

// The parts are plain integers, because std::chrono::year could not hold INT_MIN or INT_MAX.
struct DateCase {
  const char* why;
  int year;
  unsigned month, day;
  bool holiday;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.why; }

class JapaneseHolidayCase : public testing::TestWithParam<DateCase> {};

TEST_P(JapaneseHolidayCase, Answers) {
  const DateCase& c = GetParam();
  EXPECT_EQ(IsJapanesePublicHoliday(c.year, c.month, c.day), c.holiday)
      << c.year << '-' << c.month << '-' << c.day;
}

// Days outside the reference file, from the Act and the special acts.
INSTANTIATE_TEST_SUITE_P(
    BeforeReference, JapaneseHolidayCase,
    testing::Values(
        DateCase{"1947: no Act yet", 1947, 11, 3, false},
        DateCase{"1948 New Year precedes the Act (in force 1948-07-20)", 1948, 1, 1, false},
        DateCase{"1948 Constitution Day precedes the Act", 1948, 5, 3, false},
        DateCase{"1948 first autumnal equinox day", 1948, 9, 23, true},
        DateCase{"1948 Culture Day", 1948, 11, 3, true},
        DateCase{"1948 Labour Thanksgiving Day", 1948, 11, 23, true},
        DateCase{"1949 first New Year's Day", 1949, 1, 1, true},
        DateCase{"1949 Coming of Age Day on 15 January", 1949, 1, 15, true},
        DateCase{"1959 Crown Prince's wedding", 1959, 4, 10, true},
        DateCase{"1959 the day before the wedding", 1959, 4, 9, false},
        DateCase{"1960 vernal equinox on 20 March", 1960, 3, 20, true},
        DateCase{"1960 not 21 March", 1960, 3, 21, false},
        DateCase{"1962 Sunday 29 April has no substitute before 1973", 1962, 4, 30, false},
        DateCase{"1965 no Respect for the Aged Day yet", 1965, 9, 15, false},
        DateCase{"1966 first Respect for the Aged Day", 1966, 9, 15, true},
        DateCase{"1966 first Health and Sports Day", 1966, 10, 10, true},
        DateCase{"1966 no National Foundation Day yet", 1966, 2, 11, false},
        DateCase{"1967 first National Foundation Day", 1967, 2, 11, true}),
    testing_support::ByWhy());

// In 2054, 3 May is a Sunday and 4 and 5 May are holidays themselves, so the substitute moves on
// to 6 May. In September a single day between two holidays becomes one too: in both 2054 and 2099
// the third Monday is the 21st and the equinox the 23rd, which makes the 22nd a holiday.
INSTANTIATE_TEST_SUITE_P(
    AfterReference, JapaneseHolidayCase,
    testing::Values(DateCase{"2054 Sunday 3 May gives substitute 6 May", 2054, 5, 6, true},
                    DateCase{"2054 Tuesday between Respect for the Aged Day and equinox", 2054, 9,
                             22, true},
                    DateCase{"2099 vernal equinox on 20 March", 2099, 3, 20, true},
                    DateCase{"2099 not 21 March", 2099, 3, 21, false},
                    DateCase{"2099 autumnal equinox on 23 September", 2099, 9, 23, true},
                    DateCase{"2099 citizens' holiday 22 September", 2099, 9, 22, true},
                    DateCase{"2099 not 24 September", 2099, 9, 24, false},
                    DateCase{"2099 New Year's Eve is a working day", 2099, 12, 31, false},
                    DateCase{"2100 computed beyond the table", 2100, 1, 1, true},
                    DateCase{"2100 Second Monday of January", 2100, 1, 11, true},
                    DateCase{"2100 not 2 January", 2100, 1, 2, false}),
    testing_support::ByWhy());

// A date that does not exist is answered with false, not with an error. UINT_MAX turns into -1
// when converted to int, so an upper bound tested after such a conversion would let it through.
// With INT_MAX, even adding one to the year would overflow.
INSTANTIATE_TEST_SUITE_P(
    InvalidOrExtreme, JapaneseHolidayCase,
    testing::Values(
        DateCase{"29 February of a common year", 2023, 2, 29, false},
        DateCase{"31 April", 2024, 4, 31, false}, DateCase{"month 0", 2024, 0, 1, false},
        DateCase{"month 13", 2024, 13, 1, false}, DateCase{"huge month", 2024, UINT_MAX, 1, false},
        DateCase{"day 0", 2024, 1, 0, false}, DateCase{"day 32", 2024, 1, 32, false},
        DateCase{"huge day", 2024, 1, UINT_MAX, false}, DateCase{"year 1 New Year", 1, 1, 1, false},
        DateCase{"lowest int year", INT_MIN, 1, 1, false},
        DateCase{"highest int year keeps New Year's Day", INT_MAX, 1, 1, true}),
    testing_support::ByWhy());

}  // namespace
