#pragma once
// Reading the fields of an authority's answer: children by local name, missing ones empty or zero.
#include "engine/core/DateTime.h"
#include "engine/xml/SafeXml.h"

#include <string>

namespace pravex::webservices {

std::string Texto(const xmlNode* pai, std::string_view nome);
int Inteiro(const xmlNode* pai, std::string_view nome);  // 0 when missing or not a number
// "YYYY-MM-DD[Thh:mm:ss[.fff][offset]]" as written, the offset not applied; null when missing or invalid.
DateTime DataHora(const xmlNode* pai, std::string_view nome);
DateTime LerDataHora(std::string_view texto);
// "DD/MM/YYYY hh:nn:ss".
std::string FormatarDataHora(const DateTime& d);

} // namespace pravex::webservices
