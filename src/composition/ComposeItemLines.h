#pragma once
// The item lines (det) of the note a composer is building: product, fuel and taxes, copied from
// the ERP's item rows, and the running sums of the composition.
// The engine model comes before any Qt header, whose "emit" keyword would hide Emit emit.
#include "engine/model/NFeModel.h"
#include "composition/CompositionContext.h"
#include "composition/ItemLineVariant.h"
#include "composition/RowView.h"
#include "operator/Operator.h"

namespace pravex::composition {

struct ItemLineSources {
  erp::Dm_NFe& Dm;
  Operator& Op;
  CompositionContext& Context;
  const IssuerChoices& Settings;
  RowView Header;     // the note's header (NUMERO, DEST_OPERACAO, FINALIDADE, VENDA_GOVERNAMENTAL)
  RowView Issuer;     // Emitente (CRT, DEST_IMP, ESTADO)
  RowView Recipient;  // the recipient (CONTRIBUINTE, IE, ESTADO)
};

// Adds one det per item row. False after a soft stop (message shown, CompositionFailed "Sim");
// the items added before it stay in the note.
bool ComposeItemLines(const ItemLineSources& sources, const ItemLineVariant& variant, NFe& nfe);

} // namespace pravex::composition
