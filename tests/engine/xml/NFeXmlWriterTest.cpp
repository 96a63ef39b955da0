/*
 * Checks what NFeXmlWriter produces. A complete note, for each tax regime, must pass the schema
 * and give the same bytes after being read back by NFeXmlReader, whether compact, indented or
 * wrapped with its protocol. The remaining tests each change one field or one NFeWriterOptions
 * setting on that note and look at the affected element or the alert list. gerar, tag and contem
 * work on the plain text of the output rather than a parsed tree. The test
 * ReescreverLevaODestinatarioEstrangeiroAoExterior also runs the command-line tool on a temporary
 * file.
 */
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include "support/CommandOutput.h"
#include "support/NFeFixture.h"
#include "support/SchemaCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pravex;
using namespace pravex::teste;

namespace {

// Takes the note by reference, because GerarXml fills fields of n such as infNFe.Id. The options
// replace the writer's defaults as a whole, and the default argument is a default-constructed
// NFeWriterOptions.
std::string gerar(NFe& n, NFeWriterOptions o = {}) {
  NFeXmlWriter w(n);
  w.Opcoes = o;
  return w.GerarXml();
}

// Finds the first "<nome>" written without attributes and returns the text up to the next
// "</nome>". With "<a><b>1</b></a>" and "b", a=3 and b=7, so substr(6, 1) gives "1". Elements with
// attributes, such as infNFe, are not matched. A missing opening tag gives "<ausente>". Nesting
// calls, as in tag(tag(xml, "dest"), "xNome"), narrows the search to one group.
std::string tag(const std::string& xml, const std::string& nome) {
  const auto a = xml.find("<" + nome + ">");
  if (a == std::string::npos) return "<ausente>";
  const auto b = xml.find("</" + nome + ">", a);
  return xml.substr(a + nome.size() + 2, b - a - nome.size() - 2);
}

bool contem(const std::string& s, const std::string& parte) { return s.find(parte) != std::string::npos; }

// Line breaks inside texts become "|" (see LimpezaDeTextoAcentosEspacosEQuebras), and date offsets
// follow the issuing state.
NFeWriterOptions opcoesDoEngine() {
  NFeWriterOptions o;
  o.QuebraLinha = "|";
  o.TimeZoneModo = tzPorUF;
  return o;
}

} // namespace

class NotaCompletaTest : public ::testing::TestWithParam<RegimeTributario> {};

// Signed with a fictitious signature so the Signature element is written. The output must be one
// line that starts with the declaration followed by the NFe root. It must pass the schema, give
// identical bytes after a read and a second write, and reference "#" plus the Id.
TEST_P(NotaCompletaTest, ValidaNoSchemaERelidaGeraOsMesmosBytes) {
  NFe n = notaCompleta(GetParam());
  assinaturaFicticia(n);
  const std::string xml = gerar(n, opcoesDoEngine());
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=", 0), 0u);
  EXPECT_EQ(xml.find('\n'), std::string::npos);
  EXPECT_EQ(validarContraSchema(xml, "nfe_v4.00.xsd"), "") << xml;

  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(gerar(lida, opcoesDoEngine()), xml);
  EXPECT_EQ(lida.det.size(), n.det.size());
  EXPECT_EQ(lida.signature.URI, "#" + n.infNFe.Id);
}

TEST_P(NotaCompletaTest, ComProtocoloViraNfeProcQueValidaERelida) {
  NFe n = notaCompleta(GetParam());
  assinaturaFicticia(n);
  // This first generation composes the key into n before protocoloFicticio runs. Its output is
  // discarded.
  gerar(n);
  protocoloFicticio(n);
  const std::string xml = gerar(n, opcoesDoEngine());
  // With a protocol, the root becomes nfeProc, holding the NFe followed by protNFe.
  EXPECT_TRUE(contem(xml, "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe"));
  EXPECT_TRUE(contem(xml, "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"));
  EXPECT_TRUE(contem(xml, "<dhRecbto>2025-01-10T10:00:05-03:00</dhRecbto>"));
  EXPECT_EQ(validarContraSchema(xml, "procNFe_v4.00.xsd"), "") << xml;

  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(lida.procNFe.nProt, "135250000012345");
  EXPECT_EQ(lida.procNFe.cStat, 100);
  EXPECT_EQ(gerar(lida, opcoesDoEngine()), xml);
}

