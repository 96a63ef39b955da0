// Status and registry over real mutual TLS against tools/sefaz-sim.
#include "support/SefazSim.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/WebServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace pravex;
using namespace pravex::webservices;
using pravex::test::PkiFile;
using pravex::test::SefazSim;

namespace {

// Reads the whole file as bytes, so the certificate files keep their exact content. If the file
// cannot be opened, the result is an empty string and no error is raised.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class StandIn : public ::testing::Test {
protected:
  // Each test gets its own directory, named from the process id and the test name, so parallel
  // runs and separate tests never share saved files. The directory is wiped first so that
  // leftovers cannot change the file counts checked later. SalvarGeral starts off, so only tests
  // that turn it on write anything.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("ws-tls-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ctx.Settings.PathSalvar = (dir / "Docs").string();
    ctx.Settings.PathSchemas = PRAVEX_SCHEMAS_DIR;
    ctx.Settings.SalvarGeral = false;
    ssl.CABundle = PkiFile("ca.pem");
    ssl.TimeOut = 5000;
    // This comes after the SSL settings and, like them, is read when Executar runs. A test can
    // still call Use again after Start.
    Use("empresa.pfx");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The Certificado callback captures this and dereferences cert on each call, not when it is
  // assigned. Replacing cert therefore takes effect on the next Executar without resetting the
  // context.
  void Use(const std::string& pfx) {
    cert = std::make_unique<PfxCertificate>(readFile(PkiFile(pfx)), pravex::test::PfxPassword());
    ctx.Certificado = [this] { return cert->Get(); };
  }
  // Builds a new simulator with the given scenarios and server key pair. It writes a service table
  // pointing at the simulator's BaseUrl into the test directory and reloads it, so that every
  // service URL reaches this simulator. It must run before any Executar.
  void Start(const std::vector<std::string>& scenarios = {}, const std::string& serverCert = PkiFile("server.pem"),
             const std::string& serverKey = PkiFile("server.key")) {
    sim = std::make_unique<SefazSim>(scenarios, serverCert, serverKey);
    ctx.Settings.IniServicos = sim->WriteTable(dir.string());
    ctx.RecarregarServicos();
  }
  // Returns the text of the EDFeException that Executar throws. If Executar returns normally,
  // whether true or false, the result is "no failure". Exceptions of any other type propagate to
  // the test.
  std::string FailureOf(DFeWebService& c) {
    try {
      c.Executar();
    } catch (const EDFeException& e) {
      return e.what();
    }
    return "no failure";
  }

  // The fields must stay in this order: ctx is built from ssl and ws from ctx, and members are
  // constructed in declaration order.
  std::filesystem::path dir;
  DFeSSL ssl;
  WebServiceContext ctx{ssl};
  WebServices ws{ctx};
  std::unique_ptr<PfxCertificate> cert;
  std::unique_ptr<SefazSim> sim;
};

// This text starts every failure of the status service that reports transport codes.
const std::string kStatusError = "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";

} // namespace

