/*
 * Connects the settings page's widgets to the issuer session. Each signal runs inside the window's
 * Guarded and then Handle: Handle reads the page into the session's settings, runs one session
 * call, and shows the settings again. The showing_ flag ignores signals raised while the page is
 * being refilled, so a refresh never starts another handler. Saving runs the session's
 * SalvarConfiguracoes, repaints the page and the model view, then refills the users and adjusts
 * the page.
 */
#include "shell/IssuerSettingsView.h"

#include "session/SettingsChoices.h"
#include "shell/F_PravexNFe.h"
#include "shell/F_Senha.h"
#include "shell/Pkcs11ModuleField.h"
#include "shell/SettingsPage.h"
#include "shell/frSelecionarCertificado.h"
#include "workflows/CertificateImport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace pravex::shell {

IssuerSettingsView::IssuerSettingsView(F_PravexNFe& window, std::function<std::optional<QString>()> askAccessCode)
    : QObject(&window), w_(window), s_(window.Session()), askAccessCode_(std::move(askAccessCode)) {
  Connect();
}

void IssuerSettingsView::Connect() {
  SettingsPage* page = w_.Settings;
  // Wraps a member handler in a slot that runs inside w_.Guarded, so what the handler throws
  // reaches the window's error handling.
  auto guarded = [this](void (IssuerSettingsView::*handler)()) {
    return [this, handler] { w_.Guarded([&] { (this->*handler)(); }); };
  };
  // The emission-form combo passes its item index, so it gets its own lambda instead of the shared
  // wrapper.
  connect(page->CBForEmis, &QComboBox::activated, this, [this](int item) { w_.Guarded([&] { CBForEmisSelect(item); }); });
  // All of these combos share cbVersaoDFSelect: once Handle has read the page, it reapplies the
  // layout version from the settings.
  for (QComboBox* combo : {page->cbVersaoDF, page->Cb_QrCode, page->Cbx_ExibirDescAsc, page->CB_Usuario,
                           page->CBMarDireira, page->CBMarEsquerda, page->CBLarBobina, page->cbUF})
    connect(combo, &QComboBox::activated, this, guarded(&IssuerSettingsView::cbVersaoDFSelect));
  // The synchronous choice applies the DANFE rule too, as it always has.
  connect(page->rgTipoDanfe, &RadioGroup::changed, this, guarded(&IssuerSettingsView::RGTipoDanfeClick));
  connect(page->rgSincrono, &RadioGroup::changed, this, guarded(&IssuerSettingsView::RGTipoDanfeClick));
  connect(page->RGTipoEmis, &RadioGroup::changed, this, guarded(&IssuerSettingsView::RGTipoEmisClick));
  connect(page->RGTipoAmb, &RadioGroup::changed, this, guarded(&IssuerSettingsView::RGTipoAmbClick));
  connect(page->SpeedButton1, &QToolButton::clicked, this, guarded(&IssuerSettingsView::SpeedButton1Click));
  connect(page->moduloPKCS11->sbtnModuloPKCS11, &QToolButton::clicked, this,
          guarded(&IssuerSettingsView::sbtnModuloPKCS11Click));
  for (QPushButton* save : {page->btnSalvarConfig, page->btnSalvarConfigEngine})
    connect(save, &QPushButton::clicked, this, guarded(&IssuerSettingsView::btnSalvarConfig_EngineClick));
}

void IssuerSettingsView::Handle(const std::function<void()>& handler) {
  // Signals that fire while ShowSettings is refilling the page return here, without reading the
  // page or running the handler.
  if (showing_) return;
  ReadSettings();
  // The page is read first so the handler sees the operator's values. The scope guard shows the
  // settings again even when the handler throws.
  const auto show = qScopeGuard([this] { ShowSettings(); });
  handler();
}

void IssuerSettingsView::ShowSettings() {
  showing_ = true;
  // showing_ is cleared even if Show or ShowAmbiente throws, so later signals are not blocked for
  // good.
  const auto done = qScopeGuard([this] { showing_ = false; });
  w_.Settings->Show(s_.Settings());
  w_.ShowAmbiente();
}

void IssuerSettingsView::ReadSettings() { w_.Settings->Read(s_.Settings()); }

void IssuerSettingsView::LoadIssuerSettings() {
  s_.LoadIssuerSettings();
  ShowSettings();
  w_.ApplyModelView();
}

void IssuerSettingsView::SaveIssuerSettings() {
  ReadSettings();
  s_.SaveIssuerSettings();
}