TEST_P(NotaCompletaTest, IndentadaTambemRelidaGeraOsMesmosBytes) {
  NFe n = notaCompleta(GetParam());
  NFeWriterOptions o = opcoesDoEngine();
  o.IdentarXML = true;
  const std::string xml = gerar(n, o);
  // Indentation uses two spaces per level, so cUF, three levels below NFe, starts with six spaces.
  EXPECT_TRUE(contem(xml, "\n  <infNFe"));
  EXPECT_TRUE(contem(xml, "\n      <cUF>35</cUF>"));
  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(gerar(lida, o), xml);
  // The indentation is not kept as data: the compact output of the re-read note equals the compact
  // output of the original.
  EXPECT_EQ(gerar(lida, opcoesDoEngine()), gerar(n, opcoesDoEngine()));
}

INSTANTIATE_TEST_SUITE_P(Regimes, NotaCompletaTest, ::testing::Values(crtRegimeNormal, crtSimplesNacional));

// A zero optional value (vDesc of an item) is left out of the output. A zero required value
// (vFrete in ICMSTot) is written as 0.00.
TEST(NFeXmlWriter, ValoresOpcionaisZeradosSomemEObrigatoriosSaemComoZero) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.det[0].prod.vDesc = Decimal();
  n.total.ICMSTot.vFrete = Decimal();
  const std::string xml = gerar(n);
  EXPECT_FALSE(contem(tag(xml, "prod"), "<vDesc>"));
  EXPECT_EQ(tag(tag(xml, "ICMSTot"), "vFrete"), "0.00");
}

// Items that carry IBS/CBS with every amount zero (an immune sale, a CST without values) still need
// the totals group, or the authority rejects the note with 1119; a note without IBS/CBS has none.
TEST(NFeXmlWriter, IBSCBSTotZeradoSaiQuandoOsItensTemIBSCBS) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.total.IBSCBSTot = {};
  for (Det& d : n.det) d.imposto.IBSCBS.gIBSCBS = {};
  assinaturaFicticia(n);
  std::string xml = gerar(n, opcoesDoEngine());
  EXPECT_EQ(tag(tag(xml, "IBSCBSTot"), "vBCIBSCBS"), "0.00");
  EXPECT_EQ(tag(tag(tag(xml, "IBSCBSTot"), "gCBS"), "vCBS"), "0.00");
  EXPECT_EQ(validarContraSchema(xml, "nfe_v4.00.xsd"), "") << xml;
  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(lida.total.IBSCBSTot.gCBS.vCBS, Decimal());

  for (Det& d : n.det) d.imposto.IBSCBS = {};
  xml = gerar(n);
  EXPECT_EQ(tag(xml, "IBSCBSTot"), "<ausente>");
}

// The layout requires IPI/vIPIDevol inside impostoDevol even when no IPI was returned.
TEST(NFeXmlWriter, ImpostoDevolSempreComGrupoIPI) {
  const struct {
    const char* vIPIDevol;
    const char* esperado;
  } casos[] = {{"0", "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>0.00</vIPIDevol></IPI></impostoDevol>"},
               {"1.23", "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>1.23</vIPIDevol></IPI></impostoDevol>"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.vIPIDevol);
    NFe n = notaCompleta(crtRegimeNormal);
    // A return note with pDevol 100. A vIPIDevol of "0" must still produce the IPI group with
    // 0.00.
    n.ide.finNFe = fnDevolucao;
    n.det[0].impostoDevol.pDevol = 100;
    n.det[0].impostoDevol.vIPIDevol = Decimal::parse(c.vIPIDevol);
    assinaturaFicticia(n);
    const std::string xml = gerar(n, opcoesDoEngine());
    EXPECT_TRUE(contem(xml, c.esperado)) << xml;
    EXPECT_EQ(validarContraSchema(xml, "nfe_v4.00.xsd"), "") << xml;
    NFe lida;
    NFeXmlReader(lida).LerXml(xml);
    EXPECT_EQ(gerar(lida, opcoesDoEngine()), xml);
  }
}

