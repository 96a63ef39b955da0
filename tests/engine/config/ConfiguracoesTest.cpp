/*
 * Checks the engine's configuration objects, each test on a fresh NFeEngine. An SSL library preset
 * is split into crypt, HTTP and XML-sign parts that also reach engine.SSL, and the parts read back
 * as a preset, or as libCustom when none fits. Setters trim, pad, uppercase, floor or ignore bad
 * input. The save, schema and services paths start from PRAVEXNFE_HOME, read when the engine is
 * built. GetPathNFe, GetPathInu and GetPathEvento create and return sub-folders chosen by the
 * SepararPor* flags or by OrdenacaoPath. The last tests cover status events, logged failures and
 * schema file names.
 */
#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pravex {
namespace {

namespace fs = std::filesystem;

// Each preset must set all three parts, both in the configuration and in engine.SSL. Setting the
// parts one by one must read back as the matching preset, or as libCustom.
TEST(Configuracoes, SSLLibPresetsAndTheirInverse) {
  NFeEngine engine;
  auto& geral = engine.Configuracoes().Geral();
  // A fresh engine starts with no SSL library.
  EXPECT_EQ(geral.SSLLib(), SSLLib::libNone);
  struct Caso { SSLLib lib; SSLCryptLib cry; SSLHttpLib http; SSLXmlSignLib xs; };
  const Caso casos[] = {
      {SSLLib::libOpenSSL, SSLCryptLib::cryOpenSSL, SSLHttpLib::httpOpenSSL, SSLXmlSignLib::xsLibXml2},
      {SSLLib::libCapicom, SSLCryptLib::cryCapicom, SSLHttpLib::httpWinINet, SSLXmlSignLib::xsMsXmlCapicom},
      {SSLLib::libIndyCapicom, SSLCryptLib::cryCapicom, SSLHttpLib::httpIndy, SSLXmlSignLib::xsMsXmlCapicom},
      {SSLLib::libWinCrypt, SSLCryptLib::cryWinCrypt, SSLHttpLib::httpWinHttp, SSLXmlSignLib::xsLibXml2},
      {SSLLib::libNone, SSLCryptLib::cryNone, SSLHttpLib::httpNone, SSLXmlSignLib::xsNone},
  };
  for (const Caso& c : casos) {
    geral.setSSLLib(c.lib);
    EXPECT_EQ(geral.SSLCryptLib(), c.cry);
    EXPECT_EQ(engine.SSL.SSLCryptLib, c.cry);
    EXPECT_EQ(engine.SSL.SSLHttpLib, c.http);
    EXPECT_EQ(engine.SSL.SSLXmlSignLib, c.xs);
  }
  // Set separately, these three parts are exactly the WinCrypt row of the table, so SSLLib reports
  // libWinCrypt.
  geral.setSSLCryptLib(SSLCryptLib::cryWinCrypt);
  geral.setSSLHttpLib(SSLHttpLib::httpWinHttp);
  geral.setSSLXmlSignLib(SSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(geral.SSLLib(), SSLLib::libWinCrypt);
  // Changing one part to a combination that no preset has turns the reading into libCustom, and
  // the new part still reaches engine.SSL.
  geral.setSSLHttpLib(SSLHttpLib::httpOpenSSL);
  EXPECT_EQ(geral.SSLLib(), SSLLib::libCustom);
  EXPECT_EQ(engine.SSL.SSLHttpLib, SSLHttpLib::httpOpenSSL);
}

// Each setter either normalises its input or ignores it and keeps the previous value. Certificate
// and web service settings are also forwarded to engine.SSL.
TEST(Configuracoes, SettersNormaliseOrRefuse) {
  NFeEngine engine;
  auto& conf = engine.Configuracoes();
  auto& ws = conf.WebServices();

  EXPECT_EQ(ws.UF(), "SP");
  EXPECT_EQ(ws.UFCodigo(), 35);
  ws.setUF("rj");
  EXPECT_EQ(ws.UF(), "RJ");
  EXPECT_EQ(ws.UFCodigo(), 33);
  // An unknown or empty UF is ignored: RJ and 33 from the previous call remain.
  for (const char* ruim : {"XX", "", "EX", "AN"}) {
    ws.setUF(ruim);
    EXPECT_EQ(ws.UF(), "RJ") << ruim;
    EXPECT_EQ(ws.UFCodigo(), 33) << ruim;
  }

  // The same value goes to both setters. Tentativas of 0 or -2 falls back to 5, while 3 and 200
  // are kept. IntervaloTentativas has a floor of 1000: 0, -2, 3 and 200 give 1000, and 1500 is
  // kept.
  struct Piso { int dado, tentativas, intervalo; };
  for (const Piso& p : {Piso{0, 5, 1000}, Piso{-2, 5, 1000}, Piso{200, 200, 1000}, Piso{3, 3, 1000},
                        Piso{1500, 1500, 1500}}) {
    ws.setTentativas(p.dado);
    ws.setIntervaloTentativas(p.dado);
    EXPECT_EQ(ws.Tentativas(), p.tentativas) << p.dado;
    EXPECT_EQ(ws.IntervaloTentativas(), p.intervalo) << p.dado;
  }

  auto& geral = conf.Geral();
  EXPECT_EQ(geral.IdCSC(), "");
  struct Csc { const char* dado; const char* lido; };
  // The id is trimmed and left-padded with zeros to six digits: "12" becomes "000012", " 7 "
  // becomes "000007", and text without digits becomes "000000".
  for (const Csc& c : {Csc{"12", "000012"}, Csc{" 7 ", "000007"}, Csc{"abc", "000000"}, Csc{"123456", "123456"}}) {
    geral.setIdCSC(c.dado);
    EXPECT_EQ(geral.IdCSC(), c.lido) << c.dado;
  }
  geral.setCSC("  ABCD-1234  ");
  EXPECT_EQ(geral.CSC(), "ABCD-1234");

  auto& cert = conf.Certificados();
  // Every blank inside and around the serial number is removed and the hex is uppercased;
  // engine.SSL receives the same normalised value.
  cert.setNumeroSerie("  0a 1b\t2c  ");
  EXPECT_EQ(cert.NumeroSerie(), "0A1B2C");
  EXPECT_EQ(engine.SSL.NumeroSerie(), "0A1B2C");
  cert.setSenha("segredo");
  EXPECT_EQ(engine.SSL.Senha(), "segredo");
  EXPECT_EQ(cert.Senha(), "segredo");

  ws.setTimeOut(9000);
  ws.setTimeOutPorThread(true);
  ws.setProxyHost("proxy.local");
  ws.setProxyPort("3128");
  ws.setSSLType(SSLType::LT_TLSv1_3);
  EXPECT_EQ(engine.SSL.TimeOut, 9000);
  EXPECT_TRUE(engine.SSL.TimeOutPorThread);
  EXPECT_EQ(engine.SSL.ProxyHost, "proxy.local");
  EXPECT_EQ(engine.SSL.ProxyPort, "3128");
  EXPECT_EQ(engine.SSL.SSLType, SSLType::LT_TLSv1_3);
}

TEST(Configuracoes, AlertFormatFallsBackWithoutPlaceholders) {
  NFeEngine engine;
  auto& geral = engine.Configuracoes().Geral();
  // A format that contains the %TAG% and %MSG% markers is kept as given.
  geral.setFormatoAlerta("%TAG%: %MSG%");
  EXPECT_EQ(geral.FormatoAlerta(), "%TAG%: %MSG%");
  // A format without any marker is replaced by the default format.
  geral.setFormatoAlerta("sem marcas");
  EXPECT_EQ(geral.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
}

// Defaults and the codes derived from them: model 55 or 65 for NFCe, version 4.00, emission 1 or 9
// when offline, environment 2 (homologation).
TEST(Configuracoes, ModelAndDefaults) {
  NFeEngine engine;
  auto& conf = engine.Configuracoes();
  EXPECT_EQ(engine.GetNomeModeloDFe(), "NFe");
  EXPECT_EQ(conf.Geral().ModeloDFCodigo(), 55);
  conf.Geral().ModeloDF = moNFCe;
  EXPECT_EQ(engine.GetNomeModeloDFe(), "NFCe");
  EXPECT_EQ(conf.Geral().ModeloDFCodigo(), 65);
  EXPECT_DOUBLE_EQ(conf.Geral().VersaoDFNumero(), 4.00);
  EXPECT_EQ(conf.Geral().FormaEmissaoCodigo(), 1);
  conf.Geral().FormaEmissao = teOffLine;
  EXPECT_EQ(conf.Geral().FormaEmissaoCodigo(), 9);
  EXPECT_EQ(conf.WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(conf.WebServices().AmbienteCodigo(), 2);
  EXPECT_EQ(engine.GetNameSpaceURI(), "http://www.portalfiscal.inf.br/nfe");
}

TEST(Configuracoes, FoldersBesideTheProgramOrTheHome) {
  ::setenv("PRAVEXNFE_HOME", "/opt/pravex-home", 1);
  // The engine reads the variable when it is built, so removing it right after does not change its
  // folders.
  NFeEngine engine;
  ::unsetenv("PRAVEXNFE_HOME");
  auto& arq = engine.Configuracoes().Arquivos();
  // The save path gets a trailing slash; the schema path does not.
  EXPECT_EQ(arq.PathSalvar(), "/opt/pravex-home/Docs/");
  EXPECT_EQ(arq.PathSchemas(), "/opt/pravex-home/Schemas");
  EXPECT_EQ(arq.IniServicos(), "/opt/pravex-home/NFeServicos.ini");
  engine.Configuracoes().WebServices().ResourceName = "Outros";
  // The services file name follows ResourceName.
  EXPECT_EQ(arq.IniServicos(), "/opt/pravex-home/Outros.ini");
  arq.setPathSalvar("/tmp/x");
  EXPECT_EQ(arq.PathSalvar(), "/tmp/x/");

  // Without the variable, the base folder is the one holding the binaries.
  NFeEngine semHome;
  EXPECT_EQ(fs::path(semHome.Configuracoes().PastaBase()), fs::path(PRAVEX_BIN_DIR));
}

// Day folders need month folders. Turning day on also turns month on, turning month off turns day
// off, and turning month back on does not bring day back.
TEST(Configuracoes, DayAndMonthFoldersAreCoupled) {
  NFeEngine engine;
  auto& arq = engine.Configuracoes().Arquivos();
  arq.setSepararPorDia(true);
  EXPECT_TRUE(arq.SepararPorMes());
  arq.setSepararPorMes(false);
  EXPECT_FALSE(arq.SepararPorDia());
  arq.setSepararPorMes(true);
  EXPECT_FALSE(arq.SepararPorDia());
}

// Gives each test a save root named after the process id, removed before and after, so leftover
// folders cannot make a path look created.
class GetPathTest : public ::testing::Test {
protected:
  void SetUp() override {
    raiz = fs::temp_directory_path() / ("pravex-path-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    engine.Configuracoes().Arquivos().setPathSalvar(raiz.string());
  }
  void TearDown() override { fs::remove_all(raiz); }
  // GetPath* must create the folder. This checks that, then returns the path relative to the root
  // so cases compare short strings.
  std::string Relativo(const std::string& pasta) {
    EXPECT_TRUE(fs::is_directory(pasta)) << pasta;
    return fs::path(pasta).lexically_relative(raiz).string();
  }
  NFeEngine engine;
  fs::path raiz;
};

TEST_F(GetPathTest, FlagsGiveTheSubFolders) {
  auto& arq = engine.Configuracoes().Arquivos();
  // 9 May 2024, which gives 2024, 05, 202405 and 09 in the expected paths.
  const DateTime maio{2024, 5, 9};
  struct Caso {
    bool cnpj, ie, modelo, ano, mes, dia, literal;
    const char* esperado;
  };
  // Month alone joins year and month ("202405"), with the year on it splits into "2024/05", and
  // the day goes one level below. In the last row the CNPJ and IE lose their punctuation, and the
  // literal "NFe" goes at the end.
  const Caso casos[] = {
      {false, false, false, false, false, false, false, "."},
      {false, false, false, false, true, false, false, "202405"},
      {false, false, false, true, true, false, false, "2024/05"},
      {false, false, false, true, false, false, false, "2024"},
      {false, false, false, false, true, true, false, "202405/09"},
      {false, false, false, true, true, true, false, "2024/05/09"},
      {true, true, true, false, true, false, true, "11222333000181/111222333/NFe/202405/NFe"},
  };
  for (const Caso& c : casos) {
    arq.SepararPorCNPJ = c.cnpj;
    arq.SepararPorIE = c.ie;
    arq.SepararPorModelo = c.modelo;
    arq.SepararPorAno = c.ano;
    arq.setSepararPorMes(c.mes);
    arq.setSepararPorDia(c.dia);
    arq.AdicionarLiteral = c.literal;
    EXPECT_EQ(Relativo(arq.GetPathNFe(maio, "11.222.333/0001-81", "111.222.333", 55)), c.esperado);
  }
}

TEST_F(GetPathTest, ExplicitOrderLiteralAndKinds) {
  auto& arq = engine.Configuracoes().Arquivos();
  const DateTime maio{2024, 5, 9};
  arq.setSepararPorMes(true);
  // An explicit order takes precedence over the flags: the literal first, then the date, then the
  // CNPJ, with opNenhum adding nothing. Model 65 gives the literal "NFCe".
  arq.OrdenacaoPath = {opLiteral, opData, opNenhum, opCNPJ};
  EXPECT_EQ(Relativo(arq.GetPathNFe(maio, "11222333000181", "", 65)), "NFCe/202405/11222333000181");
  // No CNPJ given and no certificate configured: nothing is added.
  EXPECT_EQ(Relativo(arq.GetPathInu(maio)), "Inu/202405");

  arq.OrdenacaoPath.clear();
  arq.AdicionarLiteral = true;
  // The events base lies under the root, so the relative path starts with "Eventos", followed by
  // the month, the literal and the event name.
  arq.PathEvento = (raiz / "Eventos").string();
  EXPECT_EQ(Relativo(arq.GetPathEvento("CCe", "", "", maio)), "Eventos/202405/Evento/CCe");

  // A base that already ends with the literal does not get it twice.
  arq.setSepararPorMes(false);
  arq.PathNFe = (raiz / "NFe").string();
  EXPECT_EQ(Relativo(arq.GetPathNFe(maio, "", "", 55)), "NFe");
}

// Only a real change fires: setting stIdle on a fresh engine fires nothing, and repeating
// stNFeConsulta fires once.
TEST(NFeEngine, StatusChangesFireOnce) {
  NFeEngine engine;
  int disparos = 0;
  engine.OnStatusChange = [&] { ++disparos; };
  engine.SetStatus(StatusNFeEngine::stIdle);
  EXPECT_EQ(disparos, 0);
  engine.SetStatus(StatusNFeEngine::stNFeConsulta);
  engine.SetStatus(StatusNFeEngine::stNFeConsulta);
  EXPECT_EQ(disparos, 1);
  engine.SetStatus(StatusNFeEngine::stIdle);
  EXPECT_EQ(disparos, 2);
  EXPECT_EQ(engine.Status(), StatusNFeEngine::stIdle);
}

TEST(NFeEngine, FailuresAreLoggedThenRaisedUnlessHandled) {
  NFeEngine engine;
  std::vector<std::string> log;
  bool tratar = false;
  // Each failure is logged with "ERRO: " in front. The handler's `tratado` decides whether the
  // exception is still raised.
  engine.OnGerarLog = [&](const std::string& m, bool& tratado) {
    log.push_back(m);
    tratado = tratar;
  };
  EXPECT_THROW(engine.GerarException("falhou"), ENFeException);
  tratar = true;
  EXPECT_NO_THROW(engine.GerarException("de novo"));
  EXPECT_EQ(log, (std::vector<std::string>{"ERRO: falhou", "ERRO: de novo"}));
  // Without a handler, nothing can mark the failure as handled, so it is raised.
  engine.OnGerarLog = nullptr;
  EXPECT_THROW(engine.GerarException("sem handler"), EDFeException);
}

TEST(NFeEngine, SchemaFileFromTheConfiguredFolder) {
  NFeEngine engine;
  engine.Configuracoes().Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);
  // "Nfe" gives the file nfe_v4.00.xsd, the other names keep their case, and the version is always
  // written with two decimals.
  EXPECT_EQ(fs::path(engine.GerarNomeArqSchema("Nfe", 4.00)).filename(), "nfe_v4.00.xsd");
  EXPECT_EQ(fs::path(engine.GerarNomeArqSchema("consStatServ", 4.00)).filename(), "consStatServ_v4.00.xsd");
  EXPECT_EQ(fs::path(engine.GerarNomeArqSchema("e110111", 1.00)).filename(), "e110111_v1.00.xsd");
}

} // namespace
} // namespace pravex
