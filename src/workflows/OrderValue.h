#pragma once
// The value of the order a list row stands for, which the workflows refuse when not positive.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// The row's VALOR; an empty or unreadable value counts as zero.
double OrderValue(const ListRow& row);

} // namespace pravex::workflows
