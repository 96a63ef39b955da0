#pragma once
// The engine's web-service clients, one per service, sharing the engine's context.
#include "engine/webservices/NFeConsultaCadastro.h"
#include "engine/webservices/NFeStatusServico.h"

namespace pravex::webservices {

class WebServices {
public:
  explicit WebServices(WebServiceContext& contexto) : StatusServico(contexto), ConsultaCadastro(contexto) {}

  NFeStatusServico StatusServico;
  NFeConsultaCadastro ConsultaCadastro;
};

} // namespace pravex::webservices
