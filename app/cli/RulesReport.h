#pragma once
// `validar --regras`: the authority's business rules a note file breaks, as name=value lines.
#include <iosfwd>
#include <string>

namespace pravex::cli {

// Writes "regras=" (how many rules are broken) and, for each broken rule in the
// authority's order, "regra=" with its code, "id=" with the rule's id where it has one, "xMotivo="
// and the values it compared. Judged as if the note arrived now. Returns how many rules are broken; throws when the
// file is no note.
int ReportBrokenRules(const std::string& file, std::ostream& out);

} // namespace pravex::cli
