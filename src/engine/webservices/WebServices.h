#pragma once
// The engine's web-service clients, one per service, sharing the engine's context. The
// authorization and consultation clients are bound to the engine's documents (or to none, when the
// clients are used on their own).
#include "engine/webservices/NFeConsulta.h"
#include "engine/webservices/NFeConsultaCadastro.h"
#include "engine/webservices/NFeEnvEvento.h"
#include "engine/webservices/NFeInutilizacao.h"
#include "engine/webservices/NFeRecepcao.h"
#include "engine/webservices/NFeRetRecepcao.h"
#include "engine/webservices/NFeStatusServico.h"

namespace pravex::webservices {

class WebServices {
public:
  explicit WebServices(WebServiceContext& contexto, NotasFiscais* notas = nullptr, EventoNFe* eventos = nullptr)
      : StatusServico(contexto), Enviar(contexto, notas), Retorno(contexto, notas), Consulta(contexto, notas),
        Inutilizacao(contexto, notas), ConsultaCadastro(contexto), EnvEvento(contexto, eventos, notas),
        contexto_(contexto) {}

  NFeStatusServico StatusServico;
  NFeRecepcao Enviar;
  NFeRetRecepcao Retorno;
  NFeConsulta Consulta;
  NFeInutilizacao Inutilizacao;
  NFeConsultaCadastro ConsultaCadastro;
  NFeEnvEvento EnvEvento;

  // Sends the batch; an answer that only received it (asynchronous, or synchronous answered 103)
  // is followed by the receipt polling. True, or raises the client's message.
  bool Envia(const std::string& lote, bool sincrono = false, bool zipado = false);

  // Voids the range: the CNPJ (or CPF) must carry valid check digits ("CNPJ: " + digits + ", inválido.").
  // True when granted (102); otherwise raises the client's message, after saving the ProcInutNFe of a
  // repeated voiding (563).
  bool Inutiliza(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Modelo, int Serie,
                 int NumeroInicial, int NumeroFinal);

private:
  // Logs the failure and raises it, unless a log handler took it (then false).
  bool Falhar(const std::string& mensagem);
  WebServiceContext& contexto_;
};

} // namespace pravex::webservices
