#pragma once
// Brazilian summer time: which states kept it and when (it ended with the 2018/2019 season).
#include "engine/core/DateTime.h"

namespace pravex {

// True when the state (IBGE code; 90, 91 and 0 count as DF) was in summer time at that local date-time.
bool EmHorarioDeVerao(int cUF, const DateTime& quando);

} // namespace pravex
