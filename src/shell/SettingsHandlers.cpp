// The handlers of the settings page: form of emission, layout version, DANFE orientation, mode,
// the environment guard and the certificate picker.
#include "shell/F_PravexNFe.h"

#include "shell/AccessCodes.h"
#include "shell/F_Senha.h"
#include "shell/SettingsPage.h"
#include "shell/frSelecionarCertificado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>

#include <array>

namespace pravex::shell {

namespace {

// The items of the emission combo, in order.
constexpr std::array<TpEmis, 6> kFormasEmissao{teNormal, teContingencia, teDPEC, teFSDA, teSVCRS, teOffLine};
// Indexes into kFormasEmissao for teNormal, teSVCRS and teOffLine.
constexpr int kNormal = 0, kSVCRS = 4, kOffLine = 5;

// Items of the layout-version combo, in order; cbVersaoDFSelect maps the combo index through this
// array.
constexpr std::array<VersaoDF, 4> kVersoesDF{ve200, ve300, ve310, ve400};

} // namespace

void F_PravexNFe::CBForEmisSelect(int item) {
  // Out-of-range items, such as -1 from a cleared combo, change nothing.
  if (item < 0 || item >= static_cast<int>(kFormasEmissao.size())) return;
  auto& geral = NFeEngine1.Configuracoes().Geral();
  if (item == kSVCRS)
    op_->ShowMessage(QStringLiteral("Antes de prosseguir certifique a ativição dessa alternativa de emissão junto a SEFAZ-BA!"));
  // Offline is accepted only with item 1 of RGTipoEmis. Otherwise both the configuration and the
  // combo fall back to normal.
  if (item == kOffLine && Settings->RGTipoEmis->itemIndex() != 1) {
    op_->ShowMessage(QStringLiteral("Atenção: Esse tipo de emissão é permitido apenas para NFC-e!"));
    item = kNormal;
    Settings->CBForEmis->setCurrentIndex(kNormal);
  }
  geral.FormaEmissao = kFormasEmissao[static_cast<std::size_t>(item)];
  if (item == kNormal) return;
  // Any form other than normal asks for a reason. The old reason is cleared first, so a cancel
  // leaves none.
  ContingencyReason.clear();
  const std::optional<QString> reason = op_->InputQuery(QStringLiteral("Forma de Emissão - Contingência"),
                                                        QStringLiteral("Motivo da adoção da contingência:"), QString());
  // Cancelling the reason prompt reverts both the configuration and the combo to normal.
  if (!reason) {
    geral.FormaEmissao = teNormal;
    Settings->CBForEmis->setCurrentIndex(kNormal);
    return;
  }
  ContingencyReason = *reason;
}

void F_PravexNFe::cbVersaoDFSelect() {
  const int item = Settings->cbVersaoDF->currentIndex();
  if (item >= 0 && item < static_cast<int>(kVersoesDF.size()))
    NFeEngine1.Configuracoes().Geral().VersaoDF = kVersoesDF[static_cast<std::size_t>(item)];
}

void F_PravexNFe::RGTipoDanfeClick() {
  // With item 1 of RGTipoEmis, the DANFE is forced to the first orientation item and the NFC-e
  // type. Otherwise, item 1 means landscape and any other item means portrait.
  if (Settings->RGTipoEmis->itemIndex() == 1) {
    Settings->rgTipoDanfe->setItemIndex(0);
    Reports.DANFCeReport1.TipoDANFE = tiNFCe;
    return;
  }
  Reports.DANFeReport1.Opcoes.TipoDANFE = Settings->rgTipoDanfe->itemIndex() == 1 ? tiPaisagem : tiRetrato;
}

void F_PravexNFe::RGTipoEmisClick() { Settings->Cb_QrCode->setEnabled(Settings->RGTipoEmis->itemIndex() == 1); }

void F_PravexNFe::RGTipoAmbClick() {
  // Acts only when RGTipoAmb moves to item 1 while TipoAmb is clear. TipoAmb is raised around the
  // reset below so that any handler reached through that reset returns at once.
  if (TipoAmb || Settings->RGTipoAmb->itemIndex() != 1) return;
  // When the context supplies askAccessCode, it replaces the F_Senha prompt.
  const std::optional<QString> typed = ctx_.askAccessCode ? ctx_.askAccessCode() : F_Senha::Ask(this, *op_);
  if (!typed) {
    Settings->RGTipoAmb->setItemIndex(0);
    Logado = false;
    return;
  }
  QSettings file(ctx_.settingsFile, QSettings::IniFormat);
  // The typed code is checked against the codes read from the settings file.
  if (AccessCodes::FromSettings(file).Matches(*typed)) {
    Logado = true;
    return;
  }
  {
    TipoAmb = true;
    // The guard clears TipoAmb again when the block ends, even if setItemIndex throws.
    const auto reset = qScopeGuard([this] { TipoAmb = false; });
    Settings->RGTipoAmb->setItemIndex(0);
  }
  op_->ShowMessage(QStringLiteral("Senha incorreta!"));
}

void F_PravexNFe::SpeedButton1Click() {
  NFeEngine1.SSL.LerCertificadosStore();
  // When no certificate is chosen, the serial field stays unchanged.
  if (const std::optional<QString> serial = frSelecionarCertificado::Escolher(NFeEngine1.SSL.ListaCertificados, this))
    Settings->edtNumSerie->setText(*serial);
}

} // namespace pravex::shell
