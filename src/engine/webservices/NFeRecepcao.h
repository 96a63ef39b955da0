#pragma once
// Sending a batch of signed documents for authorization (enviNFe), synchronously or not.
#include "engine/webservices/NFeServicoLote.h"
#include "engine/webservices/RetornoAutorizacao.h"

namespace pravex::webservices {

// The batch limits: one NFC-e, fifty NF-e. Fails with the authority's wording.
void VerificarLimiteLote(int modelo, int quantidade);

class NFeRecepcao : public NFeServicoLote {
public:
  // Bound to the engine's documents; with none the batch is empty.
  NFeRecepcao(WebServiceContext& contexto, NotasFiscais* notas);
  void Clear() override;
  std::string GerarMsgLog() const override;

  std::string Lote;
  bool Sincrono = false;
  bool Zipado = false;

  std::string versao;
  pravex::TpAmb TpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  DateTime dhRecbto;
  int TMed = 0;  // seconds
  std::string Recibo, Protocolo;
  RetEnviNFe NFeRetorno;               // asynchronous answer
  RetConsSitNFe NFeRetornoSincrono;    // synchronous answer

protected:
  std::string ClassName() const override { return "NFeRecepcao"; }
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarPrefixoArquivo() const override { return Lote; }
  std::string GerarPrefixoResposta() const override;

private:
  bool TratarRespostaSincrona();
};

} // namespace pravex::webservices