// cNF 123 is padded to eight digits. The Id is "NFe" plus the 44-digit key: Id positions 38 to 45
// (key positions 35 to 42) hold cNF, and the last character is cDV. The file name is the key
// followed by "-nfe.xml".
TEST(NFeXmlWriter, ChaveComposta_cNFComOitoDigitosEIdDoDocumento) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.ide.cNF = 123;
  const std::string xml = gerar(n);
  EXPECT_EQ(tag(xml, "cNF"), "00000123");
  EXPECT_EQ(n.infNFe.Id.size(), 47u);
  EXPECT_EQ(n.infNFe.Id.substr(38, 8), "00000123");
  EXPECT_EQ(tag(xml, "cDV"), n.infNFe.Id.substr(46));
  EXPECT_EQ(NFeXmlWriter(n).ObterNomeArquivo(), n.infNFe.Id.substr(3) + "-nfe.xml");
}

// A natOp of 61 characters is over the allowed size. It is still written in full, and it produces
// exactly one alert in this format, quoting the value.
TEST(NFeXmlWriter, TextoLongoDemaisGeraAlertaComValorEAindaEscrito) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.ide.natOp = std::string(61, 'A');
  NFeXmlWriter w(n);
  const std::string xml = w.GerarXml();
  EXPECT_EQ(tag(xml, "natOp"), n.ide.natOp);
  ASSERT_EQ(w.ListaDeAlertas().size(), 1u);
  EXPECT_EQ(w.ListaDeAlertas()[0], "TAG:<natOp> ID:B04/<natOp>(natOp) - Tamanho maior que o máximo permitido [" +
                                       n.ide.natOp + "].");
}

TEST(NFeXmlWriter, LimpezaDeTextoAcentosEspacosEQuebras) {
  NFe n = notaCompleta(crtRegimeNormal);
  // Accents are removed, inner runs of spaces collapse to one, and the ends are trimmed. "\r\n"
  // and a lone "\r" each become the "|" separator.
  n.dest.xNome = "  João  da   Conceição Ñandú  ";
  n.infAdic.infCpl = "Linha um\r\nLinha  dois\rtrês";
  const std::string xml = gerar(n, opcoesDoEngine());
  EXPECT_EQ(tag(tag(xml, "dest"), "xNome"), "Joao da Conceicao Nandu");
  EXPECT_EQ(tag(xml, "infCpl"), "Linha um|Linha dois|tres");

  NFeWriterOptions semLimpeza = opcoesDoEngine();
  semLimpeza.RetirarAcentos = false;
  semLimpeza.RetirarEspacos = false;
  // With both cleanups off, accents and inner spaces stay, but the ends are still trimmed.
  EXPECT_EQ(tag(tag(gerar(n, semLimpeza), "dest"), "xNome"), "João  da   Conceição Ñandú");
}

TEST(NFeXmlWriter, EscapaCaracteresEspeciais) {
  NFe n = notaCompleta(crtRegimeNormal);
  // &, < and > are escaped, while the double quote is written as is. Reading the output back gives
  // the original text.
  n.dest.xNome = "A & B <Ltda> \"aspas\"";
  const std::string xml = gerar(n);
  EXPECT_TRUE(contem(xml, "<xNome>A &amp; B &lt;Ltda&gt; \"aspas\"</xNome>"));
  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(lida.dest.xNome, n.dest.xNome);
}

