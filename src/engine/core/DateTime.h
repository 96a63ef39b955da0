#pragma once
// Date and time as the documents carry them: the wall clock, and the UTC offset it was read or made
// with (none for a wall clock that takes the configured offset when written).
#include <climits>
#include <compare>
#include <string>
#include <string_view>

namespace pravex {

struct DateTime {
  static constexpr int kNoOffset = INT_MIN;

  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  // Minutes east of UTC ("-03:00" is -180); kNoOffset when the date-time carries none.
  int utcOffsetMinutes = kNoOffset;

  constexpr bool isNull() const { return year == 0; }
  constexpr bool hasOffset() const { return utcOffsetMinutes != kNoOffset; }
  static constexpr DateTime date(int y, int m, int d) { return DateTime{y, m, d}; }
  // The machine's wall clock, carrying the machine's offset: an instant.
  static DateTime nowLocal();

  // "YYYY-MM-DD" and "YYYY-MM-DDThh:mm:ss".
  std::string isoDate() const;
  std::string isoDateTime() const;
  // "-03:00" style; empty without an offset.
  std::string offsetText() const;
  // Days since 1970-01-01 of the date part (proleptic Gregorian).
  long daysFromEpoch() const;
  // Day of week, 0 = Sunday.
  int weekday() const;
  static DateTime fromDaysFromEpoch(long days);
  // Seconds of the wall clock since 1970-01-01 00:00, the offset not applied, and back.
  long long wallSeconds() const;
  static DateTime fromWallSeconds(long long seconds, int millisecond = 0);
  // The same instant on the clock of another offset; a date-time without offset is not an instant
  // and comes back as it is.
  DateTime atOffset(int offsetMinutes) const;

  // Minutes of "±hh:mm"; kNoOffset for anything else.
  static int parseOffset(std::string_view text);
  // The offset that ends a date-time text ("…hh:mm[:ss[.fff]]" then "Z" or "±hh:mm"); kNoOffset
  // when it ends otherwise.
  static int offsetIn(std::string_view dateTime);

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

} // namespace pravex
