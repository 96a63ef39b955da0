#pragma once
// The services the stand-in answers, one handler each.
#include "Autorizacoes.h"
#include "Despachante.h"

namespace pravex::sim {

Servico ServicoStatus();
Servico ServicoCadastro();
Servico ServicoAutorizacao(Autorizacoes& estado);
Servico ServicoRetAutorizacao(Autorizacoes& estado);
Servico ServicoConsultaProtocolo(Autorizacoes& estado);

} // namespace pravex::sim
