/*
 * Builds the settings page's controls and moves values between them and session::IssuerSettings.
 * The constructor lays out the visible groups in two columns above a button row. It then calls
 * BuildEnginePage for a separate, tab-less form holding the remaining fields; that form takes its
 * SMTP edits from the e-mail account box, so both pages share one set of them. Show fills the
 * controls from the settings and Read writes them back; combo positions are mapped through the
 * session choice tables, and the masked issuer fields are kept as digits only.
 * AjustarConfiguracoes and BtnImpNFCeClick hide and show the printing group.
 */
#include "shell/SettingsPage.h"

#include "session/IssuerSettings.h"
#include "session/SettingsChoices.h"
#include "shell/EmailAccountBox.h"
#include "shell/Pkcs11ModuleField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pravex::shell {

namespace {

// Creates a combo owned by parent, named so it can be found by object name, with the items in list
// order. An empty list, as for CB_Usuario, gives a combo with no selection (current index -1).
QComboBox* Combo(const QString& name, const QStringList& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  return combo;
}

// Creates a named line edit. The input mask is applied only when one is given, so the default
// empty mask leaves the edit free-form; with a mask such as the CEP's "99.999-999;_", unfilled
// positions show as '_'.
QLineEdit* Edit(const QString& name, QWidget* parent, const QString& mask = {}) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  if (!mask.isEmpty()) edit->setInputMask(mask);
  return edit;
}

// Certificates live in the program's own store on Linux: the way to put one there and pick it. The
// "..." button offers the PFX import itself while the store is empty. A3 certificates stay on their
// token, reached through the maker's module.
const QString kInstrucaoCertificado =
    QStringLiteral("Informe o número de série do certificado\rDo repositório de certificados do programa:\r"
                   "escolha-o no botão \"...\"; com o repositório vazio, o botão\r"
                   "oferece importar o arquivo .pfx (ou use \"pravexnfe-cli cert-importar\")\r"
                   "Certificado A3: informe o módulo PKCS#11 abaixo e escolha-o no botão \"...\"");

} // namespace

