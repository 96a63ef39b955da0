#pragma once
// The value of the order a list row stands for, which the workflows refuse when not positive.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// The row's VALOR; an empty or unreadable value counts as zero.
double OrderValue(const ListRow& row);

// The note value the composer will check (VL_NF of the order's totals). In NFC-e mode the list
// shows another column, so a note the composer would refuse is caught before its number is taken.
bool NoteValuePositive(erp::Dm_NFe& dm, long long orderId);

} // namespace pravex::workflows
