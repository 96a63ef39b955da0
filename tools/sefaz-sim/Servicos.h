#pragma once
// The services the stand-in answers, one handler each. A handler judges by the authority the request
// reached (Pedido::lugar): the states', SVC-AN, SVC-RS or the national environment.
#include "Autorizacoes.h"
#include "Despachante.h"

#include <string>
#include <vector>

namespace pravex::sim {

Servico ServicoStatus();
Servico ServicoCadastro();
Servico ServicoAutorizacao(Autorizacoes& estado);
Servico ServicoRetAutorizacao(Autorizacoes& estado);
// `repassadas`: the SVC authorizations a state knows too.
Servico ServicoConsultaProtocolo(Autorizacoes& estado, std::vector<const Autorizacoes*> repassadas = {});
Servico ServicoEvento(Autorizacoes& estado, std::string pastaSchemas);
Servico ServicoInutilizacao(Autorizacoes& estado);

} // namespace pravex::sim