TEST(NFeXmlWriter, DestinatarioDaNFCe) {
  struct Caso {
    std::string cnpjCpf, idEstrangeiro, uf;
    int modelo;
    bool temDest;
  };
  // Only an NFC-e (model 65) with no CNPJ/CPF, no foreign id and a state other than "EX" omits
  // dest. Any one of those, or model 55, keeps it.
  const Caso casos[] = {
      {"", "", "SP", 65, false},
      {"", "", "EX", 65, true},
      {"12345678909", "", "SP", 65, true},
      {"", "ABC12345", "SP", 65, true},
      {"", "", "SP", 55, true},
  };
  for (const Caso& c : casos) {
    NFe n = notaCompleta(crtRegimeNormal);
    n.ide.mod = c.modelo;
    n.dest.CNPJCPF = c.cnpjCpf;
    n.dest.idEstrangeiro = c.idEstrangeiro;
    n.dest.enderDest.UF = c.uf;
    EXPECT_EQ(contem(gerar(n), "<dest>"), c.temDest) << c.cnpjCpf << "/" << c.idEstrangeiro << "/" << c.uf;
  }
}

// A party abroad is written with the layout's municipality and state for abroad, whatever the ERP
// keeps for it; a country not given (0) counts as Brazil.
TEST(NFeXmlWriter, EnderecoNoExteriorSaiComMunicipioEUFDoExterior) {
  struct Caso {
    int cPais;
    const char* municipio;
  };
  const Caso casos[] = {
      {1600, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"},
      {5860, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"},
      {1058, "<cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"},
      {0, "<cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"},
  };
  for (const Caso& c : casos) {
    NFe n = notaCompleta(crtRegimeNormal);
    // Copies the delivery address into the pickup address so that all three address groups are
    // present.
    n.retirada = n.entrega;
    // Every address gets the case's country. The first two codes expect the abroad municipality
    // and state. The last two, including 0, keep the ERP's municipality.
    for (int* cPais : {&n.dest.enderDest.cPais, &n.entrega.cPais, &n.retirada.cPais}) *cPais = c.cPais;
    assinaturaFicticia(n);
    const std::string xml = gerar(n, opcoesDoEngine());
    for (const char* parte : {"enderDest", "entrega", "retirada"})
      EXPECT_TRUE(contem(tag(xml, parte), c.municipio)) << c.cPais << " " << parte << ": " << tag(xml, parte);
    EXPECT_EQ(validarContraSchema(xml, "nfe_v4.00.xsd"), "") << xml;
    // the document keeps what the ERP gave, for the printout and whoever writes it again
    EXPECT_EQ(n.dest.enderDest.xMun, "Sao Paulo");
    EXPECT_EQ(n.dest.enderDest.UF, "SP");
  }

  // an NFC-e consumer abroad is a recipient even without an id, as one whose state is "EX"
  NFe nfce = notaCompleta(crtRegimeNormal);
  nfce.ide.mod = 65;
  nfce.dest.CNPJCPF.clear();
  nfce.dest.enderDest.cPais = 1600;
  const std::string xml = gerar(nfce);
  EXPECT_TRUE(contem(xml, "<dest>"));
  EXPECT_TRUE(contem(tag(xml, "enderDest"), "<UF>EX</UF>"));
}

TEST(NFeXmlWriter, ReescreverLevaODestinatarioEstrangeiroAoExterior) {
  NFe n = notaCompleta(crtRegimeNormal);
  std::string xml = gerar(n, opcoesDoEngine());
  // as another system wrote it: the ERP's municipality and state beside a foreign country
  const std::size_t endereco = xml.find("<enderDest>");
  const std::string brasil = "<cPais>1058</cPais><xPais>BRASIL</xPais>";
  // The search starts at enderDest, so only the recipient's country is replaced and the emitter's
  // address, written earlier, is left as it was.
  xml.replace(xml.find(brasil, endereco), brasil.size(), "<cPais>1600</cPais><xPais>CHINA</xPais>");
  // The process id in the file name keeps runs that happen at the same time from sharing a file.
  const auto arquivo = std::filesystem::temp_directory_path() / ("estrangeiro-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(arquivo, std::ios::binary) << xml;

  // Runs the command-line tool's "reescrever" on the altered file and captures its output. The
  // tool must move the recipient abroad, keep the foreign country, and leave the emitter's state
  // SP.
  const std::string saida =
      pravex::test::CommandOutput(std::string(PRAVEX_BIN_DIR) + "/pravexnfe-cli reescrever " + arquivo.string());
  std::filesystem::remove(arquivo);
  EXPECT_TRUE(contem(tag(saida, "enderDest"), "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")) << saida;
  EXPECT_TRUE(contem(tag(saida, "enderDest"), "<cPais>1600</cPais><xPais>CHINA</xPais>")) << saida;
  EXPECT_TRUE(contem(tag(saida, "enderEmit"), "<UF>SP</UF>")) << saida;
}

TEST(NFeXmlWriter, FusoHorarioPorEstadoComHorarioDeVeraoHistorico) {
  struct Caso {
    int cUF;
    DateTime quando;
    std::string esperado;
  };
  const Caso casos[] = {
      {35, {2025, 1, 10, 10, 0, 0}, "2025-01-10T10:00:00-03:00"},  // SP
      {13, {2025, 1, 10, 10, 0, 0}, "2025-01-10T10:00:00-04:00"},  // AM
      {12, {2025, 1, 10, 10, 0, 0}, "2025-01-10T10:00:00-05:00"},  // AC
      {35, {2016, 1, 10, 10, 0, 0}, "2016-01-10T10:00:00-02:00"},  // SP, summer time
      {50, {2016, 1, 10, 10, 0, 0}, "2016-01-10T10:00:00-03:00"},  // MS, summer time
      {13, {2016, 1, 10, 10, 0, 0}, "2016-01-10T10:00:00-04:00"},  // AM has none
      {29, {2016, 1, 10, 10, 0, 0}, "2016-01-10T10:00:00-03:00"},  // BA has none
      {35, {2019, 2, 16, 23, 0, 0}, "2019-02-16T23:00:00-02:00"},  // last day of the last season
      {35, {2019, 2, 17, 10, 0, 0}, "2019-02-17T10:00:00-03:00"},
      {35, {2019, 12, 10, 10, 0, 0}, "2019-12-10T10:00:00-03:00"},  // abolished from 2019 on
      {91, {2025, 1, 10, 10, 0, 0}, "2025-01-10T10:00:00-03:00"},   // counts as DF
  };
  // The same wall-clock time gets a different offset depending on cUF and date. Summer time
  // applies only to the states and seasons marked in the table.
  for (const Caso& c : casos) {
    NFe n = notaCompleta(crtRegimeNormal);
    n.ide.cUF = c.cUF;
    n.ide.dEmi = c.quando;
    EXPECT_EQ(tag(gerar(n, opcoesDoEngine()), "dhEmi"), c.esperado) << c.cUF;
  }
  NFe n = notaCompleta(crtRegimeNormal);
  NFeWriterOptions manual;
  manual.TimeZoneModo = tzManual;
  manual.TimeZoneStr = "-01:00";
  // In manual mode the fixed offset "-01:00" is used whatever the state. The note's own dEmi is
  // 2025-01-10 10:00.
  EXPECT_EQ(tag(gerar(n, manual), "dhEmi"), "2025-01-10T10:00:00-01:00");
}

TEST(NFeXmlWriter, ElementoSignatureConformeAOpcao) {
  struct Caso {
    GeracaoTagAssinatura modo;
    bool assinada, escreve;
  };
  // Each signature mode is tried with a signed and an unsigned note. When the element is written,
  // it must reference the note's Id and close just before </NFe>.
  const Caso casos[] = {{taSempre, false, true},
                        {taNunca, true, false},
                        {taSomenteSeAssinada, true, true},
                        {taSomenteSeAssinada, false, false},
                        {taSomenteParaNaoAssinada, false, true},
                        {taSomenteParaNaoAssinada, true, false}};
  for (const Caso& c : casos) {
    NFe n = notaCompleta(crtRegimeNormal);
    if (c.assinada) assinaturaFicticia(n);
    NFeWriterOptions o;
    o.GerarTagAssinatura = c.modo;
    const std::string xml = gerar(n, o);
    EXPECT_EQ(contem(xml, "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"), c.escreve) << c.modo;
    if (c.escreve) {
      EXPECT_TRUE(contem(xml, "<Reference URI=\"#" + n.infNFe.Id + "\">"));
      EXPECT_TRUE(contem(xml, "</Signature></NFe>"));
    }
  }
}

TEST(NFeXmlWriter, QrCodeEmCdataSalvoVersao2) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.ide.mod = 65;
  n.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?chNFe=" + std::string(44, '1') +
                        "&nVersao=100&tpAmb=2";
  n.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  // The first form, with a query of chNFe and nVersao joined by "&", is written inside CDATA.
  EXPECT_TRUE(contem(gerar(n), "<infNFeSupl><qrCode><![CDATA[" + n.infNFeSupl.qrCode + "]]></qrCode><urlChave>"));
  // The second form, with "|"-separated fields after p=, is written without CDATA, and reading it
  // back gives the same string.
  n.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + std::string(44, '1') + "|2|2|1|ABC";
  const std::string xml = gerar(n);
  EXPECT_TRUE(contem(xml, "<qrCode>" + n.infNFeSupl.qrCode + "</qrCode>"));
  NFe lida;
  NFeXmlReader(lida).LerXml(xml);
  EXPECT_EQ(lida.infNFeSupl.qrCode, n.infNFeSupl.qrCode);
}

TEST(NFeXmlWriter, FaturaObrigatoriaEscreveOsQuatroCampos) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.cobr.fat = {"4321", Decimal::parse("110.00"), Decimal(), Decimal::parse("110.00")};
  // With the fields required (the default), a zero vDesc is still written as 0.00. With the option
  // off, the zero vDesc is left out.
  EXPECT_EQ(tag(gerar(n), "fat"), "<nFat>4321</nFat><vOrig>110.00</vOrig><vDesc>0.00</vDesc><vLiq>110.00</vLiq>");
  NFeWriterOptions o;
  o.CamposFatObrigatorios = false;
  EXPECT_EQ(tag(gerar(n, o), "fat"), "<nFat>4321</nFat><vOrig>110.00</vOrig><vLiq>110.00</vLiq>");
}

TEST(NFeXmlWriter, ForcarRejeicao938EscreveRetidoDoCst60) {
  NFe n = notaCompleta(crtRegimeNormal);
  // Item 8 of the full note is the CST 60 item. Its retained amounts are zeroed so that, by
  // default, only orig and CST are written.
  Icms& c = n.det[8].imposto.ICMS;
  ASSERT_EQ(c.CST, cst60);
  c.vBCSTRet = c.vICMSSubstituto = c.vICMSSTRet = Decimal();
  c.pST = 0;
  EXPECT_EQ(tag(gerar(n), "ICMS60"), "<orig>0</orig><CST>60</CST>");
  struct Caso {
    ForcarGeracaoTag f;
    TpAmb amb;
    bool escreve;
  };
  // The same note is reused, changing only tpAmb and the option. The zeroed retained fields must
  // appear exactly when the option matches the environment.
  for (const Caso& k : {Caso{fgtSempre, taProducao, true}, Caso{fgtSomenteProducao, taHomologacao, false},
                        Caso{fgtSomenteHomologacao, taHomologacao, true}, Caso{fgtNunca, taHomologacao, false}}) {
    n.ide.tpAmb = k.amb;
    NFeWriterOptions o;
    o.ForcarGerarTagRejeicao938 = k.f;
    const std::string grupo = tag(gerar(n, o), "ICMS60");
    EXPECT_EQ(contem(grupo, "<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto>"),
              k.escreve)
        << grupo;
  }
}

TEST(NFeXmlWriter, IpiSomenteNoModelo55EConformeAOpcaoDeNaoTributado) {
  NFe n = notaCompleta(crtRegimeNormal);
  // By default the IPI group carries cEnq 999 with IPITrib CST 99. With CST 53 the writer uses
  // IPINT, and turning off GerarTagIPIparaNaoTributado removes it. Model 65 writes no IPI group at
  // all, even with the default options.
  EXPECT_TRUE(contem(tag(gerar(n), "IPI"), "<cEnq>999</cEnq><IPITrib><CST>99</CST>"));
  n.det[0].imposto.IPI.CST = ipi53;
  NFeWriterOptions o;
  EXPECT_TRUE(contem(gerar(n, o), "<IPINT><CST>53</CST></IPINT>"));
  o.GerarTagIPIparaNaoTributado = false;
  EXPECT_FALSE(contem(gerar(n, o), "<IPINT>"));
  n.ide.mod = 65;
  EXPECT_FALSE(contem(gerar(n), "<IPI>"));
}

TEST(NFeXmlWriter, ResponsavelTecnicoComHashCSRT) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.infRespTec = {"11222333000181", "Suporte Pravex", "suporte@example.com", "1133334444"};
  NFeWriterOptions o;
  EXPECT_EQ(tag(gerar(n, o), "infRespTec"),
            "<CNPJ>11222333000181</CNPJ><xContato>Suporte Pravex</xContato><email>suporte@example.com</email>"
            "<fone>1133334444</fone>");
  // Setting IdCSRT and CSRT adds idCSRT, written with two digits, and hashCSRT. The Id is printed
  // on failure to help compare the hash.
  o.IdCSRT = 1;
  o.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22N5QO";
  const std::string xml = gerar(n, o);
  EXPECT_EQ(tag(xml, "idCSRT"), "01");
  EXPECT_EQ(tag(xml, "hashCSRT"), "dmM9fLajvjPfGpdRANh9yeO9Ac4=") << n.infNFe.Id;
}

