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
#include <string>
#include <string_view>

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
  // The access key of the note this one refers to (NFref); none when empty. The ERP keeps no such
  // key for an entry: the workflow asks the operator for it.
  std::string ReferenceKey;
};

// The entry purposes (FINALIDADE) whose note must refer to another note: a customer return refers
// to the sale, a complementary note to the note it completes.
inline bool ReturnRefersToANote(std::string_view purpose) {
  return purpose == "DEVOLUÇÃO DE CLIENTES" || purpose == "NF-E COMPLEMENTAR";
}

// Adds one note to the collection and fills it. A soft stop returns with CompositionFailed "Sim";
// an abort raises SilentAbort after its message.
void ComposeReturnNFe(ReturnSources& sources);

} // namespace pravex::composition
