#pragma once
// Is the authorization service of the configured state in operation? (consStatServ)
#include "engine/core/DateTime.h"
#include "engine/webservices/NFeWebService.h"

namespace pravex::webservices {

class NFeStatusServico : public NFeWebService {
public:
  explicit NFeStatusServico(WebServiceContext& contexto);
  void Clear() override;
  std::string GerarMsgLog() const override;

  std::string versao;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  DateTime dhRecbto;
  int TMed = 0;
  DateTime dhRetorno;
  std::string xObs;

protected:
  std::string ClassName() const override { return "NFeStatusServico"; }
  std::string TextoErro() const override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;

private:
  // The SVRS answers an hour late outside summer time; see TratarResposta.
  DateTime CorrigirDhRecbto(const DateTime& recebido) const;
};

} // namespace pravex::webservices
