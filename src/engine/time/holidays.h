#pragma once
// Japan's public holidays under the Act on National Holidays (Act No. 178 of
// 1948) and the special acts that added or moved single days.
//
// Counted as holidays: the national holidays from the Act's entry into force
// (1948-07-20), the one-off days of 1959, 1989, 1990, 1993 and 2019, the moved
// holidays of 2020 and 2021, substitute holidays (from 1973-04-12; the wider
// rule from 2007) and citizens' holidays (from 1985-12-27).
//
// Trust: the equinox days come from the standard astronomical approximation,
// which is good for 1900-2099; the official date is published only about a
// year ahead, so any later year is a forecast. Years after 2099 still follow
// the same rules but their equinox days are not reliable. The law as amended
// up to 2021 is built in: a later amendment or special act needs a code update.
//
// Answers for 1948..2099 come from a table built once; another year is
// computed when asked for and kept per thread. Safe to call from any thread.

// True when the date is a public holiday; false for any other date, including
// dates before 1948-07-20 and dates that do not exist (2023-02-29, month 13).
bool IsJapanesePublicHoliday(int year, unsigned month, unsigned day);
