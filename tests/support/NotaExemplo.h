#pragma once
// A complete, plausible NF-e for rendering tests and benchmarks.
#include "engine/model/NFeModel.h"

namespace pravex::reports::teste {

// Authorized in production (cStat 100) unless the caller changes procNFe.
NFe notaExemplo(int itens = 3);
// Recomputes the key (Id) after identity fields changed.
void atualizarChave(NFe& nfe);

} // namespace pravex::reports::teste
