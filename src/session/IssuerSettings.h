#pragma once
// The issuer's settings as the program uses them: typed, read from the settings file and the ERP's
// configuration row by IssuerSettingsStore, shown and edited by the settings page, applied to the
// engine and the reports by IssuerSession. A choice the file holds out of range stays unset.
#include "engine/config/ConfigTypes.h"
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"
#include "reports/danfe/OpcoesDANFE.h"
#include "session/IssuerSettingsFile.h"

#include <QString>

#include <optional>

namespace pravex::session {

struct IssuerSettings {
  // " Certificado "
  QString NumSerie; // of a store certificate or of one on the token of ModuloPKCS11
  QString CaminhoCertificado;
  QString ModuloPKCS11; // the PKCS#11 module of an A3 token or card; empty: none
  // " Modo ", " Ambiente de Destino ", " Emissão "
  ModeloDF Modelo = moNFe;
  TpAmb Ambiente = taProducao;
  // The environment the file was saved with: homologation is not kept across a start without the
  // access code, and the operator is told so.
  TpAmb AmbienteSalvo = taProducao;
  TpEmis FormaEmissao = teNormal;
  QString ContingencyReason;  // the reason typed when a contingency form was chosen
  // When the contingency began (the notes' dhCont); none: the moment each note is composed.
  std::optional<DateTime> ContingencySince;
  std::optional<VersaoDF> Versao = ve400;
  std::optional<VersaoQRCode> VersaoQrCode = veqr300;
  bool Sincrono = true;  // "Síncrono/Assíncrono"
  QString Usuario;       // the user combo's text
  // DANFE
  TpImp OrientacaoDANFE = tiRetrato;  // " Orientação do DANFE "
  std::optional<reports::ModoDescAcrescItem> DescAcrescItem;
  QString LogoMarca;
  // Files and web services
  bool Salvar = true;
  QString PathSalvar;
  QString UF;  // the ERP's state of the web services
  bool Visualizar = false;
  QString CABundle;
  QString ProxyHost, ProxyPorta, ProxyUser, ProxySenha;  // from the ERP; the password is never saved
  // NFC-e receipt: indices of the margin and coil tables
  std::optional<int> MargemDireita, MargemEsquerda, LarguraBobina;
  // E-mail: server from the ERP (the password is never saved), texts from the file
  QString EmailHost, EmailPort, EmailUser, EmailSenha;
  QString EmailAssunto, EmailMensagem;
  bool EmailSSL = false, EmailTLS = false;
  QString EmailCopia = QString::fromLatin1(kSupplierCopy); // the copy (CC) of every message; empty: none
  // The ERP's switches and codes
  bool AtivarFuncoes = false;  // the separate "GERAR XML" / "ENVIAR XML" steps
  QString CSC_ID, CSC;
  // The issuing company (shown only)
  EmitenteFields Emitente;
  // The settings file as last read: what the page does not show is written back from it.
  IssuerSettingsFile Arquivo;

  bool NFCe() const { return Modelo == moNFCe; }
};

} // namespace pravex::session
