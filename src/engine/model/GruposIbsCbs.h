#pragma once
// What of the item's IBS/CBS the layout writes. A group holding no value is left out, so these say
// which groups a note carries, for the writer and for the authority's rules alike.
#include "engine/model/NFeModel.h"

namespace pravex {

enum class GrupoIbsCbs { Nenhum, gIBSCBS, gIBSCBSMono, gTransfCred, gAjusteCompet };
GrupoIbsCbs GrupoEscrito(const IbsCbs& i);
bool Informado(const GDif& g);
bool Informado(const GDevTrib& g);
bool Informado(const GRed& g);
bool Informado(const GTribCompraGov& g);
// gCredPresIBSZFM goes only where no gCredPresOper does.
bool TemCredPresIBSZFM(const IbsCbs& i);

} // namespace pravex
