/*
 * Converts between clock time points and local calendar text, down to the microsecond. Parsing
 * moves one index through the text with small readers, and the first reader that fails ends the
 * parse. Both directions use the C library's calendar functions under one mutex.
 */
#include "practice/LocalTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace practice {

namespace {

using std::chrono::microseconds;

// std::localtime and std::mktime share static state.
std::mutex& CalendarMutex() {
  static std::mutex mutex;
  return mutex;
}

// Needs exactly `digits` digits and leaves `at` just after them. On failure `at` and `value` may
// already have moved, so the caller has to give up rather than try another reading.
bool ReadNumber(const std::string& text, std::size_t& at, std::size_t digits, int& value) {
  value = 0;
  for (std::size_t i = 0; i < digits; ++i, ++at) {
    // The cast matters because std::isdigit is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool Expect(const std::string& text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::int64_t MicrosSinceEpoch(TimePoint time) {
  return std::chrono::duration_cast<microseconds>(time.time_since_epoch()).count();
}

std::string FormatLocalTime(TimePoint time) {
  const auto since_epoch = MicrosSinceEpoch(time);
  std::int64_t seconds = since_epoch / 1'000'000;
  std::int64_t micros = since_epoch % 1'000'000;
  // Division truncates toward zero, so times before the epoch leave a negative remainder. One
  // microsecond before it gives 0 seconds and -1, turned here into second -1 and 999999 micros.
  if (micros < 0) {
    micros += 1'000'000;
    --seconds;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm local{};
  {
    // std::localtime returns a pointer to shared storage, so the result is copied before the lock
    // is released.
    std::lock_guard lock(CalendarMutex());
    local = *std::localtime(&whole);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06lld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(micros));
  return text;
}

std::optional<TimePoint> ParseLocalTime(const std::string& text) {
  std::size_t at = 0;
  int year, month, day, hour, minute, second;
  if (!(ReadNumber(text, at, 4, year) && Expect(text, at, '-') && ReadNumber(text, at, 2, month) &&
        Expect(text, at, '-') && ReadNumber(text, at, 2, day) && Expect(text, at, ' ') &&
        ReadNumber(text, at, 2, hour) && Expect(text, at, ':') && ReadNumber(text, at, 2, minute) &&
        Expect(text, at, ':') && ReadNumber(text, at, 2, second)))
    return std::nullopt;
  int micros = 0;
  if (at < text.size()) {
    if (!Expect(text, at, '.')) return std::nullopt;
    const std::size_t digits = text.size() - at;
    if (digits == 0 || digits > 6 || !ReadNumber(text, at, digits, micros)) return std::nullopt;
    // Scales a short fraction to microseconds: ".5" reads as 5 and becomes 500000, ".123456" stays
    // as it is.
    for (std::size_t i = digits; i < 6; ++i) micros *= 10;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;

  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving applies on that date.
  fields.tm_isdst = -1;
  std::time_t seconds;
  {
    std::lock_guard lock(CalendarMutex());
    seconds = std::mktime(&fields);
  }
  // mktime moves 31 April to 1 May; such a date does not exist.
  if (seconds == static_cast<std::time_t>(-1) || fields.tm_mday != day ||
      fields.tm_mon != month - 1)
    return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds) + microseconds{micros};
}

void AddTimeFields(nlohmann::json& record, TimePoint time) {
  record["time_us"] = MicrosSinceEpoch(time);
  record["local_time"] = FormatLocalTime(time);
}

}  // namespace practice
