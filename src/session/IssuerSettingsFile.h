#pragma once
// The settings file of the issuer: the operator's choices, one key per setting, in an INI file
// named after the executable in the base folder. Secrets (certificate, proxy and SMTP passwords)
// are never written to it: the certificate is chosen by serial number and the other passwords come
// from the ERP's configuration row.
#include "session/IniDocument.h"

#include <QString>

namespace pravex::session {

struct EmitenteFields {
  QString CNPJ, IE, RazaoSocial, Fantasia, Fone, CEP, Logradouro, Numero, Complemento, Bairro, CodCidade,
      Cidade, UF;
  friend bool operator==(const EmitenteFields&, const EmitenteFields&) = default;
};

// The address of the software supplier that every customer e-mail is copied to by default.
inline constexpr const char* kSupplierCopy = "copia@pravexnfe.com.br";

struct IssuerSettingsFile {
  // [Certificado]
  QString Caminho;
  QString NumSerie;
  // The maker's PKCS#11 module of an A3 token or card; its PIN is asked, never kept here.
  QString ModuloPKCS11;
  // [Geral]
  int DANFE = 0;
  QString LogoMarca;
  bool Salvar = true;
  QString PathSalvar;
  QString TipoEmissao;  // "Tipo de Emissão": "1" for NFC-e, "0" for NF-e
  int VersaoDF = 3;
  int VersaoQrCode = 3;
  QString Usuario;
  QString DescontoAcrescimoItem;
  // [WebService]
  QString UF;
  int Ambiente = 0;
  bool Visualizar = false;
  int SincronoAssincrono = 0;
  // Certificates of the authorities' servers besides the system's (a PEM file): the ICP-Brasil
  // chain in production.
  QString CABundle;
  // [Proxy]
  QString ProxyHost, ProxyPorta, ProxyUser;
  // [Emitente]
  EmitenteFields Emitente;
  // [Impressão]
  int MargemDireita = 0, MargemEsquerda = 0, LarguraBobina = 0;
  // [Email]
  QString EmailHost, EmailPort, EmailUser;
  QString Assunto, Mensagem;
  bool SSL = false, TLS = false;
  // The software supplier's copy of every message; the supplier's address when the file has none.
  QString Copia = QString::fromLatin1(kSupplierCopy);

  // Reads every key but the secrets; a missing key keeps its default. `tipoEmissaoDefault`
  // is the value last written in this run and `logoDefault` the logo file found beside the
  // program (each used when the file lacks the key).
  void Read(const IniDocument& file, const QString& tipoEmissaoDefault, const QString& logoDefault);
  // Writes every key but the secrets; the file's other keys stay.
  void Write(IniDocument& file) const;

  friend bool operator==(const IssuerSettingsFile&, const IssuerSettingsFile&) = default;
};

} // namespace pravex::session
