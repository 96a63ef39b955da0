// The NFC-e receipt: PDFs of the roll's width read back with pdftotext, and the QR code decoded
// with zbarimg to the note's qrCode text.
#include "support/CommandOutput.h"
#include "support/NotaExemplo.h"

#include "reports/DANFCeReport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pravex::reports {
namespace {

namespace fs = std::filesystem;

using pravex::test::CommandOutput;

const std::string kQRCode =
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35260112345678000195650010000001231123456780|2|2|1|"
    "0123456789ABCDEF0123456789ABCDEF01234567";

// An authorized NFC-e in homologation, to a consumer identified by CPF, paid in cash with change.
NFe Cupom() {
  NFe n = teste::notaExemplo(2);
  n.ide.mod = 65;
  n.ide.tpImp = tiNFCe;
  n.ide.tpAmb = taHomologacao;
  n.ide.nNF = 123;
  teste::atualizarChave(n);
  n.dest = {};
  n.dest.CNPJCPF = "12345678909";
  n.dest.xNome = "MARIA DA SILVA";
  n.total.ICMSTot.vDesc = n.total.ICMSTot.vFrete = n.total.ICMSTot.vSeg = n.total.ICMSTot.vOutro = Decimal();
  for (Det& d : n.det) d.prod.vDesc = d.prod.vFrete = d.prod.vSeg = d.prod.vOutro = Decimal();
  n.total.ICMSTot.vNF = n.total.ICMSTot.vProd;
  n.pag.detPag = {DetPag{}};
  n.pag.detPag[0].tPag = fpDinheiro;
  n.pag.detPag[0].vPag = n.total.ICMSTot.vNF + Decimal(5);
  n.pag.vTroco = Decimal(5);
  n.infNFeSupl.qrCode = kQRCode;
  n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";
  n.procNFe.nProt = "135260000012345";
  n.procNFe.cStat = 100;
  n.procNFe.dhRecbto = DateTime{2026, 1, 20, 10, 31, 5};
  return n;
}

class DANFCeTest : public testing::Test {
protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("danfce-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta_);
    report.Opcoes.LarguraBobina = 280;
    report.Opcoes.ImprimeQRCodeLateral = true;
  }
  void TearDown() override { fs::remove_all(pasta_); }

  std::string pdf(const NFe& nfe, bool cancelado = false) {
    const std::string arquivo = (pasta_ / "cupom.pdf").string();
    report.GerarPDF(nfe, arquivo, cancelado);
    return arquivo;
  }
  // The receipt's text with its wrapped lines joined.
  std::string texto(const NFe& nfe, bool cancelado = false) { return umaLinha(pdf(nfe, cancelado)); }
  static std::string umaLinha(const std::string& arquivo) {
    std::string t = CommandOutput("pdftotext -raw '" + arquivo + "' -");
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
  }
  std::string qrCode(const std::string& arquivo) {
    const std::string png = (pasta_ / "cupom").string();
    CommandOutput("pdftoppm -r 300 -png -singlefile '" + arquivo + "' '" + png + "'");
    return CommandOutput("zbarimg -q --raw '" + png + ".png' 2>/dev/null");
  }

