#pragma once
// Settings of the web-service calls: state, environment, retries, transport and time zone.
#include "engine/config/ConfigTypes.h"
#include "engine/model/NFeEnums.h"
#include "engine/ssl/SSLTypes.h"

#include <string>

namespace pravex {

class DFeSSL;

struct TimeZoneConf {
  ModoDeteccaoTZ ModoDeteccao = tzSistema;
  std::string TimeZoneStr;
  // The instant on the clock new date-times of the state (IBGE code) are written with.
  DateTime NoFuso(int cUF, const DateTime& instante) const;
};

class WebServicesConf {
public:
  explicit WebServicesConf(DFeSSL& ssl);

  // Only the 27 state abbreviations are taken (letter case ignored); anything else is ignored.
  const std::string& UF() const { return UF_; }
  int UFCodigo() const { return UFCodigo_; }
  void setUF(const std::string& v);

  TpAmb Ambiente = taHomologacao;
  int AmbienteCodigo() const { return Ambiente == taProducao ? 1 : 2; }
  bool Visualizar = false;
  bool Salvar = false;
  int AguardarConsultaRet = 0;  // ms
  bool AjustaAguardaConsultaRet = false;

  // 0 or less is stored as 5.
  int Tentativas() const { return Tentativas_; }
  void setTentativas(int v) { Tentativas_ = v <= 0 ? 5 : v; }
  // Below 1000 ms is stored as 1000.
  int IntervaloTentativas() const { return IntervaloTentativas_; }
  void setIntervaloTentativas(int v) { IntervaloTentativas_ = v < 1000 ? 1000 : v; }

  // Transport settings live in the engine's SSL object; these read and write it.
  int TimeOut() const;
  void setTimeOut(int ms);
  bool TimeOutPorThread() const;
  void setTimeOutPorThread(bool v);
  const std::string& ProxyHost() const;
  void setProxyHost(const std::string& v);
  const std::string& ProxyPort() const;
  void setProxyPort(const std::string& v);
  const std::string& ProxyUser() const;
  void setProxyUser(const std::string& v);
  // A secret: kept only in the SSL object.
  const std::string& ProxyPass() const;
  void setProxyPass(const std::string& v);
  pravex::SSLType SSLType() const;
  void setSSLType(pravex::SSLType v);

  std::string QuebradeLinha = "|";
  pravex::TimeZoneConf TimeZoneConf;
  std::string ResourceName = "NFeServicos";
  // The service table text, loaded on first use.
  std::string Params;

private:
  DFeSSL& ssl_;
  std::string UF_ = "SP";
  int UFCodigo_ = 35;
  int Tentativas_ = 5;
  int IntervaloTentativas_ = 1000;
};

} // namespace pravex
