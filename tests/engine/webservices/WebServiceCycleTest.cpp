// The cycle through the OnTransmit seam: what is sent, how answers are read, the failure texts.
#include "engine/core/EDFeException.h"
#include "engine/webservices/WebServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pravex;
using namespace pravex::webservices;

namespace {

// The NFe schema namespace, used in the fake answers and in the expected envelopes.
const std::string kNS = "http://www.portalfiscal.inf.br/nfe";

// Wraps a result element in a SOAP 1.2 envelope that uses the soap prefix, which is the shape the
// tests feed back as a server reply.
std::string soap(const std::string& result) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body>" + result + "</soap:Body></soap:Envelope>";
}

// Builds a status answer for the given cStat. An empty dhRecbto leaves the element out entirely,
// and tMed defaults to "1".
std::string status(const std::string& cStat, const std::string& dhRecbto, const std::string& tMed = "1") {
  return soap("<ns2:nfeResultMsg xmlns:ns2=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
              "<retConsStatServ xmlns=\"" + kNS + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
              "<cStat>" + cStat + "</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>" +
              (dhRecbto.empty() ? "" : "<dhRecbto>" + dhRecbto + "</dhRecbto>") + "<tMed>" + tMed +
              "</tMed></retConsStatServ></ns2:nfeResultMsg>");
}

// Holds the envelope, URL and action of the most recent transmission, overwritten on each call.
struct Sent {
  std::string envelope, url, action;
};

class Cycle : public ::testing::Test {
protected:
  // The OnTransmit hook replaces the network. Each call records what was sent and returns the
  // current answer with HTTP 200 and the current internalError, so a test controls the reply by
  // changing those two fields between Executar calls. The fourth hook argument is ignored.
  Cycle() : ctx(ssl), ws(ctx) {
    ctx.Settings.SalvarGeral = false;
    ctx.Settings.PathSchemas = PRAVEX_SCHEMAS_DIR;
    ctx.Hooks.OnTransmit = [this](const std::string& env, const std::string& url, const std::string& action,
                                  const std::string&, std::string& resp, int& http, int& interno) {
      sent = {env, url, action};
      resp = answer;
      http = 200;
      interno = internalError;
    };
  }
  // A table of one section, written where the context reads it.
  void UseTable(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("ws-cycle-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path) << text;
    ctx.Settings.IniServicos = path.string();
    ctx.RecarregarServicos();
  }
  // Returns the exception text, or "no failure" whenever Executar returns normally, whether true
  // or false.
  std::string failureOf(DFeWebService& c) {
    try {
      c.Executar();
    } catch (const EDFeException& e) {
      return e.what();
    }
    return "no failure";
  }

  DFeSSL ssl;
  WebServiceContext ctx;
  WebServices ws;
  Sent sent;
  std::string answer;
  // Zero means the transmission succeeded, and any other value is handed to the engine as the
  // transport's internal error code.
  int internalError = 0;
};

} // namespace

TEST_F(Cycle, Layout400EnvelopeHasNoHeaderAndCarriesTheMessageAsIs) {
  // Without UseTable, the default service table resolves SP homologation to the URL checked below.
  answer = status("107", "2024-05-02T10:11:12-03:00");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(sent.url, "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");
  EXPECT_EQ(sent.action, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  EXPECT_EQ(sent.envelope,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
            "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
            "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>");
  // Prefixed result element.
  EXPECT_EQ(ws.StatusServico.cStat, 107);
  EXPECT_EQ(ws.StatusServico.dhRecbto, (DateTime{2024, 5, 2, 10, 11, 12, 0, -180}));  // the answer's wall clock and offset
  // After a complete cycle the context is back to idle.
  EXPECT_EQ(ctx.Status(), StatusNFeEngine::stIdle);
}

TEST_F(Cycle, OlderLayoutsSendTheHeaderAndAStarActionSendsNone) {
  // The section NFe_SP_H gives the 3.10 status URL, and SoapAction=ACOES names a second section
  // whose "*" entry means no action is sent. VersaoDF 3.10 selects the older layout, whose
  // envelope carries an nfeCabecMsg header with cUF and versaoDados.
  UseTable("[NFe_SP_H]\nNfeStatusServico_3.10=https://sp/status\nSoapAction=ACOES\n[ACOES]\nNfeStatusServico_3.10=*\n");
  ctx.Settings.VersaoDF = 3.10;
  answer = status("107", "");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(sent.action, "");
  EXPECT_NE(sent.envelope.find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                               "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"
                               "</soap12:Header>"),
            std::string::npos)
      << sent.envelope;
}

