#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace pravex {

DateTime DateTime::nowLocal() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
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

long DateTime::daysFromEpoch() const {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                  std::chrono::day{static_cast<unsigned>(day)}}
      .time_since_epoch()
      .count();
}

int DateTime::weekday() const {
  using namespace std::chrono;
  return static_cast<int>(std::chrono::weekday{sys_days{days{daysFromEpoch()}}}.c_encoding());
}

DateTime DateTime::fromDaysFromEpoch(long d) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{d}}};
  return DateTime::date(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(static_cast<unsigned>(ymd.day())));
}

} // namespace pravex
