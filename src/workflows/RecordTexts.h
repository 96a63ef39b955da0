#pragma once
// The texts of dates and times the return record is collected in, and their database values.
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"
#include "erp/Row.h"

#include <string>

namespace pravex::workflows {

std::string DateText(const DateTime& d);  // "dd/mm/yyyy"; empty for a null date
std::string TimeText(const DateTime& d);  // "hh:nn:ss"; empty for a null date
// Null for an empty or unreadable text.
erp::Value DateValue(const std::string& ddmmyyyy);
erp::Value TimeValue(const std::string& hhnnss);
erp::Value IntegerValue(const std::string& text);
// The number with at least `digits` digits, zeros in front.
std::string ZeroPadded(long long value, int digits);
// At most `length` characters (not bytes) of a UTF-8 text.
std::string Truncated(const std::string& text, int length);
// "PRODUÇÃO" for production, "HOMOLOGAÇÃO" otherwise.
std::string EnvironmentText(TpAmb tpAmb);
// "SAÍDA" or "ENTRADA", as NFSR_TIPO holds the note's direction.
std::string DirectionText(TpNF tpNF);
// NFSR_FINALIDADE: "NORMAL / OUTRAS", "COMPLEMENTAR", "AJUSTE", any other "DEVOLUÇÃO".
std::string PurposeText(FinNFe finNFe);

} // namespace pravex::workflows