TEST_F(Cycle, AnswersWithoutResultElementFailWithTheRawResponse) {
  // The four answers are: no result element, truncated XML, text that is not XML, and an unknown
  // encoding. Each must fail with the fixed text, a CRLF and the raw answer unchanged.
  for (const std::string& bad : {soap("<outro/>"), std::string("<soap:Envelope><quebrado"), std::string("HTTP lixo"),
                                 std::string("<?xml version=\"1.0\" encoding=\"x-desconhecido\"?><a/>")}) {
    answer = bad;
    EXPECT_EQ(failureOf(ws.StatusServico), "Erro ao obter resposta do webservice.\r\n" + bad);
  }
  // An empty answer gives the fixed text alone, with no trailing CRLF.
  answer.clear();
  EXPECT_EQ(failureOf(ws.StatusServico), "Erro ao obter resposta do webservice.");
}

TEST_F(Cycle, TransmitHookFailures) {
  answer = status("107", "");
  // Internal code 10060 is reported as a timeout, and 12029 as a generic transmit error.
  internalError = 10060;
  EXPECT_EQ(failureOf(ws.StatusServico), "Connection Time Out");
  internalError = 12029;
  EXPECT_EQ(failureOf(ws.StatusServico), "Erro ao Transmitir");
  int retries = 0;
  // The hook is called once per failed attempt, with retry set true while the count stays below 3:
  // after the first failure the count becomes 1 and retry is true, after the second it becomes 2
  // and retry is true, after the third it becomes 3 and retry is false. That makes three
  // transmissions, and the error is still thrown at the end.
  ctx.Hooks.OnTransmitError = [&](int, int code, const std::string&, const std::string&, const std::string&, bool&,
                                  bool& retry) {
    EXPECT_EQ(code, 12029);
    retry = ++retries < 3;
  };
  EXPECT_EQ(failureOf(ws.StatusServico), "Erro ao Transmitir");
  EXPECT_EQ(retries, 3);
}

// Whether the request went out: a failure to connect means it never did; a failure while the answer
// was awaited, or an answer, means the server may have acted on it.
TEST_F(Cycle, TheClientTellsWhetherItsRequestLeft) {
  answer = status("107", "");
  struct Case {
    const char* name;
    int internalError;
    bool left;
  };
  for (const Case c :
       {Case{"connection refused", 7, false}, Case{"host not found", 6, false}, Case{"TLS handshake failed", 35, false},
        Case{"answer not received", 56, true}, Case{"timed out", 10060, true}, Case{"answered", 0, true}}) {
    SCOPED_TRACE(c.name);
    internalError = c.internalError;
    // Failures are swallowed here because only RequisicaoEnviada is under test. The answered case
    // must also return true.
    if (c.internalError != 0) failureOf(ws.StatusServico);
    else EXPECT_TRUE(ws.StatusServico.Executar());
    EXPECT_EQ(ws.StatusServico.RequisicaoEnviada, c.left);
    // Clear must reset the flag, so each case starts from "not sent".
    ws.StatusServico.Clear();
    EXPECT_FALSE(ws.StatusServico.RequisicaoEnviada);
  }
}

TEST_F(Cycle, AHandledLogTurnsAFailureIntoFalse) {
  answer = soap("<nada/>");
  std::vector<std::string> logs;
  // The handler marks only messages that start with "ERRO: " as handled. A handled error makes
  // Executar return false instead of throwing, and the first logged message is the start of the
  // service.
  ctx.Hooks.OnGerarLog = [&](const std::string& m, bool& tratado) {
    logs.push_back(m);
    tratado = m.rfind("ERRO: ", 0) == 0;
  };
  EXPECT_FALSE(ws.StatusServico.Executar());
  ASSERT_GE(logs.size(), 2u);
  EXPECT_EQ(logs.front(), "Inicio NFeStatusServico");
  EXPECT_EQ(logs.back().rfind("ERRO: Erro ao obter resposta do webservice.", 0), 0u);
}

