#pragma once
// The outcome of a send, event or voiding in one line, as the operator reads it first and the
// window's status line keeps it: the note's number, the authority's status and protocol, or why
// the order or entry stopped.
#include "engine/config/ConfigTypes.h"
#include "workflows/EmissionOutcome.h"

#include <QString>

#include <string>

namespace pravex::workflows {

// Empty when the workflow ended before taking an order (nothing to tell).
QString SendOutcomeText(const EmissionOutcome& outcome, ModeloDF model);

// "<what> da NF-e nº <number>: <status> - <reason> - protocolo <protocol>", the number read from
// the note's access key; without it when the key is unknown.
QString EventOutcomeText(const QString& what, const std::string& accessKey, int status, const std::string& reason,
                         const std::string& protocol);

// "Inutilização dos números <first> a <last>: <status> - <reason> - protocolo <protocol>".
QString VoidingOutcomeText(long long first, long long last, int status, const std::string& reason,
                           const std::string& protocol);

} // namespace pravex::workflows
