#pragma once
// A token or smart card that refused its PIN (wrong or blocked) is told at once with the token's text:
// the operator has to act on it, while a send's other local failures are read in the list's status.
#include "workflows/SessionTypes.h"

#include <exception>

namespace pravex::workflows {

// Whether the failure is the token's refusal of the PIN: the note was never signed, so it never left.
bool TokenRefused(const std::exception& failure);
void TellTokenRefusal(IssuerSession& s, const std::exception& failure);

} // namespace pravex::workflows