// Each widget is created with its group box as parent and then placed by that group's layout, so
// the page owns the visible controls through Qt parenting.
SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Configuracoes"));

  // --- " Geral " ---
  auto* gbGeral = new QGroupBox(QStringLiteral(" Geral "), this);
  // Item index 0 is the first option listed. For RGTipoAmb, 0 is Produção and 1 is Homologação,
  // and Show and Read rely on this mapping for each radio group.
  rgTipoDanfe = new RadioGroup(QStringLiteral("rgTipoDanfe"), QStringLiteral(" Orientação do DANFE "),
                               {QStringLiteral("  Retrato"), QStringLiteral("  Paisagem")}, gbGeral);
  RGTipoAmb = new RadioGroup(QStringLiteral("RGTipoAmb"), QStringLiteral(" Ambiente de Destino "),
                             {QStringLiteral("  Produção"), QStringLiteral("  Homologação")}, gbGeral);
  RGTipoEmis = new RadioGroup(QStringLiteral("RGTipoEmis"), QStringLiteral(" Modo "),
                              {QStringLiteral("  NF-e"), QStringLiteral("  NFC-e")}, gbGeral);
  rgSincrono = new RadioGroup(QStringLiteral("rgSincrono"), QStringLiteral("Síncrono/Assíncrono"),
                              {QStringLiteral("Síncrono"), QStringLiteral("Assíncrono")}, gbGeral);
  auto* geral = new QGridLayout(gbGeral);
  geral->addWidget(rgTipoDanfe, 0, 0);
  geral->addWidget(RGTipoAmb, 0, 1);
  geral->addWidget(RGTipoEmis, 1, 0);
  geral->addWidget(rgSincrono, 1, 1);

  // --- " Emissão ", QR code, discounts, operator ---
  auto* gbEmissao = new QGroupBox(QStringLiteral(" Emissão "), this);
  // Show positions this combo with ChoiceIndex on kFormasEmissao, so the combo index is the table
  // index and the seven items must stay in the table's order.
  CBForEmis = Combo(QStringLiteral("CBForEmis"),
                    {QStringLiteral(" 1 - NORMAL"), QStringLiteral(" 2 - CONT. FS-IA"), QStringLiteral(" 3 - CONT. DPEC"),
                     QStringLiteral(" 4 - CONT. FS-DA"), QStringLiteral(" 5 - CONT. SVC-RS"), QStringLiteral(" 6 - OFFLINE"),
                     QStringLiteral(" 7 - CONT. SVC-AN")},
                    gbEmissao);
  // The combo index is used directly as an index into kVersoesDF in both Show and Read, so these
  // items must follow that table.
  cbVersaoDF = Combo(QStringLiteral("cbVersaoDF"),
                     {QStringLiteral(" VERSÃO - 2.00"), QStringLiteral(" VERSÃO - 3.00"), QStringLiteral(" VERSÃO - 3.10"),
                      QStringLiteral(" VERSÃO - 4.00")},
                     gbEmissao);
  // Positioned and read through kVersoesQrCode by index, like the layout version above.
  Cb_QrCode = Combo(QStringLiteral("Cb_QrCode"), {"0.00", "1.00", "2.00", "3.00"}, gbEmissao);
  // Show searches kDescAcresc for the stored value and Read maps the position back with ChoiceAt,
  // so these three captions follow that table's order.
  Cbx_ExibirDescAsc = Combo(QStringLiteral("Cbx_ExibirDescAsc"), {"Sempre", "Nunca", "Se houver valor"}, gbEmissao);
  // Starts empty. Show selects a user only if that user is already in the list, and Read keeps the
  // stored user when nothing is selected.
  CB_Usuario = Combo(QStringLiteral("CB_Usuario"), {}, gbEmissao);
  auto* emissao = new QFormLayout(gbEmissao);
  emissao->addRow(QStringLiteral("Forma de emissão:"), CBForEmis);
  emissao->addRow(QStringLiteral("Versão do layout:"), cbVersaoDF);
  emissao->addRow(QStringLiteral("Versão Qr-Code"), Cb_QrCode);
  emissao->addRow(QStringLiteral("Desconto/Acréscimo no item ?"), Cbx_ExibirDescAsc);
  emissao->addRow(QStringLiteral(" Usuário "), CB_Usuario);

  // --- " Certificado " ---
  gbCertificado_ = new QGroupBox(QStringLiteral(" Certificado "), this);
  edtNumSerie = Edit(QStringLiteral("edtNumSerie"), gbCertificado_);
  SpeedButton1 = new QToolButton(gbCertificado_);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("Selecionar o certificado"));
  lblCertificado = new QLabel(gbCertificado_);
  lblCertificado->setObjectName(QStringLiteral("lblCertificado"));
  lblCertificado->setWordWrap(true);
  lblCABundle = new QLabel(gbCertificado_);
  lblCABundle->setObjectName(QStringLiteral("lblCABundle"));
  lblCABundle->setWordWrap(true);
  lblCABundle->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* cert = new QGridLayout(gbCertificado_);
  cert->addWidget(lblCertificado, 0, 0, 1, 2);
  cert->addWidget(edtNumSerie, 1, 0);
  cert->addWidget(SpeedButton1, 1, 1);
  cert->addWidget(lblCABundle, 2, 0, 1, 2);
  // Show fills this field with SetPath and Read takes it back with Path, as ModuloPKCS11.
  moduloPKCS11 = new Pkcs11ModuleField(gbCertificado_);
  cert->addWidget(new QLabel(QStringLiteral("Módulo PKCS#11 do token ou cartão (A3):"), gbCertificado_), 3, 0, 1, 2);
  cert->addWidget(moduloPKCS11, 4, 0, 1, 2);

  // --- " Impressão " and " Email " ---
  rightColumn_ = new QWidget(this);
  gbImpressao = new QGroupBox(QStringLiteral(" Impressão "), rightColumn_);
  // Both margin combos share this list. Show and Read store the selected position, not the number
  // in the caption: index 2 is " MARGEM - 1.0".
  const QStringList margins{" MARGEM - 0.2", " MARGEM - 0.5", " MARGEM - 1.0", " MARGEM - 1.5",
                            " MARGEM - 2.0", " MARGEM - 2.5", " MARGEM - 3.0"};
  CBMarDireira = Combo(QStringLiteral("CBMarDireira"), margins, gbImpressao);
  CBMarEsquerda = Combo(QStringLiteral("CBMarEsquerda"), margins, gbImpressao);
  CBLarBobina = Combo(QStringLiteral("CBLarBobina"),
                      {" LARGURA - 280", " LARGURA - 285", " LARGURA - 290", " LARGURA - 295", " LARGURA - 300"},
                      gbImpressao);
  auto* impressao = new QFormLayout(gbImpressao);
  impressao->addRow(QStringLiteral("Margem direita:"), CBMarDireira);
  impressao->addRow(QStringLiteral("Margem esquerda:"), CBMarEsquerda);
  impressao->addRow(QStringLiteral("Largura da bobina:"), CBLarBobina);
  pnlSeparador = new QWidget(rightColumn_);
  pnlSeparador->setObjectName(QStringLiteral("pnlSeparador"));
  pnlSeparador->setFixedWidth(4);
  gbEmail = new QGroupBox(QStringLiteral(" Email "), rightColumn_);
  edtEmailAssunto = Edit(QStringLiteral("edtEmailAssunto"), gbEmail);
  mmEmailMsg = new QPlainTextEdit(gbEmail);
  mmEmailMsg->setObjectName(QStringLiteral("mmEmailMsg"));
  mmEmailMsg->setTabChangesFocus(true);
  edtEmailCopia = Edit(QStringLiteral("edtEmailCopia"), gbEmail);
  auto* email = new QFormLayout(gbEmail);
  email->addRow(QStringLiteral("Assunto:"), edtEmailAssunto);
  email->addRow(QStringLiteral("Mensagem:"), mmEmailMsg);
  email->addRow(QStringLiteral("Cópia para:"), edtEmailCopia);
  // Placed below the printing/e-mail row in the right column. It owns the SMTP edits and both
  // SSL/TLS boxes that Show and Read use.
  gbContaEmail = new EmailAccountBox(rightColumn_);
  auto* right = new QHBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(gbImpressao);
  right->addWidget(pnlSeparador);
  // The e-mail group gets stretch 1, so it takes the width that printing and the 4-pixel separator
  // leave.
  right->addWidget(gbEmail, 1);
  auto* rightStack = new QVBoxLayout(rightColumn_);
  rightStack->setContentsMargins(0, 0, 0, 0);
  rightStack->addLayout(right, 1);
  rightStack->addWidget(gbContaEmail);

  btnSalvarConfig = new QPushButton(QStringLiteral(" Salvar Configurações "), this);
  btnSalvarConfig->setObjectName(QStringLiteral("btnSalvarConfig"));
  btnNFCe = new QPushButton(QStringLiteral(" NFC-e "), this);
  btnNFCe->setObjectName(QStringLiteral("btnNFCe"));
  // Only the NFC-e button is connected here, and it reveals the printing group.
  connect(btnNFCe, &QPushButton::clicked, this, &SettingsPage::BtnImpNFCeClick);

  auto* left = new QVBoxLayout;
  left->addWidget(gbGeral);
  left->addWidget(gbEmissao);
  left->addWidget(gbCertificado_);
  // The stretch keeps the three left groups packed at the top when the window is taller than they
  // need.
  left->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addWidget(rightColumn_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnNFCe);
  buttons->addWidget(btnSalvarConfig);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  page->addLayout(buttons);

  // Must come after gbContaEmail is created above, because BuildEnginePage copies that box's SMTP
  // edit pointers.
  enginePage = BuildEnginePage();
}

