#pragma once
// The contingency authority (SVC) of each state for model 55, and what SVC does not serve, as the
// authorities publish them.
#include "engine/model/NFeEnums.h"

#include <string>
#include <string_view>

namespace pravex::webservices {

// teSVCAN or teSVCRS for a state abbreviation; teNormal for a text that names no state.
TpEmis FormaSVCdaUF(std::string_view uf);

// The place of the service table that serves a contingency form ("SVC-AN", "SVC-RS"); empty for others.
std::string_view LugarContingencia(TpEmis forma);

// SVC authorizes, answers receipts, consultations and status, and registers cancellations only.
// The plain refusal of anything else (`operacao` as the operator knows it: "Carta de Correção",
// "Inutilização de numeração", ...), or empty when the form is not SVC or the event is a cancellation.
std::string RecusaForaDaSVC(TpEmis forma, std::string_view operacao);

} // namespace pravex::webservices
