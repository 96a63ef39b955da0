#pragma once
// Sending an event batch (envEvento): each event signed on its own, the batch and each event's
// detail checked against the official schemas, the answers matched to the events by key, and the
// procEventoNFe of every registered event composed and saved.
#include "engine/events/EventoNFe.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/NFeWebService.h"

namespace pravex {
class NotasFiscais;
} // namespace pravex

namespace pravex::webservices {

// The parsed retEnvEvento.
struct RetEventoNFe {
  std::string idLote;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::vector<RetInfEvento> retEvento;
};

// Reads the answer of a batch of events as received; raises on text that is not XML.
RetEventoNFe LerRetEnvEvento(const std::string& xml);

class NFeEnvEvento : public NFeWebService {
public:
  // Bound to the engine's batch; `notas` lends the engine's file settings (none: nothing is saved).
  NFeEnvEvento(WebServiceContext& contexto, EventoNFe* eventos, NotasFiscais* notas);
  void Clear() override;
  std::string GerarMsgLog() const override;

  int cStat = 0;
  std::string xMotivo;
  pravex::TpAmb TpAmb = taHomologacao;
  RetEventoNFe EventoRetorno;

protected:
  std::string ClassName() const override { return "NFeEnvEvento"; }
  std::string TextoErro() const override { return "WebService Evento:"; }
  std::string UFServico() const override;
  int ModeloServico() const override;
  pravex::TpAmb AmbienteServico() const override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarPrefixoArquivo() const override { return std::to_string(eventos_ ? eventos_->idLote : 0); }

private:
  const InfEvento* PrimeiroEvento() const;
  void Assinar();
  void Validar();
  // The answer of the sent event, its procEventoNFe and its file.
  void TratarEvento(ItemEvento& enviado, ItemEvento& original, const std::vector<std::string>& respostas);
  std::string SalvarProcEvento(const ItemEvento& evento, const std::string& procEvento);

  EventoNFe* eventos_;
  NotasFiscais* notas_;
  EventoNFe envio_;
  schema::ListaSchemas schemas_;
};

} // namespace pravex::webservices
