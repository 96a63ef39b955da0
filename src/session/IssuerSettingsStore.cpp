/*
 * Builds IssuerSettings from the settings file, the ERP's configuration row and the issuing
 * company, and writes them back to the file and the ERP's e-mail account. Load lays those sources
 * over the settings passed in. Save writes ToFile's form over the file as loaded from disk,
 * restoring from Arquivo the fields the page does not own. Choice-list positions travel through
 * ChoiceAt and ChoiceIndex, with -1 standing for none.
 */
#include "session/IssuerSettingsStore.h"

#include "erp/DmNFe.h"
#include "session/SettingsChoices.h"

#include <QFileInfo>

#include <stdexcept>

namespace pravex::session {

namespace {

// Matches the file's text exactly against the kDescAcresc labels; empty or unknown text gives
// none.
std::optional<reports::ModoDescAcrescItem> DescAcrescFromText(const QString& text) {
  for (const DescAcrescItem& item : kDescAcresc)
    if (text == QString::fromUtf8(item.text)) return item.value;
  return std::nullopt;
}

// None gives empty text, which DescAcrescFromText reads back as none.
QString DescAcrescText(std::optional<reports::ModoDescAcrescItem> value) {
  for (const DescAcrescItem& item : kDescAcresc)
    if (value == item.value) return QString::fromUtf8(item.text);
  return {};
}

} // namespace

QString IssuerSettingsStore::LogoFile() const {
  const QString logo = baseFolder_ + QStringLiteral("/Recursos/Logomarca.jpg");
  return QFileInfo::exists(logo) ? logo : QString();
}

// Taken by value: fields it never assigns, such as Ambiente, FormaEmissao and CaminhoCertificado,
// come back as they were in `s`.
IssuerSettings IssuerSettingsStore::Load(IssuerSettings s, const QString& tipoEmissaoDefault) const {
  IssuerSettingsFile f;
  f.Read(IniDocument::Load(settingsFile_), tipoEmissaoDefault, LogoFile());
  const ConfRow row = erp_.Conf();

  s.Arquivo = f;
  s.NumSerie = f.NumSerie;
  s.ModuloPKCS11 = f.ModuloPKCS11;
  s.Usuario = f.Usuario;
  s.Salvar = f.Salvar;
  s.PathSalvar = f.PathSalvar;
  // Only an empty or "0" value means NF-e; "1" or any other text selects NFC-e.
  s.Modelo = f.TipoEmissao.isEmpty() || f.TipoEmissao == QLatin1String("0") ? moNFe : moNFCe;
  // An out-of-range position leaves the version unset: VersaoDF 3 gives the fourth item, while 7
  // or -1 gives none.
  s.Versao = ChoiceAt(kVersoesDF, f.VersaoDF);
  s.VersaoQrCode = ChoiceAt(kVersoesQrCode, f.VersaoQrCode);
  // Unknown text keeps the current choice instead of clearing it.
  if (const auto desc = DescAcrescFromText(f.DescontoAcrescimoItem)) s.DescAcrescItem = desc;
  s.UF = row.UF_WS;
  // Only 1 means homologation; the environment in effect is not set here.
  s.AmbienteSalvo = f.Ambiente == 1 ? taHomologacao : taProducao;
  s.Visualizar = f.Visualizar;
  s.CABundle = f.CABundle;
  s.Sincrono = f.SincronoAssincrono == 0;
  s.ProxyHost = row.HOST_WS;
  s.ProxyPorta = row.PORTA_WS;
  s.ProxyUser = row.USUARIO_WS;
  s.ProxySenha = row.SENHA_WS;
  s.OrientacaoDANFE = f.DANFE == 1 ? tiPaisagem : tiRetrato;
  s.LogoMarca = f.LogoMarca;
  s.Emitente = erp_.Emitente();
  s.EmailHost = row.HOST_EMAIL;
  s.EmailPort = row.PORTA_EMAIL;
  s.EmailUser = row.USUARIO_EMAIL;
  s.EmailSenha = row.SENHA_EMAIL;
  s.EmailAssunto = f.Assunto;
  s.EmailMensagem = f.Mensagem;
  s.EmailCopia = f.Copia;
  // The ERP's switches win over the file's.
  s.EmailSSL = row.SSL_EMAIL == QLatin1String("T");
  s.EmailTLS = row.TLS_EMAIL == QLatin1String("T");
  s.AtivarFuncoes = row.ATIVAR_FUNCOES == QLatin1String("T");
  s.CSC_ID = row.CSC_ID;
  s.CSC = row.CSC;
  // The field keeps the position itself, not the table's value. The check only tests that the
  // position exists, so 0 is kept, while -1, which ToFile writes for none, reads back as none.
  s.MargemDireita = ChoiceAt(kMargens, f.MargemDireita) ? std::optional<int>(f.MargemDireita) : std::nullopt;
  s.MargemEsquerda = ChoiceAt(kMargens, f.MargemEsquerda) ? std::optional<int>(f.MargemEsquerda) : std::nullopt;
  s.LarguraBobina = ChoiceAt(kLargurasBobina, f.LarguraBobina) ? std::optional<int>(f.LarguraBobina) : std::nullopt;
  return s;
}

IssuerSettingsFile IssuerSettingsStore::ToFile(const IssuerSettings& s) {
  IssuerSettingsFile f;
  f.Caminho = s.CaminhoCertificado;
  f.NumSerie = s.NumSerie;
  f.ModuloPKCS11 = s.ModuloPKCS11;
  f.DANFE = s.OrientacaoDANFE == tiPaisagem ? 1 : 0;
  f.LogoMarca = s.LogoMarca;
  f.Salvar = s.Salvar;
  f.PathSalvar = s.PathSalvar;
  f.TipoEmissao = s.NFCe() ? QStringLiteral("1") : QStringLiteral("0");
  f.VersaoDF = ChoiceIndex(kVersoesDF, s.Versao);
  f.VersaoQrCode = ChoiceIndex(kVersoesQrCode, s.VersaoQrCode);
  f.Usuario = s.Usuario;
  f.DescontoAcrescimoItem = DescAcrescText(s.DescAcrescItem);
  f.UF = s.UF;
  f.Ambiente = s.Ambiente == taHomologacao ? 1 : 0;
  f.Visualizar = s.Visualizar;
  f.SincronoAssincrono = s.Sincrono ? 0 : 1;
  f.CABundle = s.CABundle;
  f.ProxyHost = s.ProxyHost;
  f.ProxyPorta = s.ProxyPorta;
  f.ProxyUser = s.ProxyUser;
  f.Emitente = s.Emitente;
  f.MargemDireita = s.MargemDireita.value_or(-1);
  f.MargemEsquerda = s.MargemEsquerda.value_or(-1);
  f.LarguraBobina = s.LarguraBobina.value_or(-1);
  f.EmailHost = s.EmailHost;
  f.EmailPort = s.EmailPort;
  f.EmailUser = s.EmailUser;
  f.Assunto = s.EmailAssunto;
  f.Mensagem = s.EmailMensagem;
  f.SSL = s.EmailSSL;
  f.TLS = s.EmailTLS;
  f.Copia = s.EmailCopia;
  return f;
}

void IssuerSettingsStore::SaveEmailAccount(const IssuerSettings& s) const {
  const ConfRow row = erp_.Conf();
  const bool ssl = row.SSL_EMAIL == QLatin1String("T"), tls = row.TLS_EMAIL == QLatin1String("T");
  // Host, port and user are compared and written trimmed, the password as typed; an unchanged
  // account returns without touching the ERP.
  if (row.HOST_EMAIL == s.EmailHost.trimmed() && row.PORTA_EMAIL == s.EmailPort.trimmed() &&
      row.USUARIO_EMAIL == s.EmailUser.trimmed() && row.SENHA_EMAIL == s.EmailSenha && ssl == s.EmailSSL &&
      tls == s.EmailTLS)
    return;
  erp_.DataModule().ContaEmailApply(s.EmailHost.trimmed().toStdString(), s.EmailPort.trimmed().toStdString(),
                                    s.EmailUser.trimmed().toStdString(), s.EmailSenha.toStdString(), s.EmailSSL,
                                    s.EmailTLS);
}

QString IssuerSettingsStore::Save(const IssuerSettings& settings) const {
  // Loaded first so that keys Write does not set survive the save.
  IniDocument file = IniDocument::Load(settingsFile_);
  IssuerSettingsFile f = ToFile(settings);
  // The page does not show these (the state, proxy and issuer it holds are the ERP's): the file
  // keeps what it had.
  const IssuerSettingsFile& read = settings.Arquivo;
  f.Caminho = read.Caminho;
  f.UF = read.UF;
  f.ProxyHost = read.ProxyHost;
  f.ProxyPorta = read.ProxyPorta;
  f.ProxyUser = read.ProxyUser;
  f.Emitente = read.Emitente;
  // The file is saved before the e-mail account is touched; a failed file save throws and leaves
  // the ERP row as it was.
  f.Write(file);
  if (!file.Save(settingsFile_))
    throw std::runtime_error(
        (QStringLiteral("Não foi possível gravar o arquivo de configurações: ") + settingsFile_).toStdString());
  SaveEmailAccount(settings);
  // This is "1" or "0", which a later Load can take as tipoEmissaoDefault.
  return f.TipoEmissao;
}

} // namespace pravex::session
