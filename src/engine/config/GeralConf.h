#pragma once
// General settings of the engine (back-ends, emission, writer options) and the NF-e additions.
#include "engine/config/ConfigTypes.h"
#include "engine/model/NFeEnums.h"
#include "engine/ssl/SSLTypes.h"

#include <string>

namespace pravex {

class DFeSSL;

class GeralConf {
public:
  explicit GeralConf(DFeSSL& ssl);
  virtual ~GeralConf() = default;

  // A preset of the three back-ends; setting one of them recomputes it (libCustom when no preset fits).
  pravex::SSLLib SSLLib() const { return SSLLib_; }
  void setSSLLib(pravex::SSLLib v);
  pravex::SSLCryptLib SSLCryptLib() const { return SSLCryptLib_; }
  void setSSLCryptLib(pravex::SSLCryptLib v);
  pravex::SSLHttpLib SSLHttpLib() const { return SSLHttpLib_; }
  void setSSLHttpLib(pravex::SSLHttpLib v);
  pravex::SSLXmlSignLib SSLXmlSignLib() const { return SSLXmlSignLib_; }
  void setSSLXmlSignLib(pravex::SSLXmlSignLib v);

  TpEmis FormaEmissao = teNormal;
  int FormaEmissaoCodigo() const;
  bool Salvar = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

  // A template without any of the placeholders reads back as the default.
  std::string FormatoAlerta() const;
  void setFormatoAlerta(const std::string& v) { FormatoAlerta_ = v; }

private:
  void AplicarBackends(pravex::SSLCryptLib c, pravex::SSLHttpLib h, pravex::SSLXmlSignLib x);
  DFeSSL& ssl_;
  pravex::SSLLib SSLLib_ = pravex::SSLLib::libNone;
  pravex::SSLCryptLib SSLCryptLib_ = pravex::SSLCryptLib::cryNone;
  pravex::SSLHttpLib SSLHttpLib_ = pravex::SSLHttpLib::httpNone;
  pravex::SSLXmlSignLib SSLXmlSignLib_ = pravex::SSLXmlSignLib::xsNone;
  std::string FormatoAlerta_ = kFormatoAlertaPadrao;
};

class GeralConfNFe : public GeralConf {
public:
  using GeralConf::GeralConf;

  pravex::ModeloDF ModeloDF = moNFe;
  int ModeloDFCodigo() const { return pravex::ModeloDFCodigo(ModeloDF); }
  pravex::VersaoDF VersaoDF = ve400;
  double VersaoDFNumero() const { return pravex::VersaoDFNumero(VersaoDF); }
  bool AtualizarXMLCancelado = false;

  // Six digits, zero-padded; a text that is not a number gives "000000".
  const std::string& IdCSC() const { return IdCSC_; }
  void setIdCSC(const std::string& v);
  // The company's NFC-e security code: a secret, kept trimmed, never logged.
  const std::string& CSC() const { return CSC_; }
  void setCSC(const std::string& v);

  pravex::VersaoQRCode VersaoQRCode = veqr200;
  bool CamposFatObrigatorios = true;
  ForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  ForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

private:
  std::string IdCSC_, CSC_;
};

} // namespace pravex
