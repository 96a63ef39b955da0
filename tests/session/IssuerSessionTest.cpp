// The issuer session with no window: the settings file and the ERP's row become typed settings and
// configure the engine and the reports; they survive a save; homologation needs the access code.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "session/DataModuleSource.h"
#include "session/IssuerSession.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pravex::session {
namespace {

class IssuerSessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    static int counter = 0;
    home = pravex::test::CopyDemoHome("session-" + std::to_string(++counter));
    dm = std::make_unique<erp::Dm>(home);
    dm->connect();
    dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
    erp = std::make_unique<DataModuleSource>(*dm, *dmNFe);
  }
  std::unique_ptr<IssuerSession> Open() {
    IssuerSession::Context ctx;
    ctx.baseFolder = QString::fromStdString(home.string());
    ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
    ctx.erp = erp.get();
    ctx.op = &op;
    auto session = std::make_unique<IssuerSession>(ctx);
    session->LoadIssuerSettings();
    return session;
  }

  std::filesystem::path home;
  ScriptedOperator op;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<DataModuleSource> erp;
};

TEST_F(IssuerSessionTest, TheFileAndTheErpConfigureTheEngineAndTheReports) {
  std::ofstream(home / "pravexnfe.ini") << "[Geral]\nVersaoDF=2\nDANFE=1\nDesconto%20ou%20Acr%E9scimo%20no%20item=Nunca\n"
                                           "[WebService]\nS%EDcrono%2FAss%EDncrono=1\nAmbiente=1\n";
  const auto session = Open();
  const IssuerSettings& s = session->Settings();
  EXPECT_EQ(s.Modelo, moNFe);
  EXPECT_EQ(s.Versao, ve310);
  EXPECT_FALSE(s.Sincrono);
  EXPECT_EQ(s.OrientacaoDANFE, tiPaisagem);
  EXPECT_EQ(s.DescAcrescItem, reports::idaNunca);
  EXPECT_EQ(s.UF, QStringLiteral("BA"));  // the ERP's
  EXPECT_EQ(s.Ambiente, taProducao);      // no access code given in this run
  EXPECT_EQ(s.AmbienteSalvo, taHomologacao);
  EXPECT_EQ(session->Engine().Configuracoes().WebServices().Ambiente, taProducao);
  auto& conf = session->Engine().Configuracoes();
  EXPECT_EQ(conf.Geral().VersaoDF, ve310);
  EXPECT_EQ(conf.Geral().ModeloDF, moNFe);
  EXPECT_EQ(conf.WebServices().UF(), "BA");
  EXPECT_EQ(conf.Arquivos().PathNFe, home.string() + "/Arquivos NFe/NFE/");
  EXPECT_EQ(session->Reports.DANFeReport1.Opcoes.TipoDANFE, tiPaisagem);
  EXPECT_EQ(session->Reports.DANFeReport1.Opcoes.ImprimeDescAcrescItem, reports::idaNunca);

  // Saved and read again by a new session: the same choices.
  session->Settings().Versao = ve400;
  session->Settings().Modelo = moNFCe;
  session->Settings().VersaoQrCode = veqr200;
  session->SaveIssuerSettings();
  const auto reloaded = Open();
  EXPECT_EQ(reloaded->Settings().Versao, ve400);
  EXPECT_EQ(reloaded->Settings().Modelo, moNFCe);
  EXPECT_EQ(reloaded->Engine().Configuracoes().Geral().ModeloDF, moNFCe);
  EXPECT_EQ(reloaded->Engine().Configuracoes().Geral().VersaoQRCode, veqr200);
  EXPECT_EQ(reloaded->Engine().Configuracoes().Arquivos().PathNFe, home.string() + "/Arquivos NFCe/NFCE/");
}

TEST_F(IssuerSessionTest, HomologationNeedsTheAccessCodeAndReachesTheEngineAtOnce) {
  pravex::test::WriteIssuerSettings(home);
  const auto session = Open();
  const auto typed = [](const char* code) { return [code] { return std::optional<QString>(QString::fromLatin1(code)); }; };
  const auto cancelled = [] { return std::optional<QString>(); };
  auto& webServices = session->Engine().Configuracoes().WebServices();

  EXPECT_EQ(session->EscolherAmbiente(taHomologacao, cancelled), taProducao);
  EXPECT_TRUE(op.texts().isEmpty());
  EXPECT_EQ(session->EscolherAmbiente(taHomologacao, typed("ERRADO")), taProducao);
  EXPECT_EQ(op.texts(), QStringList{QStringLiteral("Senha incorreta!")});
  EXPECT_FALSE(session->Logado());
  EXPECT_EQ(webServices.Ambiente, taProducao);

  EXPECT_EQ(session->EscolherAmbiente(taHomologacao, typed(pravex::test::kTestAccessCode)), taHomologacao);
  EXPECT_TRUE(session->Logado());
  // The notes composed from now on and the addresses they go to agree without a save.
  EXPECT_EQ(webServices.Ambiente, taHomologacao);
  // A reload keeps the environment of the run that gave the code.
  session->LoadIssuerSettings();
  EXPECT_EQ(session->Settings().Ambiente, taHomologacao);
  EXPECT_EQ(session->EscolherAmbiente(taProducao, cancelled), taProducao);
  EXPECT_EQ(webServices.Ambiente, taProducao);
}

} // namespace
} // namespace pravex::session
