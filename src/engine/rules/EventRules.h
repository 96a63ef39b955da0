#pragma once
// The authority's rules on an event's date-time: one table of rejection codes, texts and conditions.
#include "engine/core/DateTime.h"
#include "engine/rules/BusinessRules.h"

#include <optional>

namespace pravex::rules {

// The first rule the event breaks. `dhEvento` as written (with its offset) and `receipt`, the
// instant the authority receives it, are compared as instants.
std::optional<BrokenRule> FirstBrokenEventRule(const DateTime& dhEvento, const DateTime& receipt);

} // namespace pravex::rules
