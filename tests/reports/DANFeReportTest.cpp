/*
 * Tests the DANFE printout by making PDFs from sample notes with DANFeReport and reading them
 * back. pdftotext and pdfinfo give the text and page data, and page 1 is rendered to PNG so
 * zbarimg can decode its bar codes. A fixture gives each test its own scratch folder, and the
 * helpers write fixed file names in it, so each new PDF replaces the last one. A parameterised
 * suite covers the protocol situations. The other tests cover report options, page breaks,
 * contingency, printer failures, PDF naming, printing through the engine, and the command-line
 * program reading an ISO-8859-1 note.
 */
#include "support/NotaExemplo.h"

#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/NFeXmlWriter.h"
#include "reports/DANFeReport.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pravex::reports {
namespace {

namespace fs = std::filesystem;
using teste::notaExemplo;

// Collects the command's standard output through popen, line by line. If popen fails, the loop
// never runs and the result is empty; error output is not captured unless the command redirects
// it.
std::string executar(const std::string& comando) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(comando.c_str(), "r"), pclose);
  std::string saida;
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p.get())) saida += buf.data();
  return saida;
}

class DANFeTest : public testing::Test {
protected:
  // The folder name joins the process id and the test name, so tests of the same run never share
  // danfe.pdf or pagina.png.
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("danfe-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  std::string pdf(const NFe& nfe) {
    const std::string arquivo = (pasta_ / "danfe.pdf").string();
    report.GerarPDF(nfe, arquivo);
    return arquivo;
  }
  std::string texto(const NFe& nfe) { return executar("pdftotext -raw '" + pdf(nfe) + "' -"); }
  // Takes the number after "Pages:" in pdfinfo's report; stoi skips the padding spaces. It returns
  // 0 when the field is absent, as happens when the file was never written.
  int paginas(const std::string& arquivo) {
    const std::string info = executar("pdfinfo '" + arquivo + "'");
    const auto p = info.find("Pages:");
    return p == std::string::npos ? 0 : std::stoi(info.substr(p + 6));
  }
  // Bar codes zbar finds on page 1 rendered at 300 dpi.
  std::string codigosDeBarras(const std::string& arquivo) {
    const std::string png = (pasta_ / "pagina").string();
    executar("pdftoppm -r 300 -png -f 1 -l 1 -singlefile '" + arquivo + "' '" + png + "'");
    return executar("zbarimg -q --raw '" + png + ".png' 2>/dev/null");
  }

  DANFeReport report;
  fs::path pasta_;
};

// The search resumes one character past each match, so overlapping matches are counted: "aaa"
// holds "aa" twice.
size_t ocorrencias(const std::string& texto, const std::string& termo) {
  size_t n = 0;
  for (auto p = texto.find(termo); p != std::string::npos; p = texto.find(termo, p + 1)) ++n;
  return n;
}

TEST_F(DANFeTest, NotaAutorizadaMostraProtocoloCamposDoCabecalhoECodigoDeBarrasDaChave) {
  const NFe nfe = notaExemplo();
  const std::string arquivo = pdf(nfe);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  EXPECT_NE(t.find("PROTOCOLO DE AUTORIZAÇÃO DE USO"), std::string::npos) << t;
  EXPECT_NE(t.find("135240000123456 14/03/2024 10:26:05"), std::string::npos);
  EXPECT_NE(t.find("Nº 000.000.123"), std::string::npos);
  EXPECT_NE(t.find("SÉRIE 001"), std::string::npos);
  // The sample address has number 0, and the printout must leave it out entirely rather than print
  // "FLORES, 0".
  EXPECT_NE(t.find("RUA DAS FLORES SALA 2 - CENTRO - SAO PAULO - SP - CEP:"), std::string::npos)
      << "the street number 0 is left out";
  EXPECT_EQ(t.find("FLORES, 0"), std::string::npos);
  const std::string chave = chaveDoDocumento(nfe);
  // The key is printed in groups of four digits, so only its first two groups are looked for,
  // joined by a space.
  EXPECT_NE(t.find(chave.substr(0, 4) + " " + chave.substr(4, 4)), std::string::npos);
  EXPECT_NE(t.find("RECEBEMOS DE PRAVEX COMERCIO DE FERRAGENS LTDA OS PRODUTOS"), std::string::npos);
  EXPECT_NE(t.find("EMISSÃO: 14/03/2024 - DEST. / REM.: CONSTRUTORA BOA VISTA S.A. - VALOR TOTAL: R$ 75,00"),
            std::string::npos);
  EXPECT_NE(t.find("Consulta de autenticidade no portal nacional da NF-e"), std::string::npos);
  EXPECT_NE(t.find("DATA / HORA DA IMPRESSÃO: "), std::string::npos);
  EXPECT_EQ(t.find("NF-e CANCELADA"), std::string::npos);
  EXPECT_EQ(codigosDeBarras(arquivo), chave + "\n");
}

