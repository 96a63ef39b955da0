#pragma once
// Polling the receipt of an asynchronous batch (consReciNFe) until it is processed, then matching
// each returned protocol to its document.
#include "engine/webservices/NFeServicoLote.h"
#include "engine/webservices/RetornoAutorizacao.h"

namespace pravex::webservices {

class NFeRetRecepcao : public NFeServicoLote {
public:
  NFeRetRecepcao(WebServiceContext& contexto, NotasFiscais* notas);
  // Waits AguardarConsultaRet, asks, and asks again every IntervaloTentativas while the batch is
  // being processed (at most Tentativas + 1 requests). True when a document got authorized.
  bool Executar() override;
  // Also clears the protocol fields of the documents the previous answer matched.
  void Clear() override;
  std::string GerarMsgLog() const override;

  std::string Recibo;

  std::string versao;
  pravex::TpAmb TpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  std::string cMsg, xMsg;
  std::string ChaveNFe, Protocolo;
  RetConsReciNFe NFeRetorno;

protected:
  std::string ClassName() const override { return "NFeRetRecepcao"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarPrefixoArquivo() const override { return Recibo; }
  void FinalizarServico() override;

private:
  bool ConsultarRecibo();
  bool TratarProtocolos();
  bool consultando_ = false;  // the status stays stNFeRetRecepcao between the requests
};

} // namespace pravex::webservices