  DANFCeReport report;
  fs::path pasta_;
};

TEST_F(DANFCeTest, AuthorizedReceiptCarriesTheCaptionsKeyProtocolAndADecodableQRCode) {
  for (const bool lateral : {true, false}) {
    SCOPED_TRACE(lateral);
    report.Opcoes.ImprimeQRCodeLateral = lateral;
    const NFe n = Cupom();
    const std::string arquivo = pdf(n);
    const std::string t = umaLinha(arquivo);
    for (const char* esperado :
         {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO",
          "SEM VALOR FISCAL", "QTD. TOTAL DE ITENS 002", "VALOR TOTAL R$", "FORMA DE PAGAMENTO", "Valor Pago",
          "Dinheiro", "Troco R$ 5,00", "Consulte pela Chave de Acesso em",
          "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica", "CONSUMIDOR CPF: 123.456.789-09", "MARIA DA SILVA",
          "NFC-e nº 000000123", "Série 001", "Protocolo de Autorização: 135260000012345",
          "Data de Autorização 20/01/2026 10:31:05"})
      EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    std::string chave = n.infNFe.Id.substr(3), grupos;
    for (std::size_t i = 0; i < chave.size(); i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
    EXPECT_NE(t.find(grupos), std::string::npos) << t;
    EXPECT_EQ(t.find("Via "), std::string::npos); // authorized: no copy is named
    EXPECT_EQ(t.find("VALOR A PAGAR R$"), std::string::npos);
    EXPECT_EQ(qrCode(arquivo), kQRCode + "\n");
    // The page is the roll: 280 units of 1/96 inch are 210 points wide.
    const std::string info = CommandOutput("pdfinfo '" + arquivo + "'");
    EXPECT_NE(info.find("Page size:       210 x"), std::string::npos) << info;
  }
}

// Emission and authorization are shown on the clock of the issuer's state, whatever offsets they were
// written with: a note of São Paulo written by a workstation set to UTC (+00:00), authorized at -03:00.
TEST_F(DANFCeTest, EmissionAndAuthorizationOnTheClockOfTheIssuersState) {
  for (const bool lateral : {true, false}) {
    SCOPED_TRACE(lateral);
    report.Opcoes.ImprimeQRCodeLateral = lateral;
    NFe n = Cupom();
    ASSERT_EQ(n.ide.cUF, 35);
    n.ide.dEmi = DateTime{2026, 12, 15, 2, 35, 42, 0, 0};
    n.procNFe.dhRecbto = DateTime{2026, 12, 14, 23, 35, 43, 0, -180};
    const std::string t = texto(n);
    EXPECT_NE(t.find("14/12/2026 23:35:42"), std::string::npos) << t;
    EXPECT_NE(t.find("Data de Autorização 14/12/2026 23:35:43"), std::string::npos) << t;
    EXPECT_EQ(t.find("02:35:42"), std::string::npos) << t;
  }
}

TEST_F(DANFCeTest, ConditionsOfTheReceiptTexts) {
  struct Caso {
    const char* nome;
    void (*mudar)(NFe&);
    std::vector<const char*> presentes, ausentes;
  };
  const Caso casos[] = {
      {"NuncaEnviada",
       [](NFe& n) { n.procNFe = {}; },
       {"NFC-E NÃO ENVIADA PARA SEFAZ", "Via Empresa"},
       {"Protocolo de Autorização"}},
      {"SemConsumidor", [](NFe& n) { n.dest = {}; }, {"CONSUMIDOR NÃO IDENTIFICADO"}, {"MARIA DA SILVA"}},
      {"ComDescontoETrocoZero",
       [](NFe& n) {
         n.total.ICMSTot.vDesc = Decimal(1);
         n.total.ICMSTot.vNF = n.total.ICMSTot.vProd - Decimal(1);
         n.pag.vTroco = Decimal();
       },
       {"Descontos R$ -1,00", "VALOR A PAGAR R$"},
       {"Troco R$"}},
      {"OffLinePendente",
       [](NFe& n) {
         n.procNFe = {};
         n.ide.tpEmis = teOffLine;
       },
       {"EMITIDA EM CONTINGÊNCIA", "Pendente de Autorização", "Via Empresa"},
       {"NFC-E NÃO ENVIADA PARA SEFAZ"}},
      {"Producao",
       [](NFe& n) { n.ide.tpAmb = taProducao; },
       {},
       {"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", "SEM VALOR FISCAL"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NFe n = Cupom();
    c.mudar(n);
    const std::string t = texto(n);
    for (const char* s : c.presentes) EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
    for (const char* s : c.ausentes) EXPECT_EQ(t.find(s), std::string::npos) << s << "\n" << t;
  }
}

TEST_F(DANFCeTest, CancellationReceiptNamesTheCancelledNote) {
  const std::string t = texto(Cupom(), true);
  for (const char* esperado : {"DANFE NFC-e - Documento Auxiliar", "DOCUMENTO CANCELADO", "NFC-e CANCELADA",
                               "Consulta via leitor de QR Code", "CONSUMIDOR CPF: 123.456.789-09"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
}

} // namespace
} // namespace pravex::reports