// One row per protocol situation. cStat 0 means the note has no protocol at all. cancelada sets
// the report's own cancellation option, and codigoBarras tells whether zbar must find any bar code
// on page 1.
struct CasoSituacao {
  const char* nome;
  int cStat;
  const char* xMotivo;
  bool cancelada;
  TpAmb ambiente;
  std::vector<std::string> presentes;
  std::vector<std::string> ausentes;
  bool codigoBarras;
};

class SituacaoDANFETest : public DANFeTest, public testing::WithParamInterface<CasoSituacao> {};

TEST_P(SituacaoDANFETest, CarimboLegendaELinhaDeAmbiente) {
  const CasoSituacao& caso = GetParam();
  NFe nfe = notaExemplo();
  nfe.procNFe.cStat = caso.cStat;
  nfe.procNFe.xMotivo = caso.xMotivo;
  nfe.ide.tpAmb = caso.ambiente;
  // With cStat 0 the whole protocol is cleared, not just left with empty fields.
  if (caso.cStat == 0) nfe.procNFe = {};
  report.Opcoes.NFeCancelada = caso.cancelada;
  const std::string arquivo = pdf(nfe);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  for (const std::string& s : caso.presentes) EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  for (const std::string& s : caso.ausentes) EXPECT_EQ(t.find(s), std::string::npos) << s;
  // The two rows without a valid authorization (no protocol, rejected 204) must show no bar code;
  // every other row must show one.
  EXPECT_EQ(codigosDeBarras(arquivo).empty(), !caso.codigoBarras);
}

