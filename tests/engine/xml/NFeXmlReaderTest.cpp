/*
 * Checks how NFeXmlReader turns text into an NFe: the exact EDFeException message for each kind of
 * bad input, the fields read from fixtures written by other emitters, and the tolerant parsing of
 * dates and split leaf text. Several tests hand the result to NFeXmlWriter and read its output
 * back, so reader and writer are checked as a pair. fixture loads a file from the source tree, and
 * mensagemAoLer turns a failed read into its message text. Each test reads into a fresh NFe,
 * except one that shows a read replaces whatever the object already held.
 */
#include "engine/xml/NFeXmlReader.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/NFeXmlWriter.h"
#include "engine/xml/SafeXml.h"
#include "engine/xml/TextoXml.h"

#include "support/NFeFixture.h"
#include "support/SchemaCheck.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace pravex;

namespace {

// Reads the whole fixture in binary mode, so the test sees the file's bytes with no newline
// translation. A file that cannot be opened gives an empty string, which the reader then reports
// as an unloaded file.
std::string fixture(const std::string& nome) {
  std::ifstream f(std::string(PRAVEX_SOURCE_DIR) + "/tests/engine/xml/fixtures/" + nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Returns the message of the EDFeException raised while reading, or an empty string when the read
// succeeds. Any other exception type escapes and fails the calling test.
std::string mensagemAoLer(const std::string& xml) {
  NFe n;
  try {
    NFeXmlReader(n).LerXml(xml);
  } catch (const EDFeException& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(NFeXmlReader, MensagensDeFalha) {
  struct Caso {
    std::string xml, mensagem;
  };
  // Each case has a single fault: empty input, an unexpected child of NFe, an nfeProc with no NFe
  // inside, a missing Id or versao, or an enumerated code outside its range (tpNF 7).
  const Caso casos[] = {
      {"", "Arquivo xml da Nfe não carregado."},
      {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><outro/></NFe>", "Arquivo xml incorreto."},
      {"<nfeProc><protNFe/></nfeProc>", "Arquivo xml incorreto."},
      {"<NFe><infNFe versao=\"4.00\"/></NFe>", "Não encontrei o atributo: Id"},
      {"<NFe><infNFe Id=\"NFe1\"/></NFe>", "Não encontrei o atributo: versao"},
      // A prefix bound to no namespace stays part of the name, as in the library's tree.
      {"<NFe><x:infNFe Id=\"NFe1\" versao=\"4.00\"/></NFe>", "Arquivo xml incorreto."},
      {"<NFe><infNFe Id=\"NFe1\" x:versao=\"4.00\"/></NFe>", "Não encontrei o atributo: versao"},
      {"<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><tpNF>7</tpNF></ide></infNFe></NFe>",
       "Node <tpNF> com conteúdo inválido. 7"},
  };
  // The XML is streamed with each failure so the case that broke is visible.
  for (const Caso& c : casos) EXPECT_EQ(mensagemAoLer(c.xml), c.mensagem) << c.xml;

  // A text the parser refuses gets the parser's own words, as every other reading of a file.
  for (const char* ruim :
       {"<NFe><infNFe", "<!DOCTYPE x [<!ENTITY a \"b\">]><NFe><infNFe Id=\"&a;\" versao=\"4.00\"/></NFe>",
        "<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:9/nfe.dtd\"><NFe/>", "<NFe>&a;</NFe>", "<NFe/><x/>"}) {
    // This stays as a sentinel only if the parser accepts the text. The reader's result, whether a
    // message or an empty string, can never equal it, so a text that is no longer refused fails
    // the check.
    std::string esperada = "(nenhuma)";
    try {
      // The inputs are truncated markup, an internal DTD entity, an external DTD, an undeclared
      // entity and a second root element. The parser's own message for each becomes the expected
      // one.
      xml::parseUntrusted(ruim, "");
    } catch (const EDFeException& e) {
      esperada = e.what();
    }
    EXPECT_EQ(mensagemAoLer(ruim), esperada) << ruim;
  }
  // A reader built over a null destination must throw this message. FAIL() is reached only if
  // nothing throws.
  try {
    NFeXmlReader(nullptr).LerXml("<NFe/>");
    FAIL();
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Destino não informado, informe a classe [TNFe] de destino.");
  }
}

// Reads an indented nfeProc from another emitter and spot-checks each group: ide, emit, dest, the
// one item with its product and taxes, totals, payment, signature and protocol. qCom is compared
// as a Decimal and vUnCom as a double.
TEST(NFeXmlReader, NfeProcIndentadoDeOutroEmissor) {
  NFe n;
  NFeXmlReader(n).LerXml(fixture("outro-emissor-nfeProc-indentado.xml"));
  EXPECT_EQ(n.infNFe.Id, "NFe41250311222333000181550020000007771876543210");
  EXPECT_EQ(n.ide.cUF, 41);
  EXPECT_EQ(n.ide.nNF, 777);
  EXPECT_EQ(n.ide.idDest, doInterestadual);
  EXPECT_EQ(n.ide.indPres, pcOutros);
  EXPECT_EQ(n.ide.dEmi, (DateTime{2025, 3, 5, 8, 15, 30, 0, -180})); // the wall clock as written, and its offset
  EXPECT_EQ(n.emit.CNPJCPF, "11222333000181");
  EXPECT_EQ(n.dest.CNPJCPF, "12345678909");
  ASSERT_EQ(n.det.size(), 1u);
  EXPECT_EQ(n.det[0].nItem, 1);
  EXPECT_EQ(n.det[0].prod.xProd, "Parafuso & porca");
  EXPECT_EQ(n.det[0].prod.qCom, Decimal::parse("2.5"));
  EXPECT_DOUBLE_EQ(n.det[0].prod.vUnCom, 40.0);
  EXPECT_EQ(n.det[0].imposto.ICMS.CST, cst00);
  EXPECT_DOUBLE_EQ(n.det[0].imposto.ICMS.pICMS, 12.0);
  EXPECT_EQ(n.det[0].imposto.PIS.CST, pis07);
  EXPECT_EQ(n.total.ICMSTot.vNF, Decimal(100));
  ASSERT_EQ(n.pag.detPag.size(), 1u);
  EXPECT_EQ(n.pag.detPag[0].tPag, fpBoletoBancario);
  EXPECT_EQ(n.signature.SignatureValue, "c2lnbmF0dXJl");
  EXPECT_EQ(n.signature.URI, "#NFe41250311222333000181550020000007771876543210");
  EXPECT_EQ(n.procNFe.nProt, "141250000098765");
  EXPECT_EQ(n.procNFe.tpAmb, taProducao);
  EXPECT_EQ(n.procNFe.dhRecbto, (DateTime{2025, 3, 5, 8, 16, 1, 0, -180}));
  EXPECT_EQ(n.procNFe.cStat, 100);

  // Rewritten by this engine it is a valid, compact document again.
  NFeXmlWriter w(n);
  // The writer uses the offset-by-state mode. The offset of dates that were read is still expected
  // to survive (see DataHoraLidaVoltaComOFusoComQueFoiLida).
  w.Opcoes.TimeZoneModo = tzPorUF;
  const std::string xml = w.GerarXml();
  // GerarXml composes infNFe.Id again from the note's fields (see
  // ChaveComposta_cNFComOitoDigitosEIdDoDocumento). An unchanged Id shows the recomposed key
  // matches the one that was read.
  EXPECT_EQ(n.infNFe.Id, "NFe41250311222333000181550020000007771876543210");
  // The output carries the protocol, so it is checked against the procNFe schema and must produce
  // no error text.
  EXPECT_EQ(pravex::teste::validarContraSchema(xml, "procNFe_v4.00.xsd"), "") << xml;
}

// A bare NFe in the 3.10 layout, NFC-e model, under the simplified tax regime. With no protocol in
// the file, procNFe.nProt stays empty.
TEST(NFeXmlReader, NFeNuaDoLeiaute310) {
  NFe n;
  NFeXmlReader(n).LerXml(fixture("outro-emissor-NFe-3.10.xml"));
  EXPECT_DOUBLE_EQ(n.infNFe.versao, 3.10);
  EXPECT_EQ(n.ide.mod, 65);
  EXPECT_EQ(n.ide.indPag, ipVista);
  EXPECT_EQ(n.ide.dEmi, (DateTime{2016, 1, 20, 14, 0, 0, 0, -120}));
  EXPECT_EQ(n.emit.CRT, crtSimplesNacional);
  EXPECT_EQ(n.det[0].imposto.ICMS.CSOSN, csosn102);
  ASSERT_EQ(n.pag.detPag.size(), 1u);
  EXPECT_EQ(n.pag.detPag[0].vPag, Decimal(10));
  EXPECT_TRUE(n.procNFe.nProt.empty());

  NFeXmlWriter w(n);
  w.Opcoes.TimeZoneModo = tzPorUF;
  const std::string xml = w.GerarXml();
  // The -02:00 offset read from the file is written back unchanged, even though the mode is by
  // state.
  EXPECT_NE(xml.find("<dhEmi>2016-01-20T14:00:00-02:00</dhEmi>"), std::string::npos);
  // The payment read from the old layout is written as one pag with tPag and vPag.
  EXPECT_NE(xml.find("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"), std::string::npos);
  // The writer's own output, read and written again with the same options, must give identical
  // bytes. Writing is then stable after the first conversion.
  NFe relida;
  NFeXmlReader(relida).LerXml(xml);
  NFeXmlWriter w2(relida);
  w2.Opcoes.TimeZoneModo = tzPorUF;
  EXPECT_EQ(w2.GerarXml(), xml);
}

// A note of another system written again (re-signed, sent from its file) says the same instants in
// the same words, whatever the configured mode and the workstation's zone.
TEST(NFeXmlReader, DataHoraLidaVoltaComOFusoComQueFoiLida) {
  struct Caso {
    const char* nome;
    const char* arquivo;
    ModoDeteccaoTZ modo;
    const char* manual;
    const char* zonaDaMaquina;
  };
  const Caso casos[] = {
      {"machine's zone on a machine set to UTC", "outro-emissor-nfeProc-indentado.xml", tzSistema, "", "UTC"},
      {"machine's zone on a machine set to Manaus", "outro-emissor-NFe-3.10.xml", tzSistema, "", "America/Manaus"},
      {"another manual offset", "outro-emissor-nfeProc-indentado.xml", tzManual, "-05:00", "UTC"},
      {"by state", "outro-emissor-nfeProc-indentado.xml", tzPorUF, "", "UTC"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Sets the machine's time zone for this case only, so tzSistema sees UTC or Manaus as the
    // table says.
    const test::ScopedTimeZone zona(c.zonaDaMaquina);
    const std::string original = fixture(c.arquivo);
    NFe n;
    NFeXmlReader(n).LerXml(original);
    NFeXmlWriter w(n);
    // Mode and manual offset vary per case, yet the written instants must match the file's text
    // exactly.
    w.Opcoes.TimeZoneModo = c.modo;
    w.Opcoes.TimeZoneStr = c.manual;
    const std::string escrito = w.GerarXml();
    for (const char* tag : {"dhEmi", "dhRecbto"}) {
      // ASSERT ends the whole test at the first mismatch, so later cases do not run once one
      // fails.
      ASSERT_EQ(TextoDoElemento(escrito, tag), TextoDoElemento(original, tag)) << tag;
    }
  }
}

TEST(NFeXmlReader, DatasAceitasEmVariasFormas) {
  struct Caso {
    std::string texto;
    DateTime esperado;
  };
  // Offset forms keep their minutes (Z gives 0), and the fraction .250 does not appear in the
  // expected value. A space-separated value with no offset gives the six-field DateTime, and a
  // bare date gives DateTime::date. Day-first text and month 13 give a default DateTime{} without
  // throwing, unlike the invalid tpNF above.
  const Caso casos[] = {
      {"2025-01-10T10:20:30-03:00", {2025, 1, 10, 10, 20, 30, 0, -180}},
      {"2025-01-10T10:20:30Z", {2025, 1, 10, 10, 20, 30, 0, 0}},
      {"2025-01-10T10:20:30.250-04:00", {2025, 1, 10, 10, 20, 30, 0, -240}},
      {"2025-01-10 10:20:30", {2025, 1, 10, 10, 20, 30}},
      {"2025-01-10", DateTime::date(2025, 1, 10)},
      {"10/01/2025", {}},
      {"2025-13-10", {}},
  };
  for (const Caso& c : casos) {
    NFe n;
    NFeXmlReader(n).LerXml("<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><dhEmi>" + c.texto +
                           "</dhEmi></ide></infNFe></NFe>");
    EXPECT_EQ(n.ide.dEmi, c.esperado) << c.texto;
  }
}

// The full note has at least nine items (det[8] is used in the writer tests), yet after reading a
// one-item file only that item remains, and autXML is empty. Reading replaces the object's
// previous content and does not merge into it.
TEST(NFeXmlReader, LeituraSubstituiODocumentoAnterior) {
  NFe n = pravex::teste::notaCompleta(crtRegimeNormal);
  NFeXmlReader(n).LerXml(fixture("outro-emissor-NFe-3.10.xml"));
  EXPECT_EQ(n.det.size(), 1u);
  EXPECT_TRUE(n.autXML.empty());
}

// A leaf whose text the parser split (a comment, a CDATA section, an entity) reads as the whole text,
// trimmed, for texts, numbers, decimals and codes alike.
TEST(NFeXmlReader, FolhaDivididaLidaInteira) {
  NFe n;
  // Expected results: " 3<!-- c -->5 " must give 35. " A<![CDATA[ & ]]>B " must give "A & B",
  // keeping the inner spaces but trimming the ends. The pieces of "2<![CDATA[.5]]>" join as 2.5,
  // and " 4<!-- c -->0.00 " gives 40.0.
  NFeXmlReader(n).LerXml(
      "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><cUF> 3<!-- c -->5 </cUF><tpNF>1<!-- c --></tpNF></ide>"
      "<det nItem=\"1\"><prod><cProd> A<![CDATA[ & ]]>B </cProd><xProd>\n  Parafuso &amp; porca\n</xProd>"
      "<qCom>2<![CDATA[.5]]></qCom><vUnCom> 4<!-- c -->0.00 </vUnCom></prod></det></infNFe></NFe>");
  EXPECT_EQ(n.ide.cUF, 35);
  EXPECT_EQ(n.ide.tpNF, tnSaida);
  ASSERT_EQ(n.det.size(), 1u);
  EXPECT_EQ(n.det[0].prod.cProd, "A & B");
  EXPECT_EQ(n.det[0].prod.xProd, "Parafuso & porca");
  EXPECT_EQ(n.det[0].prod.qCom, Decimal::parse("2.5"));
  EXPECT_DOUBLE_EQ(n.det[0].prod.vUnCom, 40.0);
}
