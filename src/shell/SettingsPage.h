#pragma once
// The controls of the page "Configurações" and, on a page without tab, the remaining edits the
// settings file mentions (certificate file, logo, save folder, state, proxy, issuer, SMTP).
// The main window's handlers give them their effect.
#include "shell/RadioGroup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace pravex::session {
struct EmitenteFields;
struct IssuerSettings;
}

namespace pravex::shell {

class EmailAccountBox;
class Pkcs11ModuleField;

class SettingsPage : public QWidget {
  Q_OBJECT
public:
  explicit SettingsPage(QWidget* parent = nullptr);

  // " Geral "
  RadioGroup* rgTipoDanfe;  // " Orientação do DANFE "
  RadioGroup* RGTipoAmb;    // " Ambiente de Destino "
  RadioGroup* RGTipoEmis;   // " Modo "
  RadioGroup* rgSincrono;   // "Síncrono/Assíncrono"
  // " Emissão "
  QComboBox* CBForEmis;
  QComboBox* cbVersaoDF;
  QComboBox* Cb_QrCode;
  QComboBox* Cbx_ExibirDescAsc;
  QComboBox* CB_Usuario;
  // " Certificado "
  QLineEdit* edtNumSerie;
  QToolButton* SpeedButton1;
  QLabel* lblCertificado;
  QLabel* lblCABundle; // the CA bundle the servers are checked with, from [WebService] CABundle
  Pkcs11ModuleField* moduloPKCS11; // [Certificado] ModuloPKCS11: the A3 token's module
  // " Email "
  QGroupBox* gbEmail;
  QLineEdit* edtEmailAssunto;
  QPlainTextEdit* mmEmailMsg;
  QLineEdit* edtEmailCopia; // the software supplier's copy of every message
  // " Conta de e-mail ": the SMTP edits below live in it
  EmailAccountBox* gbContaEmail;
  // " Impressão " (hidden at start-up)
  QGroupBox* gbImpressao;
  QWidget* pnlSeparador;
  QComboBox* CBMarDireira;
  QComboBox* CBMarEsquerda;
  QComboBox* CBLarBobina;
  QPushButton* btnSalvarConfig;
  QPushButton* btnNFCe;

  // The page "Engine_Configurações" (no tab): the rest of the file's settings.
  QWidget* enginePage;
  QLabel* lblSenha;
  QLineEdit* edtCaminho;
  QLineEdit* edtSenha;
  QToolButton* sbtnCaminhoCert;
  QLineEdit* edtLogoMarca;
  QLineEdit* edtPathLogs;
  QCheckBox* ckSalvar;
  QComboBox* cbUF;
  QCheckBox* ckVisualizar;
  QLineEdit* edtProxyHost;
  QLineEdit* edtProxyPorta;
  QLineEdit* edtProxyUser;
  QLineEdit* edtProxySenha;
  QLineEdit* edtEmitCNPJ;
  QLineEdit* edtEmitIE;
  QLineEdit* edtEmitRazao;
  QLineEdit* edtEmitFantasia;
  QLineEdit* edtEmitFone;
  QLineEdit* edtEmitCEP;
  QLineEdit* edtEmitLogradouro;
  QLineEdit* edtEmitNumero;
  QLineEdit* edtEmitComp;
  QLineEdit* edtEmitBairro;
  QLineEdit* edtEmitCodCidade;
  QLineEdit* edtEmitCidade;
  QLineEdit* edtEmitUF;
  // SMTP: the edits of " Conta de e-mail " (on the page "Configurações")
  QLineEdit* edtSmtpHost;
  QLineEdit* edtSmtpPort;
  QLineEdit* edtSmtpUser;
  QLineEdit* edtSmtpPass;
  QCheckBox* cbEmailSSL;  // "SMTP exige conexão segura"
  QCheckBox* cbEmailTLS;  // "TLS"
  QPushButton* btnSalvarConfigEngine;  // "  Salvar Configurações"

  // The settings on the controls.
  void Show(const session::IssuerSettings& settings);
  // The controls' values into the settings; the form of emission and the environment change only
  // through their handlers, which may ask the operator.
  void Read(session::IssuerSettings& settings) const;
  void ShowEmitente(const session::EmitenteFields& e);
  // What the page says about the servers' CA bundle (empty: the system's store alone).
  static QString CABundleText(const QString& bundle);
  session::EmitenteFields Emitente() const;
  // Digits only, as the masked CNPJ, CEP and phone edits keep them.
  static QString Digits(const QString& text);

  // AjustarConfiguracoes: the printing group and its separator hidden, the e-mail group in their
  // place, widened to the page.
  void AjustarConfiguracoes();
  // " NFC-e ": the printing group shown beside the e-mail group, which narrows to the right.
  void BtnImpNFCeClick();

private:
  QWidget* BuildEnginePage();
  QGroupBox* gbCertificado_;
  QWidget* rightColumn_;
};

} // namespace pravex::shell
