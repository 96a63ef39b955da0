/*
 * Implements DateTime's conversions. Calendar arithmetic goes through std::chrono day counts.
 * Moving to another offset goes through wall-clock seconds and back. Offsets are read from the
 * tail of ISO 8601 texts.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace pravex {

namespace {

// Reads exactly two ASCII digits at pos, checking the bounds first.
bool twoDigits(std::string_view s, std::size_t pos, int& out) {
  if (pos + 2 > s.size() || s[pos] < '0' || s[pos] > '9' || s[pos + 1] < '0' || s[pos + 1] > '9') return false;
  out = (s[pos] - '0') * 10 + (s[pos + 1] - '0');
  return true;
}

} // namespace

DateTime DateTime::nowLocal() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  // tm_gmtoff is in seconds east of UTC. Example: -10800 becomes -180 minutes.
  localtime_r(&t, &tm);
  // The milliseconds come from the same time point as the seconds, so the two agree.
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min,         tm.tm_sec,     ms,         static_cast<int>(tm.tm_gmtoff / 60)};
}

std::string DateTime::isoDate() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string DateTime::isoDateTime() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::string DateTime::offsetText() const {
  if (!hasOffset()) return {};
  const int minutes = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
  char buf[16];
  // Examples: -180 gives "-03:00" and 330 gives "+05:30".
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", utcOffsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return buf;
}

long DateTime::daysFromEpoch() const {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                  std::chrono::day{static_cast<unsigned>(day)}}
      .time_since_epoch()
      .count();
}

int DateTime::weekday() const {
  using namespace std::chrono;
  // c_encoding numbers the days from 0 for Sunday.
  return static_cast<int>(std::chrono::weekday{sys_days{days{daysFromEpoch()}}}.c_encoding());
}

DateTime DateTime::fromDaysFromEpoch(long d) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{d}}};
  return DateTime::date(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(static_cast<unsigned>(ymd.day())));
}

long long DateTime::wallSeconds() const { return daysFromEpoch() * 86400LL + hour * 3600LL + minute * 60LL + second; }

DateTime DateTime::fromWallSeconds(long long s, int ms) {
  // Floors toward minus infinity for times before the epoch. Example: s = -1 gives days = -1 and
  // rest = 86399, which is 23:59:59 on the day before day 0.
  const long days = static_cast<long>(s >= 0 ? s / 86400 : (s - 86399) / 86400);
  const long long rest = s - days * 86400LL;
  DateTime d = fromDaysFromEpoch(days);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest % 3600 / 60);
  d.second = static_cast<int>(rest % 60);
  d.millisecond = ms;
  return d;
}

DateTime DateTime::atOffset(int offsetMinutes) const {
  // A null date, one without an offset, or a target of kNoOffset comes back unchanged.
  if (isNull() || !hasOffset() || offsetMinutes == kNoOffset) return *this;
  // Shifts the wall clock by the difference between the offsets. Example: 12:00 at -180 moved to
  // offset 0 gains 180 minutes and becomes 15:00. A day rollover is handled by fromWallSeconds,
  // and the milliseconds are kept.
  DateTime d = fromWallSeconds(wallSeconds() + (offsetMinutes - utcOffsetMinutes) * 60LL, millisecond);
  d.utcOffsetMinutes = offsetMinutes;
  return d;
}

int DateTime::parseOffset(std::string_view s) {
  int h = 0, m = 0;
  // The text must be exactly six characters, with hours up to 14 and minutes up to 59. Example:
  // "+05:30" gives 330.
  if (s.size() != 6 || (s[0] != '-' && s[0] != '+') || s[3] != ':' || !twoDigits(s, 1, h) || !twoDigits(s, 4, m) ||
      h > 14 || m > 59)
    return kNoOffset;
  return (s[0] == '-' ? -1 : 1) * (h * 60 + m);
}

int DateTime::offsetIn(std::string_view s) {
  // After "YYYY-MM-DDThh:mm", then the optional seconds and fraction.
  std::size_t i = 16;
  if (s.size() < i || (s[10] != 'T' && s[10] != ' ')) return kNoOffset;
  // Skips ":ss" without checking that those characters are digits.
  if (i < s.size() && s[i] == ':') i += 3;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9';) ++i;
  // Happens when the seconds are cut short. Example: an 18-character text ending ":5" pushes i to
  // 19.
  if (i > s.size()) return kNoOffset;
  const std::string_view tail = s.substr(i);
  // "Z" means UTC, so the offset is 0. An empty tail fails in parseOffset and gives kNoOffset.
  if (tail == "Z") return 0;
  return parseOffset(tail);
}

} // namespace pravex