void IssuerSettingsView::FillUsuarios() {
  QComboBox* combo = w_.Settings->CB_Usuario;
  combo->clear();
  combo->addItem(QStringLiteral("0 - TODOS"));
  for (const session::Usuario& u : s_.Erp().Usuarios())
    combo->addItem(QString::number(u.USER_ID) + QStringLiteral(" - ") + u.USER_NOME);
  // The saved user stays chosen: a save without it would blank "Usuário".
  combo->setCurrentIndex(combo->findText(s_.Settings().Usuario));
}

void IssuerSettingsView::CBForEmisSelect(int item) {
  const std::optional<TpEmis> form = session::ChoiceAt(session::kFormasEmissao, item);
  // An index with no matching form is ignored before the page is read.
  if (!form) return;
  Handle([&] { s_.EscolherFormaEmissao(*form); });
}

void IssuerSettingsView::cbVersaoDFSelect() {
  Handle([&] { s_.EscolherVersaoDF(s_.Settings().Versao); });
}

void IssuerSettingsView::RGTipoDanfeClick() {
  Handle([&] { s_.EscolherOrientacaoDANFE(s_.Settings().OrientacaoDANFE); });
}

void IssuerSettingsView::RGTipoEmisClick() {
  // The mode is the model of everything issued from now on: the engine, its CSC, the DANFE
  // component, the folders and the lists all follow it at once, never the numbering alone.
  Handle([this] {
    s_.UseModel(s_.Settings().Modelo);
    w_.ApplyModelView();
  });
}

void IssuerSettingsView::RGTipoAmbClick() {
  // The wanted environment is read from the radio at the moment of the click, before Handle runs.
  const TpAmb wanted = w_.Settings->RGTipoAmb->itemIndex() == 1 ? taHomologacao : taProducao;
  Handle([&] {
    // The prompt comes from the context's callback when one is set; otherwise the F_Senha dialog
    // is shown over the window.
    s_.EscolherAmbiente(wanted, [this] { return askAccessCode_ ? askAccessCode_() : F_Senha::Ask(&w_, w_.op()); });
  });
}

void IssuerSettingsView::SpeedButton1Click() {
  Handle([&] {
    // The picker lists the certificates of the tokens of the module on the page, saved or not.
    s_.Engine().SSL.setModuloPKCS11(s_.Settings().ModuloPKCS11.toStdString());
    // An empty store: the operator is offered the import of the company's PFX.
    workflows::CertificateImport import(
        s_, askPfxPassword ? askPfxPassword : [this] { return AskPfxPassword(); });
    // When the store is empty, the import is offered instead of the picker; NumSerie changes only
    // if the import returns a serial.
    if (import.StoreIsEmpty()) {
      if (const std::optional<QString> serial = import.OfferImport()) s_.Settings().NumSerie = *serial;
      return;
    }
    // If the picker is cancelled, NumSerie keeps its current value.
    if (const std::optional<QString> serial = frSelecionarCertificado::Escolher(s_.Engine().SSL.ListaCertificados, &w_))
      s_.Settings().NumSerie = *serial;
  });
}

void IssuerSettingsView::sbtnModuloPKCS11Click() {
  Handle([&] {
    const QString current = s_.Settings().ModuloPKCS11;
    const std::optional<QString> file = w_.op().OpenFile(
        {QStringLiteral("Selecione o módulo PKCS#11"),
         current.isEmpty() ? QStringLiteral("/usr/lib") : QFileInfo(current).absolutePath(),
         QStringLiteral("Módulos PKCS#11 (*.so)|*.so;*.so.*|Todos os Arquivos (*.*)|*.*"), QStringLiteral("*.so")});
    if (file) s_.Settings().ModuloPKCS11 = *file;
  });
}

std::optional<QString> IssuerSettingsView::AskPfxPassword() {
  bool ok = false;
  const QString typed =
      QInputDialog::getText(&w_, QStringLiteral("Certificado A1"), QStringLiteral("Senha do arquivo PFX:"),
                            QLineEdit::Password, QString(), &ok);
  // Cancel gives nullopt; OK with an empty box gives an empty string.
  if (!ok) return std::nullopt;
  return typed;
}

void IssuerSettingsView::btnSalvarConfig_EngineClick() {
  ReadSettings();
  {
    // The guard runs when the inner block ends, even if SalvarConfiguracoes throws. A throw then
    // skips FillUsuarios and AjustarConfiguracoes.
    const auto face = qScopeGuard([this] {
      ShowSettings();
      w_.ApplyModelView();
    });
    s_.SalvarConfiguracoes();
  }
  FillUsuarios();
  w_.Settings->AjustarConfiguracoes();
}

} // namespace pravex::shell