TEST_F(StandIn, StatusInOperationWithItsFilesBehindOnePrefix) {
  Start();
  // Saving is switched on only after Start, so the saved files come from this call alone.
  ctx.Settings.SalvarGeral = true;
  ctx.Settings.SalvarWebServices = true;
  std::string summary;
  ctx.Hooks.OnGerarLog = [&](const std::string& m, bool&) { summary = m; };
  auto& st = ws.StatusServico;
  ASSERT_TRUE(st.Executar()) << st.RetornoWS;
  EXPECT_EQ(st.URL, sim->BaseUrl() + "/ws/nfestatusservico4.asmx");
  EXPECT_EQ(st.cStat, 107);
  EXPECT_EQ(st.xMotivo, "Servico em Operacao");
  EXPECT_EQ(st.versao, "4.00");
  EXPECT_EQ(st.tpAmb, taHomologacao);
  EXPECT_EQ(st.verAplic, "SEFAZ-SIM-1.0");
  EXPECT_EQ(st.cUF, 35);
  EXPECT_EQ(st.TMed, 1);
  EXPECT_FALSE(st.dhRecbto.isNull());
  EXPECT_EQ(st.HttpCode, 200);
  // Comparing rfind(…, 0) with 0 is a prefix test. Nothing after "Recebimento: " is compared
  // because the receipt time changes on every run.
  EXPECT_EQ(summary.rfind("Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SEFAZ-SIM-1.0 \r\nStatus Código: 107\r\n"
                          "Status Descrição: Servico em Operacao\r\nUF: SP\r\nRecebimento: ", 0),
            0u)
      << summary;

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "Docs")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);
  // All four files share their first 14 characters. After sorting, "-ped-sta-soap.xml" comes
  // before "-ped-sta.xml" because '-' sorts before '.', so names[0] always supplies the shared
  // prefix.
  const std::string p = names[0].substr(0, 14);
  EXPECT_EQ(names, (std::vector<std::string>{p + "-ped-sta-soap.xml", p + "-ped-sta.xml", p + "-sta-soap.xml",
                                             p + "-sta.xml"}));
  EXPECT_NE(readFile((dir / "Docs" / (p + "-sta.xml")).string()).find("<cStat>107</cStat>"), std::string::npos);
  EXPECT_NE(readFile((dir / "Docs" / (p + "-ped-sta.xml")).string()).find("<xServ>STATUS</xServ>"), std::string::npos);
}

TEST_F(StandIn, StatusStoppedIsAnAnswerNotAFailure) {
  // In the status-109 scenario the server answers with a stopped service. Executar returns false
  // instead of throwing, and it still fills dhRetorno and a Msg made of the reason and the
  // observation joined by CRLF.
  Start({"status-109"});
  ASSERT_FALSE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.cStat, 109);
  EXPECT_FALSE(ws.StatusServico.dhRetorno.isNull());
  EXPECT_EQ(ws.StatusServico.Msg, "Servico Paralisado sem Previsao\r\nManutencao programada");
}

TEST_F(StandIn, RegistryOfKnownAndUnknownTaxpayers) {
  Start();
  auto& cad = ws.ConsultaCadastro;
  cad.UF = "SP";
  cad.setCNPJ("12345678000195");
  ASSERT_TRUE(cad.Executar()) << cad.RetornoWS;
  EXPECT_EQ(cad.cStat, 111);
  EXPECT_EQ(cad.versao, "2.00");
  ASSERT_EQ(cad.RetConsCad.InfCad.size(), 1u);
  const auto& c = cad.RetConsCad.InfCad[0];
  EXPECT_EQ(c.xNome, "EMPRESA DEMO LTDA");
  EXPECT_EQ(c.IE, "111222333444");
  EXPECT_EQ(c.CNAE, 4751201);
  EXPECT_EQ(c.ender.xMun, "SAO PAULO");
  EXPECT_EQ(c.dIniAtiv, DateTime::date(2010, 3, 15));

  // A second lookup by IE on the same object replaces the CNPJ identifier. An unknown taxpayer
  // later empties InfCad, so entries from an earlier call never carry over.
  cad.setIE("222333444555");
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cStat, 111);
  cad.setCNPJ("98765432000198");
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cStat, 112);
  EXPECT_EQ(cad.RetConsCad.InfCad.size(), 2u);
  std::string summary;
  ctx.Hooks.OnGerarLog = [&](const std::string& m, bool&) { summary = m; };
  cad.setCNPJ("11222333000181");
  EXPECT_FALSE(cad.Executar());
  EXPECT_EQ(cad.cStat, 259);
  EXPECT_TRUE(cad.RetConsCad.InfCad.empty());
  // The registry summary has no Ambiente line, and its status code line ends with a space before
  // the CRLF, unlike the status summary.
  EXPECT_EQ(summary.rfind("Versão Layout: 2.00 \r\nVersão Aplicativo: SEFAZ-SIM-1.0 \r\n"
                                           "Status Código: 259 \r\n", 0), 0u) << summary;
}