QWidget* SettingsPage::BuildEnginePage() {
  // Built without a parent and not added to any of this page's layouts, so it is not shown within
  // the page; its children are parented to it.
  auto* pageWidget = new QWidget;
  pageWidget->setObjectName(QStringLiteral("Engine_Configuracoes"));
  auto* form = new QFormLayout(pageWidget);
  edtCaminho = Edit(QStringLiteral("edtCaminho"), pageWidget);
  sbtnCaminhoCert = new QToolButton(pageWidget);
  sbtnCaminhoCert->setObjectName(QStringLiteral("sbtnCaminhoCert"));
  sbtnCaminhoCert->setText(QStringLiteral("..."));
  edtSenha = Edit(QStringLiteral("edtSenha"), pageWidget);
  // Both password edits echo as bullets, but text() still returns the clear text that Read stores.
  edtSenha->setEchoMode(QLineEdit::Password);
  lblSenha = new QLabel(QStringLiteral("Senha"), pageWidget);
  edtLogoMarca = Edit(QStringLiteral("edtLogoMarca"), pageWidget);
  edtPathLogs = Edit(QStringLiteral("edtPathLogs"), pageWidget);
  ckSalvar = new QCheckBox(QStringLiteral("Salvar Arquivos de Envio e Resposta"), pageWidget);
  // Editable, so a UF outside session::kUFs can still be shown by Show's setCurrentText and read
  // back by Read's currentText.
  cbUF = Combo(QStringLiteral("cbUF"), session::kUFs, pageWidget);
  cbUF->setEditable(true);
  ckVisualizar = new QCheckBox(QStringLiteral("Visualizar Mensagem"), pageWidget);
  edtProxyHost = Edit(QStringLiteral("edtProxyHost"), pageWidget);
  edtProxyPorta = Edit(QStringLiteral("edtProxyPorta"), pageWidget);
  edtProxyUser = Edit(QStringLiteral("edtProxyUser"), pageWidget);
  edtProxySenha = Edit(QStringLiteral("edtProxySenha"), pageWidget);
  edtProxySenha->setEchoMode(QLineEdit::Password);
  // The masked edits display separators. ShowEmitente passes digits only, and Emitente strips the
  // separators again through Digits.
  edtEmitCNPJ = Edit(QStringLiteral("edtEmitCNPJ"), pageWidget, QStringLiteral("99.999.999/9999-99;_"));
  edtEmitIE = Edit(QStringLiteral("edtEmitIE"), pageWidget);
  edtEmitRazao = Edit(QStringLiteral("edtEmitRazao"), pageWidget);
  edtEmitFantasia = Edit(QStringLiteral("edtEmitFantasia"), pageWidget);
  edtEmitFone = Edit(QStringLiteral("edtEmitFone"), pageWidget, QStringLiteral("(99)0000-0000;_"));
  edtEmitCEP = Edit(QStringLiteral("edtEmitCEP"), pageWidget, QStringLiteral("99.999-999;_"));
  edtEmitLogradouro = Edit(QStringLiteral("edtEmitLogradouro"), pageWidget);
  edtEmitNumero = Edit(QStringLiteral("edtEmitNumero"), pageWidget);
  edtEmitComp = Edit(QStringLiteral("edtEmitComp"), pageWidget);
  edtEmitBairro = Edit(QStringLiteral("edtEmitBairro"), pageWidget);
  edtEmitCodCidade = Edit(QStringLiteral("edtEmitCodCidade"), pageWidget);
  edtEmitCidade = Edit(QStringLiteral("edtEmitCidade"), pageWidget);
  edtEmitUF = Edit(QStringLiteral("edtEmitUF"), pageWidget);
  // The SMTP edits are those of " Conta de e-mail ", on the visible page.
  edtSmtpHost = gbContaEmail->edtSmtpHost;
  edtSmtpPort = gbContaEmail->edtSmtpPort;
  edtSmtpUser = gbContaEmail->edtSmtpUser;
  edtSmtpPass = gbContaEmail->edtSmtpPass;
  cbEmailSSL = gbContaEmail->cbEmailSSL;
  cbEmailTLS = gbContaEmail->cbEmailTLS;
  btnSalvarConfigEngine = new QPushButton(QStringLiteral("  Salvar Configurações"), pageWidget);
  btnSalvarConfigEngine->setObjectName(QStringLiteral("btnSalvarConfig_Engine"));
  form->addRow(QStringLiteral("Certificado"), edtCaminho);
  // The empty label puts the "..." button alone on its own row, under the certificate path.
  form->addRow(QString(), sbtnCaminhoCert);
  form->addRow(lblSenha, edtSenha);
  form->addRow(QStringLiteral("Logomarca"), edtLogoMarca);
  form->addRow(QStringLiteral("Pasta dos arquivos"), edtPathLogs);
  // Checkbox rows have no label and span the form's width.
  form->addRow(ckSalvar);
  form->addRow(QStringLiteral("UF"), cbUF);
  form->addRow(ckVisualizar);
  form->addRow(QStringLiteral("Proxy host"), edtProxyHost);
  form->addRow(QStringLiteral("Proxy porta"), edtProxyPorta);
  form->addRow(QStringLiteral("Proxy usuário"), edtProxyUser);
  form->addRow(QStringLiteral("Proxy senha"), edtProxySenha);
  form->addRow(QStringLiteral("CNPJ"), edtEmitCNPJ);
  form->addRow(QStringLiteral("IE"), edtEmitIE);
  form->addRow(QStringLiteral("Razão social"), edtEmitRazao);
  form->addRow(QStringLiteral("Fantasia"), edtEmitFantasia);
  form->addRow(QStringLiteral("Fone"), edtEmitFone);
  form->addRow(QStringLiteral("CEP"), edtEmitCEP);
  form->addRow(QStringLiteral("Logradouro"), edtEmitLogradouro);
  form->addRow(QStringLiteral("Número"), edtEmitNumero);
  form->addRow(QStringLiteral("Complemento"), edtEmitComp);
  form->addRow(QStringLiteral("Bairro"), edtEmitBairro);
  form->addRow(QStringLiteral("Cód. cidade"), edtEmitCodCidade);
  form->addRow(QStringLiteral("Cidade"), edtEmitCidade);
  form->addRow(QStringLiteral("UF do emitente"), edtEmitUF);
  form->addRow(btnSalvarConfigEngine);
  return pageWidget;
}

