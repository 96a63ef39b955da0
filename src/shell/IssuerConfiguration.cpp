// The issuer settings of the main window: loading and saving the settings file, applying model
// 55 or 65, the folder layout and the save button.
#include "shell/F_PravexNFe.h"

#include "engine/core/EDFeException.h"
#include "shell/IssuerSettingsFile.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <stdexcept>

namespace pravex::shell {

namespace {

// The text uses '\r' as its line break; LoadIssuerSettings swaps each one for '\n' before putting
// it on the label.
const QString kInstrucaoCertificado = QStringLiteral(
    "Informe o número de série do certificado\rDisponível no Internet Explorer no menu\r"
    "Ferramentas - Opções da Internet - Conteúdo \rCertificados - Exibir - Detalhes - \r"
    "Número do certificado");

// A saved index is used both as the combo position and as the position in these arrays, so their
// order must follow the combos' items. For example, index 3 here is ve400, the same index 3 that
// the 4.00 check in LoadIssuerSettings tests.
constexpr std::array<VersaoDF, 4> kVersoesDF{ve200, ve300, ve310, ve400};
constexpr std::array<VersaoQRCode, 4> kVersoesQrCode{veqr000, veqr100, veqr200, veqr300};
// For example, a saved MargemDireita of 0 selects combo item 0 and a right margin of 0.2; a saved
// coil index of 3 gives a width of 295.
constexpr std::array<double, 7> kMargens{0.2, 0.5, 1, 1.5, 2, 2.5, 3};
constexpr std::array<int, 5> kLargurasBobina{280, 285, 290, 295, 300};

// These entries are matched by the text saved in the file, not by an index; a text that matches no
// entry leaves both the combo and the report option unchanged.
struct DescAcresc {
  const char* text;
  reports::ModoDescAcrescItem value;
};
constexpr std::array<DescAcresc, 3> kDescAcresc{{
    {"Sempre", reports::idaSempre}, {"Nunca", reports::idaNunca}, {"Se houver valor", reports::idaSeHouver}}};

// Guards every lookup by a saved index. A negative index, or 4 against a four-entry array, gives
// false: the combo then gets -1 (no selection) and the engine value keeps what it held.
template <typename Array>
bool InRange(const Array& a, int index) {
  return index >= 0 && index < static_cast<int>(a.size());
}

// Converts a QString to std::string through toStdString, which encodes it as UTF-8.
std::string S(const QString& q) { return q.toStdString(); }

} // namespace

// Engine settings that the settings file never touches: the alert format, the retry count,
// interval and timeout, the monthly folders, event saving and the line-break character of the
// web-service answers.
void F_PravexNFe::FixedEngineSettings() {
  auto& conf = NFeEngine1.Configuracoes();
  conf.Geral().setFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  conf.Geral().AtualizarXMLCancelado = true;
  conf.Geral().setIdCSC("000000");
  conf.Arquivos().setSepararPorMes(true);
  conf.Arquivos().SalvarEvento = true;
  conf.WebServices().AguardarConsultaRet = 4;
  conf.WebServices().AjustaAguardaConsultaRet = true;
  conf.WebServices().setTentativas(8);
  conf.WebServices().setIntervaloTentativas(4000);
  conf.WebServices().setTimeOut(8000);
  conf.WebServices().QuebradeLinha = "|";
  conf.RespTec.IdCSRT = 0;
}

// Reads the INI file and the ERP's configuration row, then fills both the page widgets and the
// engine step by step. The order matters: step 4 sets the model radio that step 6 tests, step 5
// sets the version combo that step 7 reads, and step 4 chooses the current report that step 17
// writes to.
void F_PravexNFe::LoadIssuerSettings() {
  QSettings file(ctx_.settingsFile, QSettings::IniFormat);
  auto& conf = NFeEngine1.Configuracoes();
  const QString logoFile = ctx_.baseFolder + QStringLiteral("/Recursos/Logomarca.jpg");
  const bool logoExists = QFileInfo::exists(logoFile);
  IssuerSettingsFile f;
  // The logo path is passed to Read only when Recursos/Logomarca.jpg exists; otherwise an empty
  // string is passed.
  f.Read(file, lastTipoEmissao_, logoExists ? logoFile : QString());
  const ConfRow row = ctx_.erp->Conf();

  // 1. Certificate, by serial number only.
  Settings->edtNumSerie->setText(f.NumSerie);
  conf.Certificados().setNumeroSerie(S(f.NumSerie));
  // The edit is refilled from the engine, so it shows the serial the engine kept rather than the
  // raw text from the file.
  Settings->edtNumSerie->setText(QString::fromStdString(conf.Certificados().NumeroSerie()));
  Settings->lblCertificado->setText(QString(kInstrucaoCertificado).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  // The certificate is chosen by serial number alone, so the password, path and file-picker
  // widgets are hidden.
  Settings->lblSenha->hide();
  Settings->edtCaminho->hide();
  Settings->edtSenha->hide();
  Settings->sbtnCaminhoCert->hide();
  // 2. Save option.
  Settings->ckSalvar->setChecked(f.Salvar);
  conf.Arquivos().Salvar = f.Salvar;
  // Saving only processed notes follows the same flag as saving in general.
  conf.Arquivos().SalvarApenasNFeProcessadas = f.Salvar;
  Settings->edtPathLogs->setText(f.PathSalvar);
  // 3. Service table.
  conf.Arquivos().setIniServicos(S(ctx_.baseFolder + QStringLiteral("/NFeServicos.ini")));
  // 4. Model.
  if (f.TipoEmissao.isEmpty() || f.TipoEmissao == QLatin1String("0")) {
    ConfNFe();
    Settings->RGTipoEmis->setItemIndex(0);
  } else {
    ConfNFCe();
    Settings->RGTipoEmis->setItemIndex(1);
  }
  // 5. Layout version.
  Settings->cbVersaoDF->setCurrentIndex(InRange(kVersoesDF, f.VersaoDF) ? f.VersaoDF : -1);
  if (InRange(kVersoesDF, f.VersaoDF)) conf.Geral().VersaoDF = kVersoesDF[static_cast<std::size_t>(f.VersaoDF)];
  // 6. QR code.
  Settings->Cb_QrCode->setCurrentIndex(InRange(kVersoesQrCode, f.VersaoQrCode) ? f.VersaoQrCode : -1);
  // The QR-code version reaches the engine only when the radio says NFC-e; for NF-e the combo is
  // set but the engine value is left alone.
  if (Settings->RGTipoEmis->itemIndex() == 1 && InRange(kVersoesQrCode, f.VersaoQrCode))
    conf.Geral().VersaoQRCode = kVersoesQrCode[static_cast<std::size_t>(f.VersaoQrCode)];
  // 7. Security libraries: the 4.00 group or the older one.
  const bool layout400 = Settings->cbVersaoDF->currentIndex() == 3;
  conf.Geral().setSSLCryptLib(layout400 ? SSLCryptLib::cryWinCrypt : SSLCryptLib::cryCapicom);
  conf.Geral().setSSLHttpLib(layout400 ? SSLHttpLib::httpWinHttp : SSLHttpLib::httpWinINet);
  conf.Geral().setSSLLib(layout400 ? SSLLib::libWinCrypt : SSLLib::libCapicom);
  conf.Geral().setSSLXmlSignLib(layout400 ? SSLXmlSignLib::xsLibXml2 : SSLXmlSignLib::xsMsXmlCapicom);
  // 8. Discount/surcharge per item.
  for (std::size_t i = 0; i < kDescAcresc.size(); ++i)
    if (f.DescontoAcrescimoItem == QString::fromUtf8(kDescAcresc[i].text)) {
      Settings->Cbx_ExibirDescAsc->setCurrentIndex(static_cast<int>(i));
      Reports.DANFeReport1.Opcoes.ImprimeDescAcrescItem = kDescAcresc[i].value;
    }
  // 9. State.
  Settings->cbUF->setCurrentText(row.UF_WS);
  // 10. Environment: homologation only for the run that accepted the access code.
  if (!Logado) Settings->RGTipoAmb->setItemIndex(0);
  // 11, 12. Web services.
  Settings->ckVisualizar->setChecked(f.Visualizar);
  conf.WebServices().setUF(S(Settings->cbUF->currentText()));
  conf.WebServices().Ambiente = Settings->RGTipoAmb->itemIndex() == 1 ? taHomologacao : taProducao;
  conf.WebServices().Visualizar = Settings->ckVisualizar->isChecked();
  NFeEngine1.SSL.CABundle = S(f.CABundle);
  // 13. Synchronous or asynchronous.
  Settings->rgSincrono->setItemIndex(f.SincronoAssincrono);
  // 14. Proxy.
  Settings->edtProxyHost->setText(row.HOST_WS);
  Settings->edtProxyPorta->setText(row.PORTA_WS);
  Settings->edtProxyUser->setText(row.USUARIO_WS);
  Settings->edtProxySenha->setText(row.SENHA_WS);
  // The proxy comes from the ERP row, not from the file, and goes to both the page and the engine.
  conf.WebServices().setProxyHost(S(row.HOST_WS));
  conf.WebServices().setProxyPort(S(row.PORTA_WS));
  conf.WebServices().setProxyUser(S(row.USUARIO_WS));
  conf.WebServices().setProxyPass(S(row.SENHA_WS));
  // 15. DANFE orientation.
  Settings->rgTipoDanfe->setItemIndex(f.DANFE);
  // 16. Logo.
  Reports.DANFeReport1.Opcoes.LogoEmCima = false;
  // The logo is expanded only when the logo file exists.
  Reports.DANFeReport1.Opcoes.ExpandeLogoMarca = logoExists;
  Settings->edtLogoMarca->setText(f.LogoMarca);
  // 17. The engine's DANFE: type and logo.
  const TpImp tipo = Settings->rgTipoDanfe->itemIndex() == 1 ? tiPaisagem : tiRetrato;
  // Which report gets the orientation depends on Reports.current, set by ConfNFe or ConfNFCe in
  // step 4. Only the NF-e report also takes the logo path.
  if (Reports.current == DanfeReports::Current::DANFe) {
    Reports.DANFeReport1.Opcoes.TipoDANFE = tipo;
    Reports.DANFeReport1.Opcoes.Logo = S(Settings->edtLogoMarca->text());
  } else {
    Reports.DANFCeReport1.TipoDANFE = tipo;
  }
  // 18. Issuer (display only).
  Settings->ShowEmitente(ctx_.erp->Emitente());
  // 19. SMTP and the e-mail texts.
  Settings->edtSmtpHost->setText(row.HOST_EMAIL);
  Settings->edtSmtpPort->setText(row.PORTA_EMAIL);
  Settings->edtSmtpUser->setText(row.USUARIO_EMAIL);
  Settings->edtSmtpPass->setText(row.SENHA_EMAIL);
  Settings->edtEmailAssunto->setText(f.Assunto);
  Settings->mmEmailMsg->setPlainText(f.Mensagem);
  // 20-22. Secure connection, the separate generate/send buttons, TLS.
  Settings->cbEmailSSL->setChecked(f.SSL);
  // The ERP row's flag is set last, so it decides what the box shows; the same happens for TLS
  // below.
  Settings->cbEmailSSL->setChecked(row.SSL_EMAIL == QLatin1String("T"));
  // The generate and send buttons are enabled only when ATIVAR_FUNCOES is exactly "T".
  const bool ativar = row.ATIVAR_FUNCOES == QLatin1String("T");
  Lists->btnGerarXML->setEnabled(ativar);
  Lists->btnEnviarXML->setEnabled(ativar);
  Settings->cbEmailTLS->setChecked(f.TLS);
  Settings->cbEmailTLS->setChecked(row.TLS_EMAIL == QLatin1String("T"));
  // 23. Folders.
  Paths();
  // 24, 25. NFC-e receipt margins and coil.
  Settings->CBMarDireira->setCurrentIndex(InRange(kMargens, f.MargemDireita) ? f.MargemDireita : -1);
  if (InRange(kMargens, f.MargemDireita)) Reports.DANFCeReport1.MargemDireita = kMargens[static_cast<std::size_t>(f.MargemDireita)];
  Settings->CBMarEsquerda->setCurrentIndex(InRange(kMargens, f.MargemEsquerda) ? f.MargemEsquerda : -1);
  if (InRange(kMargens, f.MargemEsquerda))
    Reports.DANFCeReport1.MargemEsquerda = kMargens[static_cast<std::size_t>(f.MargemEsquerda)];
  Settings->CBLarBobina->setCurrentIndex(InRange(kLargurasBobina, f.LarguraBobina) ? f.LarguraBobina : -1);
  if (InRange(kLargurasBobina, f.LarguraBobina))
    Reports.DANFCeReport1.LarguraBobina = kLargurasBobina[static_cast<std::size_t>(f.LarguraBobina)];
  // 26.
  conf.Geral().CamposFatObrigatorios = true;
  Reports.DANFeReport1.Opcoes.Sistema = "Pravex Sistemas - www.pravex.com.br";
}

// Takes the page's values as a file record and replaces the logo with the fixed logo path, or with
// empty when that file is absent. It writes the record and keeps TipoEmissao for the next Read.
void F_PravexNFe::SaveIssuerSettings() {
  QSettings file(ctx_.settingsFile, QSettings::IniFormat);
  IssuerSettingsFile f = Settings->ToFile();
  const QString logoFile = ctx_.baseFolder + QStringLiteral("/Recursos/Logomarca.jpg");
  const bool logoExists = QFileInfo::exists(logoFile);
  f.LogoMarca = logoExists ? logoFile : QString();
  Reports.DANFeReport1.Opcoes.LogoEmCima = false;
  Reports.DANFeReport1.Opcoes.ExpandeLogoMarca = logoExists;
  f.Write(file);
  lastTipoEmissao_ = f.TipoEmissao;
}

// When the picture cannot be loaded, this throws runtime_error naming the full path; the error
// passes out of ConfNFe and ConfNFCe and so out of LoadIssuerSettings.
void F_PravexNFe::LoadHeaderPicture(const QString& fileName) {
  const QString path = ctx_.baseFolder + QStringLiteral("/Recursos/") + fileName;
  QPixmap picture;
  if (!picture.load(path)) throw std::runtime_error(S(QStringLiteral("Imagem não encontrada: ") + path));
  imgCabecalho->setPixmap(picture);
}

// Renames the tab at pgNFs to the model's name.
void F_PravexNFe::SetOutgoingNotesCaption(const QString& caption) { PageControl3->setTabText(pgNFs, caption); }

// Switches the engine to model 55: it selects the NF-e report with fixed margins and the page's
// orientation. It then refreshes the folders, lists, buttons, header picture, window title and tab
// caption, and hides the NFC-e button.
void F_PravexNFe::ConfNFe() {
  auto& conf = NFeEngine1.Configuracoes();
  conf.Geral().ModeloDF = moNFe;
  Reports.current = DanfeReports::Current::DANFe;
  auto& danfe = Reports.DANFeReport1.Opcoes;
  danfe.MargemDireita = 0.6;
  danfe.MargemEsquerda = 7.5;
  danfe.MargemInferior = 0.7;
  danfe.MargemSuperior = 7;
  danfe.TipoDANFE = Settings->rgTipoDanfe->itemIndex() == 1 ? tiPaisagem : tiRetrato;
  Paths();
  Lists->ApplyModel(lists::Model::NFe);
  ShowModel55Features(true);
  LoadHeaderPicture(QStringLiteral("Cabeçalho - NFe.jpg"));
  setWindowTitle(QStringLiteral("Pravex NF-e - ") + AppVersion);
  SetOutgoingNotesCaption(QStringLiteral("NF-e"));
  Settings->btnNFCe->hide();
}

// Switches the engine to model 65 with the CSC ID and CSC from the ERP row, and selects the
// receipt report with a 295 coil and fixed margins. The rest of the window follows as in ConfNFe.
void F_PravexNFe::ConfNFCe() {
  auto& conf = NFeEngine1.Configuracoes();
  const ConfRow row = ctx_.erp->Conf();
  conf.Geral().ModeloDF = moNFCe;
  conf.Geral().setIdCSC(S(row.CSC_ID));
  conf.Geral().setCSC(S(row.CSC));
  Reports.current = DanfeReports::Current::DANFCe;
  auto& nfce = Reports.DANFCeReport1;
  nfce.TipoDANFE = tiNFCe;
  nfce.ViaConsumidor = true;
  nfce.LarguraBobina = 295;
  nfce.MargemDireita = 0.2;
  nfce.MargemEsquerda = 2.5;
  nfce.MargemInferior = 0.6;
  nfce.MargemSuperior = 0.6;
  Paths();
  Lists->ApplyModel(lists::Model::NFCe);
  ShowModel55Features(false);
  // The orientation radio is reset to item 0, the same item that means portrait elsewhere in this
  // file.
  Settings->rgTipoDanfe->setItemIndex(0);
  LoadHeaderPicture(QStringLiteral("Cabeçalho - NFCe.jpg"));
  setWindowTitle(QStringLiteral("Pravex NFC-e - ") + AppVersion);
  SetOutgoingNotesCaption(QStringLiteral("NFC-e"));
  Settings->btnNFCe->show();
}

// The same flag enables the three NF-e-only buttons and shows the two columns in both note grids.
void F_PravexNFe::ShowModel55Features(bool on) {
  // The correction letter and the registry exist for NF-e only, and so do the e-mail and event
  // columns of the issued notes.
  for (QPushButton* button : {Lists->btnCartaCorrecao, Lists->btnConsultarCadastro, Lists->btnConsultarCadastroEntradas})
    button->setEnabled(on);
  for (lists::ListDataset* notes : {&Lists->GRIDNFe, &Lists->GRIDNFe02})
    for (const char* column : {"DEST_EMAIL", "NUM_SEQEVENTO"}) notes->setColumnVisible(QString::fromLatin1(column), on);
}

// Forces saving and month folders on, then builds the folders under a root chosen by the model
// radio. For example, with baseFolder "/b" and NFC-e, notes go to "/b/Arquivos NFCe/NFCE/" and
// PDFs to "/b/Arquivos NFCe/PDF/". The PDF folder is given to the report that matches the radio
// and to the current report.
void F_PravexNFe::Paths() {
  auto& arquivos = NFeEngine1.Configuracoes().Arquivos();
  arquivos.Salvar = true;
  arquivos.SalvarEvento = true;
  arquivos.setSepararPorMes(true);
  const bool nfce = Settings->RGTipoEmis->itemIndex() == 1;
  const QString root = ctx_.baseFolder + (nfce ? QStringLiteral("/Arquivos NFCe/") : QStringLiteral("/Arquivos NFe/"));
  arquivos.setPathSalvar(S(root));
  arquivos.PathNFe = S(root + (nfce ? QStringLiteral("NFCE/") : QStringLiteral("NFE/")));
  arquivos.PathInu = S(root + QStringLiteral("INUTILIZAÇÃO/"));
  arquivos.PathEvento = S(root + QStringLiteral("EVENTOS/"));
  const QString pdf = root + QStringLiteral("PDF/");
  if (nfce) Reports.DANFCeReport1.PathPDF = pdf;
  else Reports.DANFeReport1.PathPDF = pdf;
  if (Reports.current == DanfeReports::Current::DANFe) Reports.DANFeReport1.PathPDF = pdf;
  else Reports.DANFCeReport1.PathPDF = pdf;
}

// Saves the page, reloads everything from the file, then reapplies the chosen model. For NFC-e,
// the ERP row must have both a CSC ID and a CSC. Without them the operator is told, the radio goes
// back to NF-e and that is saved. SilentAbort then ends the handler without a dialog, so the user
// list and page adjustments are skipped.
void F_PravexNFe::btnSalvarConfig_EngineClick() {
  SaveIssuerSettings();
  LoadIssuerSettings();
  const QString mainFolder = QStringLiteral("O diretório principal dos arquivos é: ");
  if (Settings->RGTipoEmis->itemIndex() == 1) {
    ConfNFCe();
    const ConfRow row = ctx_.erp->Conf();
    if (!row.CSC_ID.isEmpty() && !row.CSC.isEmpty()) {
      NFeEngine1.Configuracoes().Geral().setIdCSC(S(row.CSC_ID));
      NFeEngine1.Configuracoes().Geral().setCSC(S(row.CSC));
      op_->ShowMessage(mainFolder + QString::fromStdString(NFeEngine1.Configuracoes().Arquivos().PathSalvar()));
    } else {
      op_->ShowMessage(QStringLiteral("ATENÇÃO! O código \"CSC\" é obrigatório para NFC-e. Informe-o em "
                                      "\"Parâmetros do Sistema\" antes de prosseguir."));
      Settings->RGTipoEmis->setItemIndex(0);
      SaveIssuerSettings();
      throw SilentAbort();
    }
  } else {
    ConfNFe();
    op_->ShowMessage(mainFolder + QString::fromStdString(NFeEngine1.Configuracoes().Arquivos().PathSalvar()));
    // When the emission-form combo is at item 5 under NF-e, the engine is set to teNormal and the
    // combo to item 0.
    if (Settings->CBForEmis->currentIndex() == 5) {
      NFeEngine1.Configuracoes().Geral().FormaEmissao = teNormal;
      Settings->CBForEmis->setCurrentIndex(0);
    }
  }
  FillUsuarios();
  Settings->AjustarConfiguracoes();
}

} // namespace pravex::shell
