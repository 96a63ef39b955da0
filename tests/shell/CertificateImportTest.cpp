// The certificate button of the settings page over an empty certificate store: the import of the
// company's PFX is offered, its password asked and never kept.
#include "ShellTestHome.h"

#include "shell/IssuerSettingsView.h"
#include "shell/SettingsPage.h"
#include "session/IniDocument.h"
#include "support/SefazSim.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>


namespace pravex::shell::test {
namespace {

// Each test gets a fresh temporary directory as the certificate store, so the store starts empty.
// The PRAVEXNFE_CERT_STORE variable is pointed at it for the test and put back in TearDown.
class CertificateImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (DemoHome().isEmpty()) GTEST_SKIP() << "the demo ERP database could not be made";
    ASSERT_TRUE(store.isValid());
    // The earlier value is read before it is overwritten, so TearDown can restore it.
    saved = qgetenv("PRAVEXNFE_CERT_STORE");
    qputenv("PRAVEXNFE_CERT_STORE", store.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("PRAVEXNFE_CERT_STORE", saved); }

  QTemporaryDir store;
  QByteArray saved;
};

TEST_F(CertificateImportTest, AnEmptyStoreOffersToImportThePfxWhichBecomesTheCertificateInUse) {
  WindowFixture f;
  int asked = 0;
  // Replaces the password prompt with a lambda that counts its calls. The test expects exactly one
  // call, and the password is never typed anywhere else.
  f.window->Configuracao->askPfxPassword = [&] {
    ++asked;
    return std::optional<QString>(QString::fromStdString(pravex::test::PfxPassword()));
  };
  // The script is used in order: Yes to the import offer, then the PFX path as the answer to the
  // file question.
  f.op.Yes().Answer(QString::fromStdString(pravex::test::PkiFile("empresa.pfx")));
  f.window->Settings->SpeedButton1->click();

  EXPECT_TRUE(f.op.ScriptDone());
  EXPECT_EQ(asked, 1);
  const QStringList texts = f.op.texts();
  // Exactly three texts are shown. The first is the offer, naming the store's path. The third is
  // the outcome, which ends with the serial that the session settings now hold.
  ASSERT_EQ(texts.size(), 3) << texts.join('\n').toStdString();
  EXPECT_EQ(texts[0], QStringLiteral("Não há certificado digital no repositório do programa (") + store.path() +
                          QStringLiteral(").\n\nImportar agora o certificado A1 de um arquivo PFX?"));
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Certificado importado: "))) << texts[2].toStdString();
  const QString serial = f.window->Session().Settings().NumSerie;
  EXPECT_FALSE(serial.isEmpty());
  EXPECT_TRUE(texts[2].endsWith(QStringLiteral("Número de série: ") + serial)) << texts[2].toStdString();
  EXPECT_EQ(f.window->Settings->edtNumSerie->text(), serial);

  // The store lists it now; the password is kept neither by the engine nor in the settings file.
  f.window->Session().Engine().SSL.LerCertificadosStore();
  ASSERT_EQ(f.window->Session().Engine().SSL.ListaCertificados.size(), 1u);
  EXPECT_EQ(QString::fromStdString(f.window->Session().Engine().SSL.ListaCertificados[0].NumeroSerie), serial);
  // Saving writes the settings file, which is then loaded to check that the serial is stored and
  // that no Senha key exists.
  f.window->Configuracao->btnSalvarConfig_EngineClick();
  EXPECT_TRUE(f.window->Session().Engine().SSL.Senha().empty());
  const session::IniDocument saved = session::IniDocument::Load(f.settingsFile);
  EXPECT_EQ(saved.Value(QStringLiteral("Certificado"), QStringLiteral("NumSerie")), serial);
  EXPECT_FALSE(saved.Value(QStringLiteral("Certificado"), QStringLiteral("Senha")));
}

TEST_F(CertificateImportTest, AWrongPasswordOrADeclinedOfferImportsNothing) {
  WindowFixture f;
  // The wrong password makes the import fail. The third box shown is an error, and no serial is
  // set.
  f.window->Configuracao->askPfxPassword = [] { return std::optional<QString>(QStringLiteral("errada")); };
  f.op.Yes().Answer(QString::fromStdString(pravex::test::PkiFile("empresa.pfx")));
  f.window->Settings->SpeedButton1->click();
  ASSERT_EQ(f.op.shown().size(), 3u);
  EXPECT_EQ(f.op.shown()[2].kind, ScriptedOperator::Kind::Error);
  EXPECT_TRUE(f.op.shown()[2].text.startsWith(QStringLiteral("Não foi possível importar o certificado: ")))
      << f.op.shown()[2].text.toStdString();
  EXPECT_TRUE(f.window->Session().Settings().NumSerie.isEmpty());

  // Declining the offer adds only the offer box, four in all, and the store stays empty.
  f.op.No();
  f.window->Settings->SpeedButton1->click();
  EXPECT_EQ(f.op.shown().size(), 4u);
  EXPECT_TRUE(f.op.ScriptDone());
  f.window->Session().Engine().SSL.LerCertificadosStore();
  EXPECT_TRUE(f.window->Session().Engine().SSL.ListaCertificados.empty());
}

} // namespace
} // namespace pravex::shell::test
