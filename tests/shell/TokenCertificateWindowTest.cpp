// An A3 certificate in the window, on a private SoftHSM2 token: the settings page lists it as A3 beside
// the store's A1 and keeps the module; the PIN is asked in a masked box once per run, and a cancelled,
// wrong or blocked PIN sends nothing.
#include "IssuingWindow.h"

#include "session/IniDocument.h"
#include "shell/Pkcs11ModuleField.h"
#include "shell/SettingsPage.h"
#include "shell/frSelecionarCertificado.h"
#include "shell/lists/DocumentLists.h"
#include "support/SoftHsmToken.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace pravex::shell::test {
namespace {

using pravex::teste::SoftHsmToken;

const QString kPinErrado = QStringLiteral("O cartão não pode ser acessado porque o PIN errado foi apresentado.");
const QString kPinBloqueado = QStringLiteral(
    "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido");

// A window whose settings name a certificate of the SoftHSM2 token (`serial`), or only the store's
// when `serial` is empty.
class TokenWindow : public IssuingWindow {
protected:
  explicit TokenWindow(std::string serial = SoftHsmToken::Serie())
      : IssuingWindow("token"), serial_(std::move(serial)) {}

  void SetUp() override {
    SoftHsmToken::Compartilhado();
    IssuingWindow::SetUp();
  }
  void PrepareHome() override {
    if (serial_.empty()) return;
    session::IniDocument settings = session::IniDocument::Load(SettingsFile());
    settings.SetText(QStringLiteral("Certificado"), QStringLiteral("NumSerie"), QString::fromStdString(serial_));
    settings.SetText(QStringLiteral("Certificado"), QStringLiteral("ModuloPKCS11"),
                     QString::fromStdString(SoftHsmToken::Modulo()));
    ASSERT_TRUE(settings.Save(SettingsFile()));
  }

  // The masked boxes the operator was shown.
  std::vector<ScriptedOperator::Shown> PinPrompts() const {
    std::vector<ScriptedOperator::Shown> out;
    for (const ScriptedOperator::Shown& s : op.shown())
      if (s.kind == ScriptedOperator::Kind::Password) out.push_back(s);
    return out;
  }
  bool RequestSent() { return window->Session().Engine().WebServices().Enviar.RequisicaoEnviada; }
  void Send(long long order) {
    Select(session::List::Saidas, order);
    window->Lists->btnGerarEnviarNFe->click();
  }

private:
  std::string serial_;
};

class TokenSettingsWindow : public TokenWindow {
protected:
  TokenSettingsWindow() : TokenWindow(std::string()) {}
};

TEST_F(TokenSettingsWindow, ThePickerListsTheTokenCertificateAsA3BesideTheStoreOneAndTheModuleIsSaved) {
  SettingsPage& page = *window->Settings;
  // The modules installed here come before those that are not.
  QComboBox* modules = page.moduloPKCS11->cbModuloPKCS11;
  const int softhsm = modules->findText(QString::fromStdString(SoftHsmToken::Modulo()));
  const int safenet = modules->findText(QStringLiteral("/usr/lib/libeTPkcs11.so"));
  ASSERT_GE(softhsm, 0);
  ASSERT_GE(safenet, 0);
  EXPECT_LT(softhsm, safenet);
  EXPECT_TRUE(page.moduloPKCS11->Path().isEmpty()); // none chosen: no item shown in its place

  // The file chooser puts the module on the page.
  op.Answer(QString::fromStdString(SoftHsmToken::Modulo()));
  page.moduloPKCS11->sbtnModuloPKCS11->click();
  EXPECT_EQ(page.moduloPKCS11->Path(), QString::fromStdString(SoftHsmToken::Modulo()));

  // The picker: the store's certificate (A1) and those of the tokens (A3), with their validity.
  QStringList rows;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<frSelecionarCertificado*>(QApplication::activeModalWidget());
    if (!picker) return;
    QTableWidget* grid = picker->grid();
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->columnCount(); ++c) cells << grid->item(r, c)->text();
      rows << cells.join(QLatin1Char('|'));
      if (cells.last() == QLatin1String("Empresa A3")) grid->setCurrentCell(r, 0);
    }
    picker->accept();
  });
  page.SpeedButton1->click();
  const QString serial = QString::fromStdString(SoftHsmToken::Serie());
  const QString company = serial + QStringLiteral("|EMPRESA DEMO LTDA|12345678000195|");
  ASSERT_EQ(rows.size(), 3) << rows.join(QLatin1Char('\n')).toStdString();
  const QString validade = rows[0].section(QLatin1Char('|'), 3, 3);
  EXPECT_TRUE(QDate::fromString(validade, QStringLiteral("dd/MM/yyyy")).isValid()) << validade.toStdString();
  EXPECT_EQ(rows[0], company + validade + QStringLiteral("|AC PRAVEX TESTE|A1|"));
  EXPECT_TRUE(rows.contains(company + validade + QStringLiteral("|AC PRAVEX TESTE|A3|Empresa A3")))
      << rows.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(rows.filter(QStringLiteral("|A3|Bloqueado A3")).size(), 1) << rows.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(page.edtNumSerie->text(), serial);

  // Listing needs no PIN; the save keeps the module and the serial.
  page.btnSalvarConfig->click();
  EXPECT_TRUE(PinPrompts().empty()) << Shown().toStdString();
  const session::IniDocument saved = session::IniDocument::Load(SettingsFile());
  EXPECT_EQ(saved.Text(QStringLiteral("Certificado"), QStringLiteral("ModuloPKCS11")),
            QString::fromStdString(SoftHsmToken::Modulo()));
  EXPECT_EQ(saved.Text(QStringLiteral("Certificado"), QStringLiteral("NumSerie")), serial);
  EXPECT_EQ(window->Session().Engine().SSL.ModuloPKCS11(), SoftHsmToken::Modulo());
}

