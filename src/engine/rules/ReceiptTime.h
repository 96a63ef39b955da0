#pragma once
// The current time on the clock of a note's date-time: the rules compare dhEmi with the receipt
// time, and the model keeps dhEmi without its UTC offset.
#include "engine/core/DateTime.h"

#include <ctime>
#include <string_view>

namespace pravex::rules {

// `when` seen at the offset that ends `dateTime` ("2024-05-01T10:00:00-03:00"); without an
// offset, at the system's local offset.
DateTime AtOffsetOf(std::string_view dateTime, std::time_t when = std::time(nullptr));

} // namespace pravex::rules
