#pragma once
// Voiding a range of unused numbers (inutNFe signed on infInut); the ProcInutNFe of a granted (102)
// or repeated (563) voiding composed from the request as sent and the answer as received, and saved.
#include "engine/events/InutNFe.h"
#include "engine/webservices/NFeWebService.h"

namespace pravex {
class NotasFiscais;
} // namespace pravex

namespace pravex::webservices {

class NFeInutilizacao : public NFeWebService {
public:
  // `notas` lends the engine's file settings (none: nothing is saved).
  NFeInutilizacao(WebServiceContext& contexto, NotasFiscais* notas);
  void Clear() override;
  std::string GerarMsgLog() const override;

  // Request
  std::string CNPJ;
  int Modelo = 55;
  int Serie = 0;
  int Ano = 0;
  int NumeroInicial = 0, NumeroFinal = 0;
  std::string Justificativa;

  // Answer
  std::string ID;  // the request's Id
  std::string versao;
  pravex::TpAmb TpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  DateTime dhRecbto;
  std::string Protocolo;
  std::string XML_ProcInutNFe;
  std::string NomeArquivo;

protected:
  std::string ClassName() const override { return "NFeInutilizacao"; }
  std::string TextoErro() const override { return "WebService Inutilização:"; }
  int ModeloServico() const override { return Modelo; }
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarPrefixoArquivo() const override;

private:
  void SalvarProcInut();

  NotasFiscais* notas_;
  std::string xmlAssinado_;
};

} // namespace pravex::webservices
