#pragma once
// A service on the engine's batch of documents (sending it, asking for its receipt): the look-up follows
// the first document, its state, model and layout version, rather than the configuration.
#include "engine/webservices/NFeWebService.h"

namespace pravex {
class NotasFiscais;
}

namespace pravex::webservices {

class NFeServicoLote : public NFeWebService {
public:
  // With no documents (or none bound) the look-up falls back to the configuration.
  NFeServicoLote(WebServiceContext& contexto, NotasFiscais* notas) : NFeWebService(contexto), notas_(notas) {}

protected:
  // The first document's state; the contingency authority under SVC emission.
  std::string UFServico() const override;
  int ModeloServico() const override;
  double VersaoPedida() const override;

  NotasFiscais* notas_;
};

} // namespace pravex::webservices