// Example: an empty bundle gives the head plus the system-store text. A "ca.pem" that does not
// exist gives "...: ca.pem (arquivo não encontrado)", and an existing path gets no suffix.
// Existence is checked on each call, and relative paths resolve against the working directory.
QString SettingsPage::CABundleText(const QString& bundle) {
  const QString head = QStringLiteral("Cadeia de CAs dos servidores (CABundle): ");
  if (bundle.isEmpty())
    return head + QStringLiteral("nenhuma além do repositório do sistema e das raízes ICP-Brasil do programa");
  return head + bundle + (QFileInfo::exists(bundle) ? QString() : QStringLiteral(" (arquivo não encontrado)"));
}

// Keeps, in order, the characters that QChar::isDigit accepts. "(11)3333-4444" gives "1133334444",
// and text with no digits gives an empty string.
QString SettingsPage::Digits(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// CNPJ, phone and CEP go in as digits only, so a stored value fills the masked edit the same way
// with or without punctuation. The other fields are copied as they are.
void SettingsPage::ShowEmitente(const session::EmitenteFields& e) {
  edtEmitCNPJ->setText(Digits(e.CNPJ));
  edtEmitIE->setText(e.IE);
  edtEmitRazao->setText(e.RazaoSocial);
  edtEmitFantasia->setText(e.Fantasia);
  edtEmitFone->setText(Digits(e.Fone));
  edtEmitCEP->setText(Digits(e.CEP));
  edtEmitLogradouro->setText(e.Logradouro);
  edtEmitNumero->setText(e.Numero);
  edtEmitComp->setText(e.Complemento);
  edtEmitBairro->setText(e.Bairro);
  edtEmitCodCidade->setText(e.CodCidade);
  edtEmitCidade->setText(e.Cidade);
  edtEmitUF->setText(e.UF);
}

// Values are given by position, in the same order ShowEmitente reads the fields, so reordering
// EmitenteFields' members would shift them. The three masked fields come back as digits.
session::EmitenteFields SettingsPage::Emitente() const {
  return {Digits(edtEmitCNPJ->text()), edtEmitIE->text(), edtEmitRazao->text(), edtEmitFantasia->text(),
          Digits(edtEmitFone->text()), Digits(edtEmitCEP->text()), edtEmitLogradouro->text(), edtEmitNumero->text(),
          edtEmitComp->text(), edtEmitBairro->text(), edtEmitCodCidade->text(), edtEmitCidade->text(),
          edtEmitUF->text()};
}

// Sets each control from s in turn. Entries missing from their tables leave a combo cleared or as
// it was, as noted below.
void SettingsPage::Show(const session::IssuerSettings& s) {
  using namespace session;
  edtCaminho->setText(s.CaminhoCertificado);
  edtNumSerie->setText(s.NumSerie);
  moduloPKCS11->SetPath(s.ModuloPKCS11);
  // The instruction uses '\r' as its line separator; it is turned into '\n' so the word-wrapped
  // label breaks lines there.
  lblCertificado->setText(QString(kInstrucaoCertificado).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  lblCABundle->setText(CABundleText(s.CABundle));
  // The certificate-file path, the password and the path button are hidden on every Show. Read
  // still copies edtCaminho back, so the stored path survives a save unchanged.
  for (QWidget* hidden : std::initializer_list<QWidget*>{lblSenha, edtCaminho, edtSenha, sbtnCaminhoCert}) hidden->hide();
  ckSalvar->setChecked(s.Salvar);
  edtPathLogs->setText(s.PathSalvar);
  // The model drives both the Modo radio and whether a QR code version can be chosen: only NFC-e
  // enables it.
  RGTipoEmis->setItemIndex(s.NFCe() ? 1 : 0);
  Cb_QrCode->setEnabled(s.NFCe());
  // Any environment other than taHomologacao shows as Produção.
  RGTipoAmb->setItemIndex(s.Ambiente == taHomologacao ? 1 : 0);
  // Clamped to 0, so a form of emission not found in kFormasEmissao selects the first entry rather
  // than none. The two version combos below receive ChoiceIndex's result unclamped.
  CBForEmis->setCurrentIndex(std::max(0, ChoiceIndex(kFormasEmissao, std::optional<TpEmis>(s.FormaEmissao))));
  cbVersaoDF->setCurrentIndex(ChoiceIndex(kVersoesDF, s.Versao));
  Cb_QrCode->setCurrentIndex(ChoiceIndex(kVersoesQrCode, s.VersaoQrCode));
  // Linear search for the stored value. With no match the combo keeps its previous item; if
  // several entries matched, the last one would win.
  for (std::size_t i = 0; i < kDescAcresc.size(); ++i)
    if (s.DescAcrescItem == kDescAcresc[i].value) Cbx_ExibirDescAsc->setCurrentIndex(static_cast<int>(i));
  // findText gives -1 for a user not in the list, and the selection is then left as it is.
  if (const int user = CB_Usuario->findText(s.Usuario); user >= 0) CB_Usuario->setCurrentIndex(user);
  cbUF->setCurrentText(s.UF);
  ckVisualizar->setChecked(s.Visualizar);
  // Sincrono true is item 0 (Síncrono), and Read maps item 0 back to true.
  rgSincrono->setItemIndex(s.Sincrono ? 0 : 1);
  edtProxyHost->setText(s.ProxyHost);
  edtProxyPorta->setText(s.ProxyPorta);
  edtProxyUser->setText(s.ProxyUser);
  edtProxySenha->setText(s.ProxySenha);
  // Only tiPaisagem selects Paisagem. Every other value shows as Retrato, and Read then writes
  // tiRetrato.
  rgTipoDanfe->setItemIndex(s.OrientacaoDANFE == tiPaisagem ? 1 : 0);
  edtLogoMarca->setText(s.LogoMarca);
  ShowEmitente(s.Emitente);
  edtSmtpHost->setText(s.EmailHost);
  edtSmtpPort->setText(s.EmailPort);
  edtSmtpUser->setText(s.EmailUser);
  edtSmtpPass->setText(s.EmailSenha);
  edtEmailAssunto->setText(s.EmailAssunto);
  mmEmailMsg->setPlainText(s.EmailMensagem);
  edtEmailCopia->setText(s.EmailCopia);
  cbEmailSSL->setChecked(s.EmailSSL);
  cbEmailTLS->setChecked(s.EmailTLS);
  // Margins and roll width are stored as combo positions, and an empty optional becomes -1, which
  // clears the selection. Example: LarguraBobina 4 selects " LARGURA - 300".
  CBMarDireira->setCurrentIndex(s.MargemDireita.value_or(-1));
  CBMarEsquerda->setCurrentIndex(s.MargemEsquerda.value_or(-1));
  CBLarBobina->setCurrentIndex(s.LarguraBobina.value_or(-1));
}

// Assigns into the caller's settings in place. Fields this method does not assign keep the values
// s already held, so callers pass in the loaded settings.
void SettingsPage::Read(session::IssuerSettings& s) const {
  using namespace session;
  s.CaminhoCertificado = edtCaminho->text();
  s.NumSerie = edtNumSerie->text();
  s.ModuloPKCS11 = moduloPKCS11->Path();
  s.OrientacaoDANFE = rgTipoDanfe->itemIndex() == 1 ? tiPaisagem : tiRetrato;
  s.LogoMarca = edtLogoMarca->text();
  s.Salvar = ckSalvar->isChecked();
  s.PathSalvar = edtPathLogs->text();
  s.Modelo = RGTipoEmis->itemIndex() == 1 ? moNFCe : moNFe;
  // The version positions map back through ChoiceAt on the same tables Show used to place them.
  s.Versao = ChoiceAt(kVersoesDF, cbVersaoDF->currentIndex());
  s.VersaoQrCode = ChoiceAt(kVersoesQrCode, Cb_QrCode->currentIndex());
  // A user the list no longer has stays as the file had it.
  if (CB_Usuario->currentIndex() >= 0) s.Usuario = CB_Usuario->currentText();
  // With no entry at the current position, DescAcrescItem is cleared rather than left at its old
  // value.
  if (const auto item = ChoiceAt(kDescAcresc, Cbx_ExibirDescAsc->currentIndex())) s.DescAcrescItem = item->value;
  else s.DescAcrescItem.reset();
  s.UF = cbUF->currentText();
  s.Visualizar = ckVisualizar->isChecked();
  s.Sincrono = rgSincrono->itemIndex() == 0;
  s.ProxyHost = edtProxyHost->text();
  s.ProxyPorta = edtProxyPorta->text();
  s.ProxyUser = edtProxyUser->text();
  s.Emitente = Emitente();
  // The position itself is stored, matching Show, but only when ChoiceAt on kMargens accepts it;
  // otherwise the setting becomes empty.
  s.MargemDireita = ChoiceAt(kMargens, CBMarDireira->currentIndex()) ? std::optional<int>(CBMarDireira->currentIndex())
                                                                     : std::nullopt;
  s.MargemEsquerda = ChoiceAt(kMargens, CBMarEsquerda->currentIndex())
                         ? std::optional<int>(CBMarEsquerda->currentIndex())
                         : std::nullopt;
  s.LarguraBobina = ChoiceAt(kLargurasBobina, CBLarBobina->currentIndex())
                        ? std::optional<int>(CBLarBobina->currentIndex())
                        : std::nullopt;
  s.EmailHost = edtSmtpHost->text();
  s.EmailPort = edtSmtpPort->text();
  s.EmailUser = edtSmtpUser->text();
  s.EmailSenha = edtSmtpPass->text();
  s.EmailAssunto = edtEmailAssunto->text();
  s.EmailMensagem = mmEmailMsg->toPlainText();
  // Only the copy address is trimmed; surrounding spaces in the other e-mail fields are kept.
  s.EmailCopia = edtEmailCopia->text().trimmed();
  s.EmailSSL = cbEmailSSL->isChecked();
  s.EmailTLS = cbEmailTLS->isChecked();
}

// Expanding horizontally lets the e-mail group take the space the hidden printing group leaves.
void SettingsPage::AjustarConfiguracoes() {
  gbImpressao->hide();
  pnlSeparador->hide();
  gbEmail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Preferred horizontally lets the e-mail group give width back, so printing and e-mail share the
// row again.
void SettingsPage::BtnImpNFCeClick() {
  gbImpressao->show();
  pnlSeparador->show();
  gbEmail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

} // namespace pravex::shell
