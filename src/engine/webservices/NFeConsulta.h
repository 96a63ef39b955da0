#pragma once
// Consultation of a document by its access key (consSitNFe); the answer's protocol updates the
// loaded document with that key.
#include "engine/webservices/NFeWebService.h"
#include "engine/webservices/RetornoAutorizacao.h"

namespace pravex {
class NotaFiscal;
class NotasFiscais;
} // namespace pravex

namespace pravex::webservices {

class NFeConsulta : public NFeWebService {
public:
  NFeConsulta(WebServiceContext& contexto, NotasFiscais* notas);
  void Clear() override;
  std::string GerarMsgLog() const override;

  // Digits only; an invalid key fails with "Chave \"" + key + "\" inválida.".
  const std::string& NFeChave() const { return NFeChave_; }
  void setNFeChave(const std::string& chave);
  bool ExtrairEventos = false;

  std::string versao;
  pravex::TpAmb TpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string XMotivo;
  int cUF = 0;
  std::string Protocolo;
  DateTime DhRecbto;
  ProtNFe protNFe;
  RetCancNFe retCancNFe;
  std::vector<ProcEventoNFe> procEventoNFe;
  // The document's nfeProc with the returned events, when the answer holds events.
  std::string RetNFeDFe;

protected:
  std::string ClassName() const override { return "NFeConsulta"; }
  std::string UFServico() const override;
  int ModeloServico() const override;
  pravex::TpAmb AmbienteServico() const override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarPrefixoArquivo() const override { return NFeChave_; }

private:
  // Updates the loaded document with this key; true when its XML was updated.
  bool AtualizarNota(NotaFiscal& nota, const RetConsSitNFe& r);
  void Salvar(NotaFiscal* nota, bool atualizada);
  NotasFiscais* notas_;
  std::string NFeChave_;
};

} // namespace pravex::webservices
