/*
 * Gives an instant as wall-clock time on the offset written at the end of a date-time text. A text
 * ending in ±HH:MM shifts the instant by that offset and reads it as UTC. Any other text falls
 * back to the machine's local zone.
 */
#include "engine/rules/ReceiptTime.h"

#include <cctype>

namespace pravex::rules {
namespace {

DateTime FromTm(const std::tm& tm) {
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool Digits(std::string_view s) {
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

} // namespace

DateTime AtOffsetOf(std::string_view dateTime, std::time_t when) {
  std::tm tm{};
  // Texts shorter than six characters get an empty tail, and the starts_with checks then fail
  // before tail[3] is read.
  const std::string_view tail = dateTime.size() >= 6 ? dateTime.substr(dateTime.size() - 6) : std::string_view();
  const bool hasOffset = (tail.starts_with('-') || tail.starts_with('+')) && tail[3] == ':' &&
                         Digits(tail.substr(1, 2)) && Digits(tail.substr(4, 2));
  if (!hasOffset) {
    localtime_r(&when, &tm);
    return FromTm(tm);
  }
  // Example: a tail of "-03:00" gives 10,800 seconds, so the instant is moved back three hours
  // before gmtime_r renders it.
  const long seconds = ((tail[1] - '0') * 10 + (tail[2] - '0')) * 3600L + ((tail[4] - '0') * 10 + (tail[5] - '0')) * 60L;
  const std::time_t shifted = when + (tail[0] == '-' ? -seconds : seconds);
  gmtime_r(&shifted, &tm);
  return FromTm(tm);
}

} // namespace pravex::rules