// The test name comes from each row's nome, e.g.
// SituacaoDANFETest.CarimboLegendaELinhaDeAmbiente/Denegada302.
INSTANTIATE_TEST_SUITE_P(
    Estados, SituacaoDANFETest,
    testing::Values(
        CasoSituacao{"SemProtocolo", 0, "", false, taProducao,
                     {"NF-E NÃO ENVIADA PARA SEFAZ", "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
                     {"PROTOCOLO DE", "Consulta de autenticidade"}, false},
        CasoSituacao{"Denegada302", 302, "Uso Denegado", false, taProducao, {"NF-e DENEGADA", "PROTOCOLO DE DENEGAÇÃO DE USO"},
                     {"PROTOCOLO DE AUTORIZAÇÃO"}, true},
        CasoSituacao{"Cancelada101", 101, "Cancelamento homologado", false, taProducao,
                     {"NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"}, {}, true},
        CasoSituacao{"CanceladaPeloAjuste", 100, "Autorizado", true, taProducao,
                     {"NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"}, {"AUTORIZAÇÃO DE USO"}, true},
        CasoSituacao{"Homologacao", 100, "Autorizado", false, taHomologacao,
                     {"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "PROTOCOLO DE AUTORIZAÇÃO DE USO"}, {},
                     true},
        CasoSituacao{"Rejeitada", 204, "Duplicidade de NF-e", false, taProducao, {"Duplicidade de NF-e"}, {"PROTOCOLO DE"}, false}),
    [](const testing::TestParamInfo<CasoSituacao>& i) { return std::string(i.param.nome); });

TEST_F(DANFeTest, ColunaDeDescontoSegueImprimeDescAcrescItem) {
  NFe nfe = notaExemplo();
  // With idaSempre, the item column header adds one "DESCONTO" to the count. On a note without
  // discounts, idaSeHouver and idaNunca must each drop exactly that one. Once the note and item 0
  // carry a discount of 5, idaSeHouver brings the column back.
  nfe.cobr = {};  // keeps "VALOR DESCONTO" of the invoice out of the count
  report.Opcoes.ImprimeDescAcrescItem = idaSempre;
  const size_t comColuna = ocorrencias(texto(nfe), "DESCONTO");
  report.Opcoes.ImprimeDescAcrescItem = idaSeHouver;
  EXPECT_EQ(ocorrencias(texto(nfe), "DESCONTO"), comColuna - 1) << "no discount on the note: no column";
  report.Opcoes.ImprimeDescAcrescItem = idaNunca;
  EXPECT_EQ(ocorrencias(texto(nfe), "DESCONTO"), comColuna - 1);
  nfe.total.ICMSTot.vDesc = Decimal(5);
  nfe.det[0].prod.vDesc = Decimal(5);
  report.Opcoes.ImprimeDescAcrescItem = idaSeHouver;
  EXPECT_EQ(ocorrencias(texto(nfe), "DESCONTO"), comColuna);
}

// 150 items need at least three sheets. Every sheet after the first repeats the continuation
// header, so there are folhas - 1 of them, and the sheet counter runs from FOLHA 1/N to FOLHA N/N.
// Each item code PRD1001 to PRD1150 must appear exactly once, so no item is lost or repeated
// across page breaks.
TEST_F(DANFeTest, NotaDe150ItensContinuaEmVariasFolhas) {
  const NFe nfe = notaExemplo(150);
  const std::string arquivo = pdf(nfe);
  const int folhas = paginas(arquivo);
  EXPECT_GE(folhas, 3);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  EXPECT_EQ(ocorrencias(t, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), static_cast<size_t>(folhas - 1));
  EXPECT_NE(t.find("FOLHA 1/" + std::to_string(folhas)), std::string::npos);
  EXPECT_NE(t.find("FOLHA " + std::to_string(folhas) + "/" + std::to_string(folhas)), std::string::npos);
  for (int i = 1; i <= 150; ++i)
    EXPECT_EQ(ocorrencias(t, "PRD" + std::to_string(1000 + i) + " "), 1U) << "item " << i << " printed once";
}

TEST_F(DANFeTest, DadosAdicionaisLongosContinuamNaFolhaSeguinte) {
  NFe nfe = notaExemplo();
  std::string longo;
  // Forty observations joined by '|', which the report turns into line breaks; the resulting
  // height pushes the rest onto exactly one extra sheet.
  for (int i = 1; i <= 40; ++i) longo += "OBSERVACAO NUMERO " + std::to_string(i) + "|";
  longo += "FIM DAS OBSERVACOES";
  nfe.infAdic.infCpl = longo;
  const std::string arquivo = pdf(nfe);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  EXPECT_EQ(paginas(arquivo), 2);
  EXPECT_NE(t.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(t.find("OBSERVACAO NUMERO 1\n"), std::string::npos) << "the line-break character splits lines";
  EXPECT_NE(t.find("FIM DAS OBSERVACOES"), std::string::npos);
}

TEST_F(DANFeTest, PaisagemGeraFolhaDeitadaComOsMesmosDados) {
  report.Opcoes.TipoDANFE = tiPaisagem;
  const NFe nfe = notaExemplo(40);
  const std::string arquivo = pdf(nfe);
  // Landscape prints A4 on its side: 842 by 595 points instead of 595 by 842.
  EXPECT_NE(executar("pdfinfo '" + arquivo + "'").find("842 x 595 pts"), std::string::npos);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  EXPECT_NE(t.find("PROTOCOLO DE AUTORIZAÇÃO DE USO"), std::string::npos);
  EXPECT_NE(t.find("RECEBEMOS"), std::string::npos);
  EXPECT_NE(t.find("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);
  EXPECT_EQ(codigosDeBarras(arquivo), chaveDoDocumento(nfe) + "\n");
}

TEST_F(DANFeTest, SimplesNacionalUsaCsosnSalvoCombustivelMonofasico) {
  NFe nfe = notaExemplo(2);
  nfe.emit.CRT = crtSimplesNacional;
  // Under the Simples Nacional regime, item 0 carries CSOSN 102 and must print as 0102. Item 1
  // keeps CST 61 with origin 1 and must print as 161, so fuel taxed at a single stage stays on CST
  // even under the simplified header.
  nfe.det[0].imposto.ICMS.CST = cstVazio;
  nfe.det[0].imposto.ICMS.CSOSN = csosn102;
  nfe.det[1].imposto.ICMS.CST = cst61;
  nfe.det[1].imposto.ICMS.orig = oeEstrangeiraImportacaoDireta;
  const std::string t = texto(nfe);
  EXPECT_NE(t.find("CSOSN"), std::string::npos) << "header of the simplified regime";
  EXPECT_NE(t.find(" 0102 "), std::string::npos) << t;
  EXPECT_NE(t.find(" 161 "), std::string::npos);
}

TEST_F(DANFeTest, UnidadesComercialETributavelUmaSobAOutra) {
  NFe nfe = notaExemplo(1);
  // The taxable unit CX differs from the commercial UN. With both shown, both units and the value
  // 25,00 appear; with only the taxable one, the text 2,50 must be absent.
  nfe.det[0].prod.uTrib = "CX";
  nfe.det[0].prod.qTrib = Decimal(1);
  nfe.det[0].prod.vUnTrib = 25;
  report.Opcoes.ImprimeValor = iuComercialETributavel;
  const std::string t = texto(nfe);
  EXPECT_NE(t.find("UN"), std::string::npos);
  EXPECT_NE(t.find("CX"), std::string::npos);
  EXPECT_NE(t.find("25,00"), std::string::npos);
  report.Opcoes.ImprimeValor = iuTributavel;
  EXPECT_EQ(texto(nfe).find("2,50"), std::string::npos);
}

TEST_F(DANFeTest, InformacaoAdicionalDoItemNaDescricaoOuEmFaixaPropria) {
  NFe nfe = notaExemplo(1);
  nfe.det[0].infAdProd = "LOTE 77|VALIDADE 12/2026";
  // In both display modes, the item's extra information split at '|' must appear whole: each of
  // its two parts is searched for.
  for (auto modo : {infDescricao, infSeparadamente}) {
    report.Opcoes.ExibeInforAdicProduto = modo;
    const std::string t = texto(nfe);
    EXPECT_NE(t.find("LOTE 77"), std::string::npos);
    EXPECT_NE(t.find("VALIDADE 12/2026"), std::string::npos);
  }
}

TEST_F(DANFeTest, ContingenciaFSDAImprimeDadosDaNFeESegundoCodigoDeBarras) {
  NFe nfe = notaExemplo();
  // FSDA contingency has no protocol, and the key is rebuilt after tpEmis changes. The page shows
  // the contingency entry time and reason, and zbarimg must report exactly two codes: the key and
  // a second one.
  nfe.ide.tpEmis = teFSDA;
  nfe.ide.dhCont = DateTime{2024, 3, 14, 9, 0, 0};
  nfe.ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA";
  nfe.procNFe = {};
  teste::atualizarChave(nfe);
  const std::string arquivo = pdf(nfe);
  const std::string t = executar("pdftotext -raw '" + arquivo + "' -");
  EXPECT_NE(t.find("DADOS DA NF-E"), std::string::npos);
  EXPECT_NE(t.find("DANFE em Contingência - Impresso em decorrência de problemas técnicos"), std::string::npos);
  EXPECT_NE(t.find("Data / Hora da entrada em contingência: 14/03/2024 09:00:00 Motivo contingência: FALHA"),
            std::string::npos);
  const std::string codigos = codigosDeBarras(arquivo);
  EXPECT_NE(codigos.find(chaveDoDocumento(nfe)), std::string::npos);
  EXPECT_EQ(ocorrencias(codigos, "\n"), 2U) << codigos;
}

TEST_F(DANFeTest, SemImpressoraFalhaComATextoDaInicializacao) {
  // This placeholder name must surface as the exception's own message. The inner catch checks the
  // text and rethrows, so EXPECT_THROW still sees the EDFeException. A name that matches no
  // printer must also throw.
  report.Impressora = "Não há impressora instalada!";
  EXPECT_THROW(
      try { report.ImprimirDANFE(notaExemplo()); } catch (const EDFeException& e) {
        EXPECT_STREQ(e.what(), "Não há impressora instalada!");
        throw;
      },
      EDFeException);
  report.Impressora = "IMPRESSORA-QUE-NAO-EXISTE";
  EXPECT_THROW(report.ImprimirDANFE(notaExemplo()), EDFeException);
}

// Each PDF goes to PathPDF as the key followed by "-nfe.pdf". ArquivoPDF keeps only the name of
// the most recent file, which is b's here.
TEST_F(DANFeTest, ImprimirDANFEPDFGravaChaveNfePdfNaPastaELembraONome) {
  report.PathPDF = (pasta_ / "PDF").string();
  const NFe a = notaExemplo();
  NFe b = notaExemplo();
  b.ide.nNF = 124;
  teste::atualizarChave(b);
  const std::string arquivoA = report.ImprimirDANFEPDF(a);
  const std::string arquivoB = report.ImprimirDANFEPDF(b);
  EXPECT_EQ(arquivoA, (pasta_ / "PDF" / (chaveDoDocumento(a) + "-nfe.pdf")).string());
  EXPECT_TRUE(fs::exists(arquivoA));
  EXPECT_TRUE(fs::exists(arquivoB));
  EXPECT_EQ(report.ArquivoPDF(), arquivoB) << "the name of the last one written";
}

// With the report set as the engine's DANFE, ImprimirPDF on the loaded notes writes through the
// same report, so its PathPDF and ArquivoPDF apply.
TEST_F(DANFeTest, EngineImprimePDFDasNotasCarregadasPeloRelatorio) {
  NFeEngine engine;
  engine.DANFE = &report;
  report.PathPDF = pasta_.string();
  NotaFiscal& nota = engine.NotasFiscais().Add();
  nota.NFe = notaExemplo();
  engine.NotasFiscais().ImprimirPDF();
  const fs::path esperado = pasta_ / (chaveDoDocumento(nota.NFe) + "-nfe.pdf");
  EXPECT_EQ(report.ArquivoPDF(), esperado.string());
  EXPECT_GE(paginas(esperado.string()), 1);
}

// With both infNFe.Id and the protocol's chNFe empty, no key is left to print, and GerarPDF must
// throw instead of writing a page.
TEST_F(DANFeTest, DocumentoSemChaveNaoEImpresso) {
  NFe nfe = notaExemplo();
  nfe.infNFe.Id.clear();
  nfe.procNFe.chNFe.clear();
  EXPECT_THROW(pdf(nfe), EDFeException);
}

// "pravexnfe-cli danfe" of a note another system wrote in ISO-8859-1 (with a Windows dash) prints
// its names as written.
TEST_F(DANFeTest, CliImprimeNotaGravadaEmISO88591) {
  NFe nfe = notaExemplo();
  NFeXmlWriter escritor(nfe);
  std::string xml = escritor.GerarXml();
  // Swaps the 26-character name for single-byte ISO-8859-1 text with a Windows dash; the expected
  // output reads them as Ç, Ã and an en dash.
  xml.replace(xml.find("CONSTRUTORA BOA VISTA S.A."), 26, "CONSTRU\xC7\xC3O BOA VISTA \x96 S.A.");
  // The XML declaration is replaced so the parser reads the bytes as ISO-8859-1 and not as UTF-8.
  xml.replace(0, xml.find("?>") + 2, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  const fs::path arquivo = pasta_ / "iso.xml", saida = pasta_ / "iso.pdf";
  std::ofstream(arquivo, std::ios::binary) << xml;

  const std::string resultado = executar(std::string(PRAVEX_BIN_DIR) + "/pravexnfe-cli danfe '" + arquivo.string() +
                                         "' -o '" + saida.string() + "'");
  // The command-line program reports the written file as "danfe=<path>" on one line, and the
  // printed name must come out as written.
  EXPECT_EQ(resultado, "danfe=" + saida.string() + "\n");
  const std::string t = executar("pdftotext -raw '" + saida.string() + "' -");
  EXPECT_NE(t.find("CONSTRUÇÃO BOA VISTA – S.A."), std::string::npos) << t;
}

} // namespace
} // namespace pravex::reports
