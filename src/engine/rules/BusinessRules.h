#pragma once
// The authority's business rules on a note (totals against its items, payments, billing, dates,
// the recipient's registration, the tax reform's IBS/CBS/IS): one table of rejection codes, texts and
// conditions.
#include "engine/core/DateTime.h"
#include "engine/model/NFeModel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pravex::rules {

// A rule the note breaks: the authority's answer and the values it compared, by name. `id` is the
// technical note's rule id where the rule has one (several rules answer the same cStat).
struct BrokenRule {
  int cStat = 0;
  std::string xMotivo;
  std::vector<std::pair<std::string, std::string>> values;
  std::string id;
};

// Every rule the note breaks, in the table's order. `receipt` is the time the authority receives
// the note, on the clock of the note's dhEmi.
std::vector<BrokenRule> BrokenRules(const NFe& nfe, const DateTime& receipt);
// The first one: the authority answers only that one.
std::optional<BrokenRule> FirstBrokenRule(const NFe& nfe, const DateTime& receipt);

} // namespace pravex::rules
