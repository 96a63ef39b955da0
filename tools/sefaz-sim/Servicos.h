#pragma once
// The services the stand-in answers, one handler each.
#include "Despachante.h"

namespace pravex::sim {

Servico ServicoStatus();
Servico ServicoCadastro();

} // namespace pravex::sim