TEST_F(StandIn, TimeOutEndsInConnectionTimeOut) {
  // The simulator answers after 4000 ms. The 1000 ms timeout is lowered after Start, which works
  // because ssl is read at send time. Both values of TimeOutPorThread must produce the same
  // message.
  Start({"delay=4000"});
  ssl.TimeOut = 1000;
  EXPECT_EQ(FailureOf(ws.StatusServico), "Connection Time Out");
  ssl.TimeOutPorThread = true;
  EXPECT_EQ(FailureOf(ws.StatusServico), "Connection Time Out");
}

TEST_F(StandIn, Http500CarriesCodesUrlAndBody) {
  Start({"http500"});
  const std::string msg = FailureOf(ws.StatusServico);
  // The message is laid out as the service prefix, the internal code 0, the HTTP code, the URL and
  // then the raw body. The last 16 characters are exactly "</soap:Envelope>".
  EXPECT_EQ(msg.rfind(kStatusError + "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + sim->BaseUrl() +
                          "/ws/nfestatusservico4.asmx\r\n", 0), 0u) << msg;
  EXPECT_NE(msg.find("<soap:Fault>"), std::string::npos);
  EXPECT_EQ(msg.substr(msg.size() - 16), "</soap:Envelope>");
  EXPECT_EQ(ws.StatusServico.HttpCode, 500);
}

TEST_F(StandIn, MissingOrBrokenResultElement) {
  Start({"no-result"});
  std::string msg = FailureOf(ws.StatusServico);
  EXPECT_EQ(msg.rfind("Erro ao obter resposta do webservice.\r\n<?xml", 0), 0u) << msg;
  // The old simulator is destroyed before the next one is built.
  sim.reset();
  Start({"malformed"});
  msg = FailureOf(ws.StatusServico);
  // For a response that cannot be parsed, the message is the fixed text followed by the raw
  // response, which also stays in RetornoWS.
  EXPECT_EQ(msg, "Erro ao obter resposta do webservice.\r\n" + ws.StatusServico.RetornoWS);
}

TEST_F(StandIn, ServerOfAnUnknownCaIsRefusedNamingTheCaBundleSetting) {
  // The server presents a certificate from a CA that is not in ca.pem. The message names the
  // server URL, the reason and the CABundle setting together with the path in use. cStat stays 0
  // because nothing was answered.
  Start({}, PkiFile("unknown-server.pem"), PkiFile("unknown-server.key"));
  std::string msg = FailureOf(ws.StatusServico);
  EXPECT_NE(msg.find("Falha ajustando parâmetros de segurança na Conexão. O certificado do servidor " + sim->BaseUrl()),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("autoridade certificadora desconhecida"), std::string::npos) << msg;
  EXPECT_NE(msg.find("[WebService] CABundle (em uso: " + PkiFile("ca.pem") + ")"), std::string::npos) << msg;
  EXPECT_EQ(ws.StatusServico.cStat, 0);

  // Without the bundle the stand-in's own CA is just as unknown.
  sim.reset();
  // With an empty bundle the message reports the setting as not defined instead of naming a path.
  ssl.CABundle.clear();
  Start();
  msg = FailureOf(ws.StatusServico);
  EXPECT_NE(msg.find("[WebService] CABundle (não definido)"), std::string::npos) << msg;
}

TEST_F(StandIn, ClientWithoutCertificateIsRefused) {
  Start();
  // Without a client certificate the handshake fails. Only the prefix up to "Erro Interno: " is
  // checked, not the code that follows.
  ctx.Certificado = nullptr;
  const std::string msg = FailureOf(ws.StatusServico);
  EXPECT_EQ(msg.rfind(kStatusError + "Erro Interno: ", 0), 0u) << msg;
  EXPECT_EQ(ws.StatusServico.cStat, 0);
}

TEST_F(StandIn, ExpiredCertificateIsRefusedBeforeSending) {
  Start();
  // The expired certificate is installed after Start. Its validity is checked before anything is
  // sent, so RetornoWS stays empty.
  Use("empresa-expirado.pfx");
  const std::string msg = FailureOf(ws.StatusServico);
  EXPECT_EQ(msg.rfind("Data de Validade do Certificado já expirou: ", 0), 0u) << msg;
  EXPECT_TRUE(ws.StatusServico.RetornoWS.empty());
}
