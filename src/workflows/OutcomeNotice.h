#pragma once
// What the operator reads first after a send, letter, cancellation or voiding: the outcome, then
// what became of its printout (printed, or saved as PDF for want of a printer, and where).
#include "workflows/SessionTypes.h"

#include <QString>

#include <functional>
#include <string>

namespace pravex::workflows {

// Runs `print` (the workflow's printout, after its record) and tells the view `outcome` with what
// became of it. Where the view tells outcomes a printing failure is told with them, never over the
// outcome; elsewhere the PDFs are offered and a failure raised as before.
void PrintThenTell(IssuerSession& s, const QString& outcome, const std::function<void()>& print);

// The access key of the note the event the engine holds was sent for; empty when none.
std::string SentEventKey(IssuerSession& s);

} // namespace pravex::workflows
