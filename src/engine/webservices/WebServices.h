#pragma once
// The engine's web-service clients, one per service, sharing the engine's context. The
// authorization and consultation clients are bound to the engine's documents (or to none, when the
// clients are used on their own).
#include "engine/webservices/NFeConsulta.h"
#include "engine/webservices/NFeConsultaCadastro.h"
#include "engine/webservices/NFeRecepcao.h"
#include "engine/webservices/NFeRetRecepcao.h"
#include "engine/webservices/NFeStatusServico.h"

namespace pravex::webservices {

class WebServices {
public:
  explicit WebServices(WebServiceContext& contexto, NotasFiscais* notas = nullptr)
      : StatusServico(contexto), Enviar(contexto, notas), Retorno(contexto, notas), Consulta(contexto, notas),
        ConsultaCadastro(contexto), contexto_(contexto) {}

  NFeStatusServico StatusServico;
  NFeRecepcao Enviar;
  NFeRetRecepcao Retorno;
  NFeConsulta Consulta;
  NFeConsultaCadastro ConsultaCadastro;

  // Sends the batch; an answer that only received it (asynchronous, or synchronous answered 103)
  // is followed by the receipt polling. True, or raises the client's message.
  bool Envia(const std::string& lote, bool sincrono = false, bool zipado = false);

private:
  WebServiceContext& contexto_;
};

} // namespace pravex::webservices
