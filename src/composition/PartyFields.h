#pragma once
// The issuer (Emit) and the recipient's address as the composers fill them, with their checks and
// messages: a wrong CEP, a missing municipality or country code, an incomplete address.
// The engine model comes before any Qt header, whose "emit" keyword would hide Emit emit.
#include "engine/model/NFeModel.h"
#include "composition/RowView.h"
#include "operator/Operator.h"

namespace pravex::composition {

// CRT 4 (MEI) is mapped only when `mapsMei`; otherwise such an issuer keeps the engine's regime.
void FillIssuer(const RowView& issuer, Operator& op, bool mapsMei, Emit& emit);
// Phone, street, number, complement, district, CEP, municipality, state and country.
void FillRecipientAddress(const RowView& recipient, Operator& op, Endereco& address);

} // namespace pravex::composition
