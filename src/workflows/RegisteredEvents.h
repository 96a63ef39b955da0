#pragma once
// Events the authority holds for a consulted note that its return record lacks — a cancellation
// or correction letter whose record the database refused, or whose answer never arrived — are
// recorded from the consultation's answer, so that no registered event stays unrecorded.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// Reads the engine's last consultation; true when it recorded anything.
bool RecordRegisteredEvents(IssuerSession& s);

} // namespace pravex::workflows