TEST(NFeXmlWriter, ChaveReferenciadaInvalidaGeraAlerta) {
  NFe n = notaCompleta(crtRegimeNormal);
  // A referenced key that the writer rejects still lets GerarXml finish, leaving this alert first
  // in the list.
  n.ide.NFref[0].refNFe = "35250111222333000181550010000012341123456780";
  NFeXmlWriter w(n);
  w.GerarXml();
  ASSERT_FALSE(w.ListaDeAlertas().empty());
  EXPECT_EQ(w.ListaDeAlertas()[0], "Chave de NF-e Refenciada inválida");
}

TEST(NFeXmlWriter, CnpjCpfCompletadoComZerosEDigitosErradosAlertam) {
  NFe n = notaCompleta(crtRegimeNormal);
  // A three-digit value is written as an 11-digit CPF padded with zeros, with no alert.
  n.dest.CNPJCPF = "191";  // CPF 000.000.001-91
  NFeXmlWriter w(n);
  const std::string xml = w.GerarXml();
  EXPECT_EQ(tag(tag(xml, "dest"), "CPF"), "00000000191");
  EXPECT_TRUE(w.ListaDeAlertas().empty());
  // A 14-digit value is written as a CNPJ exactly as given. Its check digits fail, which produces
  // exactly one alert quoting the value.
  n.dest.CNPJCPF = "11222333000182";
  NFeXmlWriter w2(n);
  EXPECT_EQ(tag(tag(w2.GerarXml(), "dest"), "CNPJ"), "11222333000182");
  ASSERT_EQ(w2.ListaDeAlertas().size(), 1u);
  EXPECT_TRUE(contem(w2.ListaDeAlertas()[0], "Conteúdo inválido [11222333000182]"));
}
