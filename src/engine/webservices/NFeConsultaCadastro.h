#pragma once
// What a state's taxpayer registry holds about one taxpayer (ConsCad).
#include "engine/webservices/NFeWebService.h"
#include "engine/webservices/RetConsCad.h"

namespace pravex::webservices {

class NFeConsultaCadastro : public NFeWebService {
public:
  explicit NFeConsultaCadastro(WebServiceContext& contexto);
  void Clear() override;
  std::string GerarMsgLog() const override;

  // State asked; when empty at run time it takes the configured state and keeps it.
  std::string UF;
  // Exactly one identifier is sent: assigning a non-empty one empties the other two.
  const std::string& CNPJ() const { return CNPJ_; }
  const std::string& CPF() const { return CPF_; }
  const std::string& IE() const { return IE_; }
  void setCNPJ(const std::string& v);
  void setCPF(const std::string& v);
  void setIE(const std::string& v);

  std::string versao, verAplic;
  int cStat = 0;
  std::string xMotivo;
  DateTime dhCons;
  int cUF = 0;
  webservices::RetConsCad RetConsCad;

protected:
  std::string ClassName() const override { return "NFeConsultaCadastro"; }
  std::string UFServico() const override;
  int cUFCabecalho() const override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void FinalizarServico() override;

private:
  std::string CNPJ_, CPF_, IE_;
};

} // namespace pravex::webservices
