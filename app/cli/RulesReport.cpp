/*
 * Reads a note file whole, takes its dhEmi from a parse of the raw XML, then reads the same text
 * into an NFe. The business rules are judged against that NFe at dhEmi's time offset. Each broken
 * rule is written as name=value lines to `out`.
 */
#include "RulesReport.h"

#include "engine/rules/BusinessRules.h"
#include "engine/rules/ReceiptTime.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/SafeXml.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace pravex::cli {

int ReportBrokenRules(const std::string& file, std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("arquivo não encontrado ou ilegível");
  std::ostringstream text;
  text << in.rdbuf();
  auto doc = xml::parseUntrusted(text.str(), schema::kFalhaInterpretarXML);
  const std::string dhEmi = xml::content(xml::findFirst(xmlDocGetRootElement(doc.get()), "dhEmi"));
  NFe nfe;
  NFeXmlReader(nfe).LerXml(text.str());

  // The receipt time is taken at the offset written in dhEmi.
  const std::vector<rules::BrokenRule> broken = rules::BrokenRules(nfe, rules::AtOffsetOf(dhEmi));
  out << "regras=" << broken.size() << "\n";
  for (const rules::BrokenRule& rule : broken) {
    out << "regra=" << rule.cStat << "\n";
    // Several rules answer the same code: the rule's own id tells which one.
    if (!rule.id.empty()) out << "id=" << rule.id << "\n";
    out << "xMotivo=" << rule.xMotivo << "\n";
    for (const auto& [name, value] : rule.values) out << name << "=" << value << "\n";
  }
  // Zero means no rule is broken.
  return static_cast<int>(broken.size());
}

} // namespace pravex::cli
