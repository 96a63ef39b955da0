#pragma once
// The outcome of a send in one line for the window's status line: the note's number, the
// authority's status and protocol, or why the order stopped.
#include "engine/config/ConfigTypes.h"
#include "workflows/EmissionOutcome.h"

#include <QString>

namespace pravex::shell {

// Empty when the workflow ended before taking an order (nothing to tell).
QString SendOutcomeText(const workflows::EmissionOutcome& outcome, ModeloDF model);

} // namespace pravex::shell
