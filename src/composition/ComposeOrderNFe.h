#pragma once
// ComposeOrderNFe: one outgoing ERP order into one NF-e (model 55) of the engine's collection.
// It only fills the document; generating, signing and sending are the caller's.
// The engine comes before any Qt header, whose "emit" keyword would hide Emit emit.
#include "engine/NFeEngine.h"
#include "composition/CompositionContext.h"
#include "composition/RowView.h"
#include "erp/DmNFe.h"
#include "operator/Operator.h"

#include <functional>
#include <string>

namespace pravex::composition {

struct OrderSources {
  erp::Dm_NFe& Dm;
  NFeEngine& Engine;  // configured for model 55; its collection cleared by the caller
  Operator& Op;
  CompositionContext& Context;
  IssuerChoices Settings;
  RowView Header;  // IDNFe on the order
  RowView Issuer;  // Emitente
  long long CurrentOrderId = 0;
  std::function<DateTime()> Now = &DateTime::nowLocal;
};

// Adds one note to the collection and fills it. A soft stop returns with CompositionFailed "Sim";
// an abort raises SilentAbort after its message; non-numeric texts raise ConversionError (or the
// ERP's and the engine's own conversion errors).
void ComposeOrderNFe(OrderSources& sources, const std::string& OrderIdText, const std::string& CodeText);

} // namespace pravex::composition
