#pragma once
// ComposeReturnNFe: an entry note of the ERP (a customer return, a complementary note) into the
// issuer's own NF-e of entry in the engine's collection. It only fills the document.
// The engine comes before any Qt header, whose "emit" keyword would hide Emit emit.
#include "engine/NFeEngine.h"
#include "composition/CompositionContext.h"
#include "composition/RowView.h"
#include "erp/DmNFe.h"
#include "operator/Operator.h"

#include <functional>

namespace pravex::composition {

struct ReturnSources {
  erp::Dm_NFe& Dm;
  NFeEngine& Engine;  // configured for model 55; its collection cleared by the caller
  Operator& Op;
  CompositionContext& Context;
  IssuerChoices Settings;
  RowView Header;  // IDNFeEntrada on the entry
  RowView Issuer;  // Emitente
  long long CurrentOrderId = 0;  // the entry's NFE_ID
  std::function<DateTime()> Now = &DateTime::nowLocal;
};

// Adds one note to the collection and fills it. A soft stop returns with CompositionFailed "Sim";
// an abort raises SilentAbort after its message.
void ComposeReturnNFe(ReturnSources& sources);

// The note every return refers to: the entry keeps no key of the note it returns.
inline constexpr char kReturnReferenceKey[] = "29260112345678000195550010000000011000000015";

} // namespace pravex::composition
