#pragma once
// ComposeOrderNFCe: one outgoing ERP order into one consumer invoice (NFC-e, model 65).
#include "composition/ComposeOrderNFe.h"

namespace pravex::composition {

// As ComposeOrderNFe, on an engine configured for model 65. `CodeText` is the workflow's shared
// random code; the recipient query reads the header's NUMERO.
void ComposeOrderNFCe(OrderSources& sources, const std::string& OrderIdText, const std::string& CodeText);

} // namespace pravex::composition
