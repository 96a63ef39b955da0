#pragma once
// The form of payment (tPag) of the ERP's receivable document kinds: one table with a column for
// a receivable title (TAR_FKDOC_ID) and one for the order's payment form when it has no titles,
// for the NF-e and for the NFC-e.
#include "engine/config/ConfigTypes.h"
#include "engine/model/NFeEnums.h"

#include <optional>

namespace pravex::composition {

// Kinds with a rule of their own besides the form.
inline constexpr long long kKindNoPayment = 1;
inline constexpr long long kKindBilling = 3;
inline constexpr long long kKindCard = 5;
inline constexpr long long kKindStaticPix = 14;
inline constexpr long long kKindPix = 25;

// No value for the kinds the table leaves to the engine default (21, 22, 23 and unknown ones).
// A card title's form comes from the card kind (see the payment step), not from here.
std::optional<FormaPagamento> TitlePaymentForm(long long kind, ModeloDF model = moNFe);
std::optional<FormaPagamento> OrderPaymentForm(long long kind, ModeloDF model = moNFe);

} // namespace pravex::composition
