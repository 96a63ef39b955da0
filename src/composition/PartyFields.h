#pragma once
// The issuer (Emit) and the recipient's address as the composers fill them, with their checks and
// messages: a wrong CEP, a missing municipality or country code, an incomplete address.
// The engine model comes before any Qt header, whose "emit" keyword would hide Emit emit.
#include "engine/model/NFeModel.h"
#include "engine/config/ConfigTypes.h"
#include "composition/RowView.h"
#include "operator/Operator.h"

namespace pravex::composition {

// CRT 4 (MEI) is mapped only when `mapsMei`; otherwise such an issuer keeps the engine's regime.
// A consumer invoice (NFC-e) names its own municipality message and carries no IEST, IM or CNAE.
void FillIssuer(const RowView& issuer, Operator& op, bool mapsMei, ModeloDF model, Emit& emit);
// A recipient's address must be complete; a consumer's, as typed at the sale, need not be.
enum class AddressRule { Complete, AsTyped };
// Phone, street, number, complement, district, CEP, municipality, state and country; a Complete
// address lacking parts stops with their names.
void FillAddress(const RowView& recipient, Operator& op, AddressRule rule, Endereco& address);

} // namespace pravex::composition
