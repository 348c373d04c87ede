#include "engine/time/holidays.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Wide enough that no int year overflows in the date arithmetic below.
using Year = std::int64_t;
// Days counted from 1970-01-01.
using DayNumber = std::int64_t;

constexpr Year kFirstTabledYear = 1948;
constexpr Year kLastTabledYear = 2099;
constexpr Year kNoEnd = std::numeric_limits<Year>::max();

constexpr Year FloorDiv(Year a, Year b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr bool IsLeapYear(Year year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr unsigned DaysInMonth(Year year, unsigned month) {
  constexpr unsigned kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kLengths[month - 1] + (month == 2 && IsLeapYear(year));
}

// The proleptic Gregorian day number (H. Hinnant's days_from_civil).
constexpr DayNumber DaysFromCivil(Year year, unsigned month, unsigned day) {
  year -= month <= 2;
  const Year era = FloorDiv(year, 400);
  const Year yearOfEra = year - era * 400;
  const Year dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const Year dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// 0 = Sunday .. 6 = Saturday; day 0 (1970-01-01) was a Thursday.
constexpr unsigned WeekdayOf(DayNumber day) { return unsigned((day % 7 + 7 + 4) % 7); }
constexpr unsigned kSunday = 0;

// Dates on which the Act, or an amendment of it, came into force.
constexpr DayNumber kActInForce = DaysFromCivil(1948, 7, 20);
constexpr DayNumber kSubstitutesFrom = DaysFromCivil(1973, 4, 12);
constexpr DayNumber kCitizensHolidaysFrom = DaysFromCivil(1985, 12, 27);
// The 2005 amendment widened both the substitute and the citizens' holiday.
constexpr DayNumber kWiderRulesFrom = DaysFromCivil(2007, 1, 1);

// The day of March (vernal) or September (autumnal) on which the equinox falls
// in Japan, by the standard approximation (good for 1900-2099). Computed in
// micro-days so that the result is exact: March 2088 clears day 20 by 0.00005.
constexpr Year EquinoxDay(Year year, bool autumnal) {
  constexpr Year kMicro = 1'000'000;
  constexpr Year kYearlyDrift = 242'194;
  const Year sinceBase = year - 1980;
  if (year >= 1980) {
    const Year base = autumnal ? 23'248'800 : 20'843'100;
    return FloorDiv(base + kYearlyDrift * sinceBase - kMicro * FloorDiv(sinceBase, 4), kMicro);
  }
  // Before 1980 the leap-year term is counted from 1983, truncated toward zero.
  const Year base = autumnal ? 23'258'800 : 20'835'700;
  return FloorDiv(base + kYearlyDrift * sinceBase - kMicro * ((year - 1983) / 4), kMicro);
}

enum class On { Fixed, NthMonday, VernalEquinox, AutumnalEquinox };

struct NationalHoliday {
  Year first, last;  // years in force
  unsigned month;
  On on;
  unsigned number;  // the day for On::Fixed, n for On::NthMonday
};

// Every national holiday with its years. A change of date ends one row and
// starts another. Dates before the Act came into force are dropped later.
constexpr NationalHoliday kNationalHolidays[] = {
    {1948, kNoEnd, 1, On::Fixed, 1},          // 元日
    {1948, 1999, 1, On::Fixed, 15},           // 成人の日
    {2000, kNoEnd, 1, On::NthMonday, 2},      //   2nd Monday from 2000
    {1967, kNoEnd, 2, On::Fixed, 11},         // 建国記念の日
    {2020, kNoEnd, 2, On::Fixed, 23},         // 天皇誕生日
    {1948, kNoEnd, 3, On::VernalEquinox, 0},  // 春分の日
    {1948, kNoEnd, 4, On::Fixed, 29},  // 天皇誕生日, みどりの日 (1989), 昭和の日 (2007)
    {1948, kNoEnd, 5, On::Fixed, 3},            // 憲法記念日
    {2007, kNoEnd, 5, On::Fixed, 4},            // みどりの日
    {1948, kNoEnd, 5, On::Fixed, 5},            // こどもの日
    {1996, 2002, 7, On::Fixed, 20},             // 海の日
    {2003, 2019, 7, On::NthMonday, 3},          //   3rd Monday from 2003
    {2020, 2020, 7, On::Fixed, 23},             //   moved for the Olympic Games
    {2021, 2021, 7, On::Fixed, 22},             //   moved again after their postponement
    {2022, kNoEnd, 7, On::NthMonday, 3},        //   the 3rd Monday again
    {2016, 2019, 8, On::Fixed, 11},             // 山の日
    {2020, 2020, 8, On::Fixed, 10},             //   moved
    {2021, 2021, 8, On::Fixed, 8},              //   moved
    {2022, kNoEnd, 8, On::Fixed, 11},           //   11 August again
    {1966, 2002, 9, On::Fixed, 15},             // 敬老の日
    {2003, kNoEnd, 9, On::NthMonday, 3},        //   3rd Monday from 2003
    {1948, kNoEnd, 9, On::AutumnalEquinox, 0},  // 秋分の日
    {1966, 1999, 10, On::Fixed, 10},            // 体育の日
    {2000, 2019, 10, On::NthMonday, 2},         //   2nd Monday from 2000
    {2020, 2020, 7, On::Fixed, 24},             // スポーツの日 (renamed), moved
    {2021, 2021, 7, On::Fixed, 23},             //   moved
    {2022, kNoEnd, 10, On::NthMonday, 2},       //   the 2nd Monday again
    {1948, kNoEnd, 11, On::Fixed, 3},           // 文化の日
    {1948, kNoEnd, 11, On::Fixed, 23},          // 勤労感謝の日
    {1989, 2018, 12, On::Fixed, 23},            // 天皇誕生日
    // One-off days of special acts, each treated as a national holiday.
    {1959, 1959, 4, On::Fixed, 10},   // 皇太子明仁親王の結婚の儀
    {1989, 1989, 2, On::Fixed, 24},   // 昭和天皇の大喪の礼
    {1990, 1990, 11, On::Fixed, 12},  // 即位礼正殿の儀
    {1993, 1993, 6, On::Fixed, 9},    // 皇太子徳仁親王の結婚の儀
    {2019, 2019, 5, On::Fixed, 1},    // 天皇の即位の日
    {2019, 2019, 10, On::Fixed, 22},  // 即位礼正殿の儀の行われる日
};

// The holiday's day of its month in `year`; nothing when an equinox estimate
// has drifted out of the month (only in years far from the formula's range).
std::optional<unsigned> DayOfMonth(const NationalHoliday& holiday, Year year) {
  switch (holiday.on) {
    case On::Fixed:
      return holiday.number;
    case On::NthMonday: {
      const unsigned firstWeekday = WeekdayOf(DaysFromCivil(year, holiday.month, 1));
      const unsigned firstMonday = 1 + (8 - firstWeekday) % 7;
      return firstMonday + 7 * (holiday.number - 1);
    }
    case On::VernalEquinox:
    case On::AutumnalEquinox: {
      const Year day = EquinoxDay(year, holiday.on == On::AutumnalEquinox);
      if (day < 1 || day > Year(DaysInMonth(year, holiday.month))) return std::nullopt;
      return unsigned(day);
    }
  }
  return std::nullopt;
}

// Bit d of entry m-1 is set when day d of month m is a holiday.
using MonthMasks = std::array<std::uint32_t, 12>;
// One flag per day of a year, indexed from 0 = 1 January.
using DayFlags = std::array<bool, 366>;

class YearLayout {
 public:
  explicit YearLayout(Year year)
      : m_leap(IsLeapYear(year)), m_firstDay(DaysFromCivil(year, 1, 1)) {}

  unsigned Length() const { return m_leap ? 366 : 365; }
  unsigned Ordinal(unsigned month, unsigned day) const {
    constexpr unsigned kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kDaysBefore[month - 1] + (m_leap && month > 2) + day - 1;
  }
  DayNumber Day(unsigned ordinal) const { return m_firstDay + ordinal; }
  bool IsSunday(unsigned ordinal) const { return WeekdayOf(Day(ordinal)) == kSunday; }

 private:
  bool m_leap;
  DayNumber m_firstDay;
};

DayFlags NationalHolidays(Year year, const YearLayout& layout) {
  DayFlags national{};
  for (const NationalHoliday& holiday : kNationalHolidays) {
    if (year < holiday.first || year > holiday.last) continue;
    const std::optional<unsigned> day = DayOfMonth(holiday, year);
    if (!day) continue;
    const unsigned ordinal = layout.Ordinal(holiday.month, *day);
    if (layout.Day(ordinal) >= kActInForce) national[ordinal] = true;
  }
  return national;
}

// Art. 3(2). No holiday falls late in December, so no substitute crosses into
// the next year and each year can be computed on its own.
DayFlags SubstituteHolidays(const DayFlags& national, const YearLayout& layout) {
  DayFlags substitute{};
  for (unsigned i = 0; i < layout.Length(); ++i) {
    if (!national[i] || !layout.IsSunday(i) || layout.Day(i) < kSubstitutesFrom) continue;
    unsigned next = i + 1;
    // Until 2006 the substitute was simply the Monday; since then it is the
    // first day after the Sunday that is not itself a national holiday.
    if (layout.Day(i) >= kWiderRulesFrom) {
      while (next < layout.Length() && national[next]) ++next;
    }
    if (next < layout.Length()) substitute[next] = true;
  }
  return substitute;
}

// Art. 3(3): a day between two national holidays. Until 2006 a Sunday or a
// substitute holiday did not count.
DayFlags CitizensHolidays(const DayFlags& national, const DayFlags& substitute,
                          const YearLayout& layout) {
  DayFlags citizens{};
  for (unsigned i = 1; i + 1 < layout.Length(); ++i) {
    if (national[i] || !national[i - 1] || !national[i + 1]) continue;
    if (layout.Day(i) < kCitizensHolidaysFrom) continue;
    if (layout.Day(i) < kWiderRulesFrom && (layout.IsSunday(i) || substitute[i])) continue;
    citizens[i] = true;
  }
  return citizens;
}

MonthMasks ComputeYear(Year year) {
  const YearLayout layout(year);
  const DayFlags national = NationalHolidays(year, layout);
  const DayFlags substitute = SubstituteHolidays(national, layout);
  const DayFlags citizens = CitizensHolidays(national, substitute, layout);
  MonthMasks masks{};
  for (unsigned month = 1; month <= 12; ++month) {
    for (unsigned day = 1; day <= DaysInMonth(year, month); ++day) {
      const unsigned i = layout.Ordinal(month, day);
      if (national[i] || substitute[i] || citizens[i]) masks[month - 1] |= 1u << day;
    }
  }
  return masks;
}

using Table = std::array<MonthMasks, kLastTabledYear - kFirstTabledYear + 1>;

// Built on first use; the guard of a function-local static costs one atomic
// load per call, and no lock once built.
const Table& TabledYears() {
  static const Table table = [] {
    Table years{};
    for (Year year = kFirstTabledYear; year <= kLastTabledYear; ++year) {
      years[year - kFirstTabledYear] = ComputeYear(year);
    }
    return years;
  }();
  return table;
}

// Lookups tend to stay within one year, so each thread keeps its last year
// outside the table.
const MonthMasks& YearBeyondTable(Year year) {
  thread_local Year cachedYear = kFirstTabledYear;  // never asked for here
  thread_local MonthMasks cached{};
  if (cachedYear != year) {
    cached = ComputeYear(year);
    cachedYear = year;
  }
  return cached;
}

bool Contains(const MonthMasks& masks, unsigned month, unsigned day) {
  return (masks[month - 1] >> day) & 1u;
}

}  // namespace

bool IsJapanesePublicHoliday(int year, unsigned month, unsigned day) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  if (year < kFirstTabledYear || year > kLastTabledYear) {
    return Contains(YearBeyondTable(year), month, day);
  }
  return Contains(TabledYears()[year - kFirstTabledYear], month, day);
}
