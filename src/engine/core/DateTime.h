#pragma once
// Local wall-clock date and time as the documents carry it (no zone: the UTC offset is written apart).
#include <compare>
#include <string>

namespace pravex {

struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;

  constexpr bool isNull() const { return year == 0; }
  static constexpr DateTime date(int y, int m, int d) { return DateTime{y, m, d}; }
  static DateTime nowLocal();

  // "YYYY-MM-DD" and "YYYY-MM-DDThh:mm:ss".
  std::string isoDate() const;
  std::string isoDateTime() const;
  // Days since 1970-01-01 of the date part (proleptic Gregorian).
  long daysFromEpoch() const;
  // Day of week, 0 = Sunday.
  int weekday() const;
  static DateTime fromDaysFromEpoch(long days);

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

} // namespace pravex