TEST_F(Cycle, StatusSummaryAndWaitAdjustment) {
  // With the adjustment on, the answer's tMed of 3 becomes an AguardarConsultaRet of 3 × 1000 =
  // 3000. Visualizar sends the summary to MostrarMensagem, and fields the answer lacks still
  // appear as empty labelled lines.
  ctx.Settings.AjustaAguardaConsultaRet = true;
  answer = status("107", "", "3");
  std::string shown;
  ctx.Settings.Visualizar = true;
  ctx.Hooks.MostrarMensagem = [&](const std::string& t) { shown = t; };
  EXPECT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(ctx.Settings.AguardarConsultaRet, 3000);
  EXPECT_EQ(shown, "Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SP_NFE_PL009_V4 \r\nStatus Código: 107\r\n"
                   "Status Descrição: Servico em Operacao\r\nUF: SP\r\nRecebimento: \r\nTempo Médio: 3\r\nRetorno: \r\n"
                   "Observação: \r\n");
  EXPECT_EQ(ws.StatusServico.Msg, "Servico em Operacao\r\n");
  // A cStat other than 107, here 108, makes Executar return false without throwing.
  answer = status("108", "");
  EXPECT_FALSE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.cStat, 108);
}

TEST_F(Cycle, SvrsAnswersOutsideSummerTimeAreTakenAnHourEarlier) {
  // The workstation clock reads 10:00 with no offset, and the answer says 11:10 -03:00. Because
  // the URL's host matches the SVRS entry of [Hosts], the answer is taken as 10:10 -03:00. The
  // same answer from the SP host, below, keeps 11:10.
  ctx.Agora = [] { return DateTime{2024, 5, 2, 10, 0, 0}; };
  answer = status("107", "2024-05-02T11:10:00-03:00");
  UseTable("[Hosts]\nSVRS=svrs.rs.gov.br\n[NFe_SP_H]\nNfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws\n");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.dhRecbto, (DateTime{2024, 5, 2, 10, 10, 0, 0, -180}));
  UseTable("[Hosts]\nSVRS=svrs.rs.gov.br\n[NFe_SP_H]\nNfeStatusServico_4.00=https://nfe.fazenda.sp.gov.br/ws\n");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.dhRecbto, (DateTime{2024, 5, 2, 11, 10, 0, 0, -180}));
  // Inside the 2017/2018 summer time of SP nothing changes.
  ctx.Agora = [] { return DateTime{2018, 1, 10, 10, 0, 0}; };
  // On 10 Jan 2018 the clock reads 10:00 and the answer 11:10 -02:00, and the SVRS answer is kept
  // as it is.
  answer = status("107", "2018-01-10T11:10:00-02:00");
  UseTable("[Hosts]\nSVRS=svrs.rs.gov.br\n[NFe_SP_H]\nNfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws\n");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.dhRecbto, (DateTime{2018, 1, 10, 11, 10, 0, 0, -120}));
  // A workstation set to UTC whose clock gives the same instant as the answer: nothing to correct.
  ctx.Agora = [] { return DateTime{2024, 5, 2, 13, 10, 30, 0, 0}; };
  answer = status("107", "2024-05-02T10:10:00-03:00");
  ASSERT_TRUE(ws.StatusServico.Executar());
  EXPECT_EQ(ws.StatusServico.dhRecbto, (DateTime{2024, 5, 2, 10, 10, 0, 0, -180}));
}

