/*
 * Takes the look-up's state, model and version from the first bound document, each falling back to
 * the base choice when no documents are bound or the list is empty.
 */
#include "engine/webservices/NFeServicoLote.h"

#include "engine/documents/NotasFiscais.h"
#include "engine/webservices/UFs.h"

namespace pravex::webservices {

std::string NFeServicoLote::UFServico() const {
  const TpEmis forma = contexto_.Settings.FormaEmissao;
  // Under SVC-AN or SVC-RS emission the base gives the contingency authority, so the documents'
  // state is not used.
  if (!notas_ || notas_->Count() == 0 || forma == teSVCAN || forma == teSVCRS) return NFeWebService::UFServico();
  return CUFtoUF(notas_->Items(0).NFe.ide.cUF);
}

int NFeServicoLote::ModeloServico() const {
  return notas_ && notas_->Count() > 0 ? notas_->Items(0).NFe.ide.mod : NFeWebService::ModeloServico();
}

double NFeServicoLote::VersaoPedida() const {
  return notas_ && notas_->Count() > 0 ? notas_->Items(0).NFe.infNFe.versao : NFeWebService::VersaoPedida();
}

} // namespace pravex::webservices
