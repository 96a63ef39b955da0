/*
 * Keeps an issuer's settings and applies them to the NF-e engine and its DANFE reports. The
 * constructor wires the print component and the PIN prompt, then sets the fixed engine options.
 * LoadIssuerSettings reads the stored settings and layers model, version, environment, folders and
 * report options on top; SaveIssuerSettings writes them back. The Escolher methods each change one
 * setting in settings_ and in the engine together, asking the operator where a choice needs
 * confirmation, a reason or an access code. ConfNFe and ConfNFCe switch the engine model and reset
 * the matching report's defaults, and Paths derives every folder from the base folder and the
 * model.
 */
#include "session/IssuerSession.h"

#include "engine/core/EDFeException.h"
#include "engine/xml/TextoXml.h"
#include "session/AccessCodes.h"
#include "session/SettingsChoices.h"
#include "session/TokenPinPrompt.h"

#include <QSettings>

namespace pravex::session {

namespace {

std::string S(const QString& q) { return q.toStdString(); }

} // namespace

// store_ is built from ctx_'s fields, which are only constructed by then if ctx_ is declared
// before store_ in the class.
IssuerSession::IssuerSession(Context context)
    : ctx_(std::move(context)), store_(ctx_.settingsFile, ctx_.baseFolder, *ctx_.erp) {
  // The engine's print requests go to the Danfe component, which works on this session's Reports.
  NFeEngine1.DANFE = &Danfe;
  // A token's PIN is asked of whoever is at the screen the first time an operation needs it.
  NFeEngine1.SSL.PedirPIN = [this](const DadosCertificado& c) { return TokenPinPrompt(Op())(c); };
  // The fixed options come first, so LoadIssuerSettings can set the issuer-dependent values over
  // them.
  FixedEngineSettings();
}

void IssuerSession::FixedEngineSettings() {
  auto& conf = NFeEngine1.Configuracoes();
  conf.Geral().setFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  conf.Geral().AtualizarXMLCancelado = true;
  // A fixed CSC id, which ConfNFCe, UseModel and SalvarConfiguracoes replace with the company's in
  // NFC-e mode.
  conf.Geral().setIdCSC("000000");
  conf.Arquivos().setSepararPorMes(true);
  conf.Arquivos().SalvarEvento = true;
  conf.WebServices().AguardarConsultaRet = 4;
  conf.WebServices().AjustaAguardaConsultaRet = true;
  conf.WebServices().setTentativas(8);
  conf.WebServices().setIntervaloTentativas(4000);
  conf.WebServices().setTimeOut(8000);
  // ReceiptOf takes the first character of this as the receipt's line break.
  conf.WebServices().QuebradeLinha = "|";
  conf.RespTec.IdCSRT = 0;
}

void IssuerSession::LoadIssuerSettings() {
  // The store is given the current settings and the emission form returned by the last save, and
  // returns the settings to use; the lines below push them into the engine.
  settings_ = store_.Load(settings_, lastTipoEmissao_);
  IssuerSettings& s = settings_;
  auto& conf = NFeEngine1.Configuracoes();

  // Certificate, by serial number only: of the store, or of a token the PKCS#11 module reaches.
  NFeEngine1.SSL.setModuloPKCS11(S(s.ModuloPKCS11));
  conf.Certificados().setNumeroSerie(S(s.NumSerie));
  // The serial is read back from the engine, so the settings hold it as the engine keeps it.
  s.NumSerie = QString::fromStdString(conf.Certificados().NumeroSerie());
  // Save option and service table.
  conf.Arquivos().Salvar = s.Salvar;
  // One flag drives both saving and saving only processed notes.
  conf.Arquivos().SalvarApenasNFeProcessadas = s.Salvar;
  conf.Arquivos().setIniServicos(S(ctx_.baseFolder + QStringLiteral("/NFeServicos.ini")));
  // Model; the NFC-e resets the orientation, which the file then sets again.
  const TpImp orientacao = s.OrientacaoDANFE;
  UseModel(s.Modelo);
  s.OrientacaoDANFE = orientacao;
  // Layout version and the security libraries of the version.
  if (s.Versao) conf.Geral().VersaoDF = *s.Versao;
  // An absent version compares unequal to ve400, so the engine keeps its version and gets the
  // older libraries.
  const bool layout400 = s.Versao == ve400;
  conf.Geral().setSSLCryptLib(layout400 ? SSLCryptLib::cryWinCrypt : SSLCryptLib::cryCapicom);
  conf.Geral().setSSLHttpLib(layout400 ? SSLHttpLib::httpWinHttp : SSLHttpLib::httpWinINet);
  conf.Geral().setSSLLib(layout400 ? SSLLib::libWinCrypt : SSLLib::libCapicom);
  conf.Geral().setSSLXmlSignLib(layout400 ? SSLXmlSignLib::xsLibXml2 : SSLXmlSignLib::xsMsXmlCapicom);
  if (s.DescAcrescItem) Reports.DANFeReport1.Opcoes.ImprimeDescAcrescItem = *s.DescAcrescItem;
  // Environment: homologation only for the run that accepted the access code.
  if (!logado_) s.Ambiente = taProducao;
  conf.WebServices().setUF(S(s.UF));
  ApplyEnvironment();
  conf.WebServices().Visualizar = s.Visualizar;
  NFeEngine1.SSL.CABundle = S(s.CABundle);
  conf.WebServices().setProxyHost(S(s.ProxyHost));
  conf.WebServices().setProxyPort(S(s.ProxyPorta));
  conf.WebServices().setProxyUser(S(s.ProxyUser));
  conf.WebServices().setProxyPass(S(s.ProxySenha));
  // DANFE: logo and orientation.
  const bool logoExists = !store_.LogoFile().isEmpty();
  Reports.DANFeReport1.Opcoes.LogoEmCima = false;
  Reports.DANFeReport1.Opcoes.ExpandeLogoMarca = logoExists;
  // Only the report in use takes the orientation; in NFC-e mode it replaces the tiNFCe that
  // ConfNFCe gave the receipt.
  if (Reports.current == DanfeReports::Current::DANFe) {
    Reports.DANFeReport1.Opcoes.TipoDANFE = s.OrientacaoDANFE;
    Reports.DANFeReport1.Opcoes.Logo = S(s.LogoMarca);
  } else {
    Reports.DANFCeReport1.TipoDANFE = s.OrientacaoDANFE;
  }
  Paths();
  // NFC-e receipt margins and coil.
  if (s.MargemDireita) Reports.DANFCeReport1.MargemDireita = kMargens[static_cast<std::size_t>(*s.MargemDireita)];
  if (s.MargemEsquerda) Reports.DANFCeReport1.MargemEsquerda = kMargens[static_cast<std::size_t>(*s.MargemEsquerda)];
  if (s.LarguraBobina) Reports.DANFCeReport1.LarguraBobina = kLargurasBobina[static_cast<std::size_t>(*s.LarguraBobina)];
  conf.Geral().CamposFatObrigatorios = true;
  Reports.DANFeReport1.Opcoes.Sistema = "Pravex Sistemas - www.pravex.com.br";
}

void IssuerSession::SaveIssuerSettings() {
  // The logo flags are set on save as on load, so the report matches the logo file as it is at the
  // moment of saving.
  const bool logoExists = !store_.LogoFile().isEmpty();
  Reports.DANFeReport1.Opcoes.LogoEmCima = false;
  Reports.DANFeReport1.Opcoes.ExpandeLogoMarca = logoExists;
  // The returned emission form is kept and handed to the next Load.
  lastTipoEmissao_ = store_.Save(settings_);
}

void IssuerSession::SalvarConfiguracoes() {
  // Reloading after the save brings the engine and the reports in line with what was stored.
  SaveIssuerSettings();
  LoadIssuerSettings();
  const QString mainFolder = QStringLiteral("O diretório principal dos arquivos é: ");
  if (settings_.NFCe()) {
    ConfNFCe();
    // Both the CSC id and the CSC must be non-empty. Otherwise the model is saved back as NF-e,
    // and SilentAbort ends the operation after the message.
    if (!settings_.CSC_ID.isEmpty() && !settings_.CSC.isEmpty()) {
      NFeEngine1.Configuracoes().Geral().setIdCSC(S(settings_.CSC_ID));
      NFeEngine1.Configuracoes().Geral().setCSC(S(settings_.CSC));
      Op().ShowMessage(mainFolder + QString::fromStdString(NFeEngine1.Configuracoes().Arquivos().PathSalvar()));
    } else {
      Op().ShowMessage(QStringLiteral("ATENÇÃO! O código \"CSC\" é obrigatório para NFC-e. Informe-o em "
                                      "\"Parâmetros do Sistema\" antes de prosseguir."));
      settings_.Modelo = moNFe;
      SaveIssuerSettings();
      throw SilentAbort();
    }
  } else {
    ConfNFe();
    Op().ShowMessage(mainFolder + QString::fromStdString(NFeEngine1.Configuracoes().Arquivos().PathSalvar()));
    // The off-line form is only for NFC-e; here it is reset in the settings and the engine but not
    // saved.
    if (settings_.FormaEmissao == teOffLine) {
      settings_.FormaEmissao = teNormal;
      NFeEngine1.Configuracoes().Geral().FormaEmissao = teNormal;
    }
  }
}

void IssuerSession::UseModel(ModeloDF model) {
  settings_.Modelo = model;
  if (model == moNFe) {
    // The off-line form exists for the NFC-e only.
    if (settings_.FormaEmissao == teOffLine) {
      settings_.FormaEmissao = teNormal;
      NFeEngine1.Configuracoes().Geral().FormaEmissao = teNormal;
    }
    return ConfNFe();
  }
  ConfNFCe();
  auto& geral = NFeEngine1.Configuracoes().Geral();
  // The QR code version is applied only when the settings carry one.
  if (settings_.VersaoQrCode) geral.VersaoQRCode = *settings_.VersaoQrCode;
  // The QR code of every NFC-e needs the company's CSC, not only the ones made after saving.
  geral.setIdCSC(S(settings_.CSC_ID));
  geral.setCSC(S(settings_.CSC));
}

void IssuerSession::ConfNFe() {
  NFeEngine1.Configuracoes().Geral().ModeloDF = moNFe;
  Reports.current = DanfeReports::Current::DANFe;
  auto& danfe = Reports.DANFeReport1.Opcoes;
  // Fixed DANFE margins for the NF-e model, set on every switch to it.
  danfe.MargemDireita = 0.6;
  danfe.MargemEsquerda = 7.5;
  danfe.MargemInferior = 0.7;
  danfe.MargemSuperior = 7;
  danfe.TipoDANFE = settings_.OrientacaoDANFE;
  Paths();
}

void IssuerSession::ConfNFCe() {
  auto& geral = NFeEngine1.Configuracoes().Geral();
  geral.ModeloDF = moNFCe;
  geral.setIdCSC(S(settings_.CSC_ID));
  geral.setCSC(S(settings_.CSC));
  Reports.current = DanfeReports::Current::DANFCe;
  auto& nfce = Reports.DANFCeReport1;
  // These receipt defaults are set on every switch to NFC-e; LoadIssuerSettings then overrides the
  // margins and the coil from the stored indices.
  nfce.TipoDANFE = tiNFCe;
  nfce.ViaConsumidor = true;
  nfce.LarguraBobina = 295;
  nfce.MargemDireita = 0.2;
  nfce.MargemEsquerda = 2.5;
  nfce.MargemInferior = 0.6;
  nfce.MargemSuperior = 0.6;
  Paths();
  // Set after Paths, so the settings report portrait for NFC-e until something puts another value
  // back.
  settings_.OrientacaoDANFE = tiRetrato;
}

void IssuerSession::Paths() {
  auto& arquivos = NFeEngine1.Configuracoes().Arquivos();
  arquivos.Salvar = true;
  arquivos.SalvarEvento = true;
  arquivos.setSepararPorMes(true);
  const bool nfce = settings_.NFCe();
  // Example: base folder "/base" in NFC-e mode gives "/base/Arquivos NFCe/". Notes go in "NFCE/",
  // voidings in "INUTILIZAÇÃO/", events in "EVENTOS/" and PDFs in "PDF/" below it.
  const QString root = ctx_.baseFolder + (nfce ? QStringLiteral("/Arquivos NFCe/") : QStringLiteral("/Arquivos NFe/"));
  arquivos.setPathSalvar(S(root));
  arquivos.PathNFe = S(root + (nfce ? QStringLiteral("NFCE/") : QStringLiteral("NFE/")));
  arquivos.PathInu = S(root + QStringLiteral("INUTILIZAÇÃO/"));
  arquivos.PathEvento = S(root + QStringLiteral("EVENTOS/"));
  const QString pdf = root + QStringLiteral("PDF/");
  // The PDF folder goes to the model's report and to the report in use. When UseDANFeReport or
  // UseDANFCeReport has made those differ, both get the model's folder.
  if (nfce) Reports.DANFCeReport1.PathPDF = pdf;
  else Reports.DANFeReport1.PathPDF = pdf;
  if (Reports.current == DanfeReports::Current::DANFe) Reports.DANFeReport1.PathPDF = pdf;
  else Reports.DANFCeReport1.PathPDF = pdf;
}

DateTime IssuerSession::OnIssuerClock(const DateTime& instant) const {
  // The instant is converted with NoFusoDaUF for the engine's configured state.
  return NoFusoDaUF(NFeEngine1.Configuracoes().WebServices().UF(), instant);
}

TpEmis IssuerSession::EscolherFormaEmissao(TpEmis form) {
  auto& geral = NFeEngine1.Configuracoes().Geral();
  if (form == teSVCRS)
    Op().ShowMessage(QStringLiteral("Antes de prosseguir certifique a ativição dessa alternativa de emissão junto a SEFAZ-BA!"));
  // Off-line is refused for NF-e and turned into the normal form before anything is stored.
  if (form == teOffLine && !settings_.NFCe()) {
    Op().ShowMessage(QStringLiteral("Atenção: Esse tipo de emissão é permitido apenas para NFC-e!"));
    form = teNormal;
  }
  settings_.FormaEmissao = form;
  geral.FormaEmissao = form;
  // Every choice clears the start time. The normal form returns here and keeps the previous reason
  // in the settings.
  settings_.ContingencySince.reset();
  if (form == teNormal) return form;
  settings_.ContingencyReason.clear();
  // The reason goes in the note's xJust, which the layout takes with 15 to 256 characters.
  QString typed;
  // The typed text is offered again on each retry. Whitespace is collapsed before counting, so
  // "sem   internet" counts 12 characters and is refused.
  while (true) {
    const std::optional<QString> reason = Op().InputQuery(QStringLiteral("Forma de Emissão - Contingência"),
                                                          QStringLiteral("Motivo da adoção da contingência:"), typed);
    // Cancelling drops the contingency in both the settings and the engine and returns the normal
    // form.
    if (!reason) {
      settings_.FormaEmissao = teNormal;
      geral.FormaEmissao = teNormal;
      return teNormal;
    }
    typed = reason->simplified();
    if (typed.size() < 15)
      Op().ShowMessage(QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no mínimo 15 caracteres."));
    else if (typed.size() > 256)
      Op().ShowMessage(QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no máximo 256 caracteres."));
    else break;
  }
  settings_.ContingencyReason = typed;
  // The notes' dhCont: when the contingency began, not when each note is composed.
  settings_.ContingencySince = Now();
  return form;
}

void IssuerSession::EscolherVersaoDF(std::optional<VersaoDF> versao) {
  settings_.Versao = versao;
  // With no version the setting is cleared, but the engine keeps the version it had.
  if (versao) NFeEngine1.Configuracoes().Geral().VersaoDF = *versao;
}

void IssuerSession::EscolherOrientacaoDANFE(TpImp orientacao) {
  // For NFC-e the argument is ignored: the settings keep portrait and the receipt keeps its own
  // type.
  if (settings_.NFCe()) {
    settings_.OrientacaoDANFE = tiRetrato;
    Reports.DANFCeReport1.TipoDANFE = tiNFCe;
    return;
  }
  settings_.OrientacaoDANFE = orientacao;
  Reports.DANFeReport1.Opcoes.TipoDANFE = orientacao;
}

namespace {

const QString kProducao = QStringLiteral(
    "ATENÇÃO! O ambiente é PRODUÇÃO: os documentos serão enviados à SEFAZ com valor fiscal.\n\n");

} // namespace

void IssuerSession::ConfirmarEnvioProducao() {
  // Asks at most once per session. The flag is also set when EscolherAmbiente confirms a switch to
  // production, and nothing here clears it.
  if (!AskBeforeProduction || producaoConfirmada_ || NFeEngine1.Configuracoes().WebServices().Ambiente != taProducao)
    return;
  // Declining aborts the operation silently, so nothing is sent.
  if (!Op().Confirm(kProducao + QStringLiteral("Deseja prosseguir com o envio?"))) throw SilentAbort();
  producaoConfirmada_ = true;
}

TpAmb IssuerSession::EscolherAmbiente(TpAmb ambiente, const std::function<std::optional<QString>()>& askAccessCode) {
  // Only a switch from homologation to production asks; declining returns the current environment
  // and changes nothing.
  if (ambiente == taProducao && AskBeforeProduction && settings_.Ambiente == taHomologacao) {
    if (!Op().Confirm(kProducao + QStringLiteral("Deseja mudar o ambiente de destino para Produção?")))
      return settings_.Ambiente;
    producaoConfirmada_ = true;
  }
  // Homologation needs the access code, checked against the codes in the settings file, which is
  // read afresh on each call. Cancelling falls back to production and ends the logged-in state. A
  // wrong code falls back to production with a message and leaves logado_ as it was.
  if (ambiente == taHomologacao) {
    const std::optional<QString> typed = askAccessCode();
    QSettings file(ctx_.settingsFile, QSettings::IniFormat);
    if (!typed) {
      ambiente = taProducao;
      logado_ = false;
    } else if (AccessCodes::FromSettings(file).Matches(*typed)) {
      logado_ = true;
    } else {
      ambiente = taProducao;
      Op().ShowMessage(QStringLiteral("Senha incorreta!"));
    }
  }
  settings_.Ambiente = ambiente;
  // The engine follows the settings in every case, the fallbacks above included.
  ApplyEnvironment();
  return ambiente;
}

void IssuerSession::ApplyEnvironment() {
  NFeEngine1.Configuracoes().WebServices().Ambiente = settings_.Ambiente;
}

void IssuerSession::ImpressoraPadrao() {
  // Without a default-printer function, both reports get an empty printer name.
  const QString name = ctx_.defaultPrinter ? ctx_.defaultPrinter() : QString();
  Reports.DANFeReport1.Impressora = name;
  Reports.DANFCeReport1.Impressora = name;
}

void IssuerSession::UseDANFeReport(TpImp orientation) {
  // Only the report in use changes; the engine's model and the folders stay as they are.
  Reports.current = DanfeReports::Current::DANFe;
  Reports.DANFeReport1.Opcoes.TipoDANFE = orientation;
}

void IssuerSession::UseDANFCeReport(TpImp type, bool consumerCopy) {
  Reports.current = DanfeReports::Current::DANFCe;
  Reports.DANFCeReport1.TipoDANFE = type;
  Reports.DANFCeReport1.ViaConsumidor = consumerCopy;
}

} // namespace pravex::session