TEST_F(Cycle, RegistryMessageWrappingAndIdentifierExclusivity) {
  // The result element here has no prefix. Both setIE and setCNPJ are called, but the envelope
  // carries only the CNPJ, the identifier set last. UF reads SP after the call even though this
  // test never sets it.
  answer = soap("<nfeResultMsg><retConsCad xmlns=\"" + kNS + "\" versao=\"2.00\"><infCons><verAplic>x</verAplic>"
                "<cStat>259</cStat><xMotivo>Rejeicao</xMotivo><UF>SP</UF><CNPJ>1</CNPJ><dhCons>2024-05-02T10:00:00-03:00"
                "</dhCons><cUF>35</cUF></infCons></retConsCad></nfeResultMsg>");
  auto& cad = ws.ConsultaCadastro;
  cad.setIE("111");
  cad.setCNPJ("12345678000195");
  EXPECT_FALSE(cad.Executar());
  EXPECT_EQ(cad.UF, "SP");
  EXPECT_NE(sent.envelope.find("<soap12:Body><consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                               "CadConsultaCadastro4\"><nfeDadosMsg><ConsCad xmlns=\"" + kNS + "\" versao=\"2.00\">"
                               "<infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>12345678000195</CNPJ></infCons>"
                               "</ConsCad></nfeDadosMsg></consultaCadastro>"),
            std::string::npos)
      << sent.envelope;
  // On the first call the message sits in an nfeDadosMsg inside a consultaCadastro element. On the
  // second call, for MT with a CPF, nfeDadosMsg is the outer element and carries the namespace
  // itself. Msg is the bare reason, with no CRLF as the status service adds.
  EXPECT_EQ(cad.BodyElement, "nfeDadosMsg");
  cad.UF = "MT";
  cad.setCPF("12345678909");
  EXPECT_FALSE(cad.Executar());
  EXPECT_NE(sent.envelope.find("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                               "<ConsCad xmlns=\"" + kNS + "\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ>"
                               "<UF>MT</UF><CPF>12345678909</CPF>"),
            std::string::npos)
      << sent.envelope;
  EXPECT_EQ(cad.Msg, "Rejeicao");
}

TEST_F(Cycle, RegistryAnswerPadsDocumentsAndListsEveryRegistration) {
  // The result element is consultaCadastro4Result. The CNPJ 191 comes back padded to 14 digits,
  // "00000000000191", and the 10-digit CPF is padded to 11 with a leading zero. cMun is read as a
  // number and dBaixa as a date.
  answer = soap("<consultaCadastro4Result><retConsCad xmlns=\"" + kNS + "\" versao=\"2.00\"><infCons>"
                "<verAplic>SVRS</verAplic><cStat>112</cStat><xMotivo>Varias</xMotivo><UF>RS</UF><CNPJ>191</CNPJ>"
                "<dhCons>2024-05-02T10:00:00-03:00</dhCons><cUF>43</cUF>"
                "<infCad><IE>1</IE><CPF>1234567890</CPF><UF>RS</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
                "<indCredCTe>4</indCredCTe><xNome>A</xNome><ender><xLgr>RUA</xLgr><cMun>4314902</cMun><CEP>90000000</CEP>"
                "</ender></infCad><infCad><IE>2</IE><CPF>12345678909</CPF><UF>RS</UF><cSit>0</cSit>"
                "<indCredNFe>0</indCredNFe><indCredCTe>0</indCredCTe><xNome>B</xNome><dBaixa>2020-01-31</dBaixa>"
                "</infCad></infCons></retConsCad></consultaCadastro4Result>");
  auto& cad = ws.ConsultaCadastro;
  cad.UF = "RS";
  cad.setCNPJ("191");
  ASSERT_TRUE(cad.Executar());
  EXPECT_EQ(cad.RetConsCad.CNPJ, "00000000000191");
  ASSERT_EQ(cad.RetConsCad.InfCad.size(), 2u);
  EXPECT_EQ(cad.RetConsCad.InfCad[0].CPF, "01234567890");
  EXPECT_EQ(cad.RetConsCad.InfCad[1].CPF, "12345678909");
  EXPECT_EQ(cad.RetConsCad.InfCad[0].ender.cMun, 4314902);
  EXPECT_EQ(cad.RetConsCad.InfCad[1].dBaixa, DateTime::date(2020, 1, 31));
  EXPECT_EQ(cad.cUF, 43);
}

TEST_F(Cycle, FourFilesBehindOnePrefix) {
  // The directory is emptied first so that exactly the files of this call are counted, and it is
  // removed again at the end.
  const auto dir = std::filesystem::temp_directory_path() / ("ws-files-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  ctx.Settings.PathSalvar = dir.string();
  ctx.Settings.SalvarGeral = true;
  ctx.Settings.SalvarWebServices = true;
  answer = status("107", "");
  ASSERT_TRUE(ws.StatusServico.Executar());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);
  const std::string prefix = names[0].substr(0, 14);
  EXPECT_EQ(names, (std::vector<std::string>{prefix + "-ped-sta-soap.xml", prefix + "-ped-sta.xml",
                                             prefix + "-sta-soap.xml", prefix + "-sta.xml"}));
  std::filesystem::remove_all(dir);
}