// One story, since a token stays logged in for the rest of the process once the right PIN was given.
TEST_F(TokenWindow, ThePinIsAskedMaskedUntilRightOnceAndACancelOrAWrongPinSendsNothing) {
  // Cancel: the send stops without a word and nothing leaves.
  op.Cancel();
  Send(1001);
  ASSERT_EQ(PinPrompts().size(), 1u) << Shown().toStdString();
  EXPECT_EQ(PinPrompts()[0].title, QStringLiteral("Certificado A3"));
  EXPECT_EQ(PinPrompts()[0].text,
            QStringLiteral("Informe o PIN do certificado de EMPRESA DEMO LTDA (token \"Empresa A3\"):"));
  EXPECT_FALSE(RequestSent());
  EXPECT_TRUE(ReturnRecords(1001).empty());
  EXPECT_EQ(op.shown().size(), 1u) << Shown().toStdString();

  // A wrong PIN: the token's text, nothing sent, and the PIN is asked again on the next send.
  op.Answer(QStringLiteral("0000"));
  Send(1001);
  EXPECT_EQ(PinPrompts().size(), 2u) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains(kPinErrado)) << Shown().toStdString();
  EXPECT_FALSE(RequestSent());
  EXPECT_EQ(QString::fromStdString(Status(1001)), QStringLiteral("0 - ") + kPinErrado);

  op.Answer(QString::fromStdString(SoftHsmToken::Pin())).No(); // no e-mail
  Send(1001);
  EXPECT_EQ(PinPrompts().size(), 3u);
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e") << Shown().toStdString();

  // Once per run: the next note goes without the box.
  op.No();
  Send(1002);
  EXPECT_EQ(Status(1002), "Autorizado o uso da NF-e") << Shown().toStdString();
  EXPECT_EQ(PinPrompts().size(), 3u);
  EXPECT_TRUE(op.ScriptDone());

  // The PIN is kept neither by the engine nor in the settings file.
  EXPECT_TRUE(window->Session().Engine().SSL.Senha().empty());
  window->Settings->btnSalvarConfig->click();
  const QString saved = QString::fromUtf8(session::IniDocument::Load(SettingsFile()).ToUtf8());
  EXPECT_FALSE(saved.contains(QStringLiteral("=") + QString::fromStdString(SoftHsmToken::Pin()) + QLatin1Char('\n')))
      << saved.toStdString();
}

class BlockedTokenWindow : public TokenWindow {
protected:
  BlockedTokenWindow() : TokenWindow("1004") {} // the branch's certificate, on the blocked token
};

TEST_F(BlockedTokenWindow, ABlockedTokenIsNotAskedThePinAndTellsItsText) {
  Send(1001);
  EXPECT_TRUE(PinPrompts().empty()) << Shown().toStdString();
  EXPECT_TRUE(Shown().contains(kPinBloqueado)) << Shown().toStdString();
  EXPECT_FALSE(RequestSent());
}

} // namespace
} // namespace pravex::shell::test
