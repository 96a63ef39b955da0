#pragma once
// One row of the business rules' table and the helpers its rows share: the rule's id, the
// authority's answer and the check that returns the values it compared when the note breaks it.
#include "engine/core/DateTime.h"
#include "engine/model/NFeModel.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pravex::rules {

using Values = std::vector<std::pair<std::string, std::string>>;
using Check = std::function<std::optional<Values>(const NFe&, const DateTime&)>;

struct Rule {
  const char* id; // the technical note's rule id; several rules may answer the same cStat
  int cStat;
  const char* xMotivo;
  Check check;
};

// The authority sees the amounts as the layout writes them: two decimals.
inline Decimal Cents(Decimal v) { return v.rounded(2); }
inline std::string Text(Decimal v) { return Cents(v).toString(2); }

// The rows of the tax reform (IBS, CBS, IS), in the authority's order, after the older ones.
std::vector<Rule> ReformRules();

} // namespace pravex::rules
