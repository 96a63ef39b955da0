#pragma once
// The cycle for the NF-e services: look-up in the NF-e service table, the namespaces and actions of
// the layout, the nfeCabecMsg header of the older layouts.
#include "engine/webservices/DFeWebService.h"

namespace pravex::webservices {

inline constexpr std::string_view kNameSpaceNFe = "http://www.portalfiscal.inf.br/nfe";

class NFeWebService : public DFeWebService {
public:
  using DFeWebService::DFeWebService;

protected:
  // Place of the look-up: the configured state, or the contingency authority under SVC emission.
  virtual std::string UFServico() const;
  // State code written into the header of the older layouts.
  virtual int cUFCabecalho() const { return contexto_.Settings.UFCodigo; }
  // Version asked of the table (the configured layout).
  virtual double VersaoPedida() const { return contexto_.Settings.VersaoDF; }
  // Model (55/65) and environment of the look-up: the configured ones unless the service's documents say otherwise.
  virtual int ModeloServico() const { return contexto_.Settings.ModeloDFCodigo; }
  virtual TpAmb AmbienteServico() const { return contexto_.Settings.Ambiente; }

  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirCabMsg() override;
  std::vector<std::string_view> ElementosResultado() const override;

  std::string NomeModelo() const;  // "NFe" / "NFCe"

private:
  std::string nameSpaceTabela_, soapActionTabela_;
};

} // namespace pravex::webservices
