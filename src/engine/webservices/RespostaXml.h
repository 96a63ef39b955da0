#pragma once
// Reading the fields of an authority's answer: children by local name, missing ones empty or zero.
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"
#include "engine/xml/SafeXml.h"

#include <string>
#include <vector>

namespace pravex::webservices {

// The answer's root element (`nome`), whatever wraps it; the document's root when absent.
xmlNode* RaizResposta(xmlDoc* doc, std::string_view nome);
// Every child element `nome`, in order.
std::vector<xmlNode*> Filhos(const xmlNode* pai, std::string_view nome);
std::string Texto(const xmlNode* pai, std::string_view nome);
int Inteiro(const xmlNode* pai, std::string_view nome);  // 0 when missing or not a number
TpAmb Ambiente(const xmlNode* pai);  // tpAmb: "1" production, anything else homologation
// "YYYY-MM-DD[Thh:mm:ss[.fff][offset]]": the wall clock as written, carrying the offset (not applied);
// null when missing or invalid.
DateTime DataHora(const xmlNode* pai, std::string_view nome);
DateTime LerDataHora(std::string_view texto);
// "DD/MM/YYYY hh:nn:ss".
std::string FormatarDataHora(const DateTime& d);

} // namespace pravex::webservices
