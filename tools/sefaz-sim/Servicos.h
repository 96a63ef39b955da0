#pragma once
// The services the stand-in answers, one handler each.
#include "Autorizacoes.h"
#include "Despachante.h"

#include <string>

namespace pravex::sim {

Servico ServicoStatus();
Servico ServicoCadastro();
Servico ServicoAutorizacao(Autorizacoes& estado);
Servico ServicoRetAutorizacao(Autorizacoes& estado);
Servico ServicoConsultaProtocolo(Autorizacoes& estado);
Servico ServicoEvento(Autorizacoes& estado, std::string pastaSchemas);
Servico ServicoInutilizacao(Autorizacoes& estado);

} // namespace pravex::sim
