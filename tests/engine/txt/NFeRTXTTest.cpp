/*
 * Tests NFeRTXT, which reads the pipe-separated note TXT layout into NFe documents. The central
 * case takes a note from the support files, writes it back through NFeXmlWriter, signs it and
 * checks it against the XSD of its version. Other cases edit single records of the sample notes to
 * probe header detection, optional fields, number and text formats, several notes per file, older
 * layouts, unknown records and the messages for bad input. Every case builds its text with
 * notaTXT/arquivoTXT and juntar, calls CarregarTexto before LerTxt, and checks either LerTxt's
 * result, the parsed notes or the thrown message.
 */
#include "engine/txt/NFeRTXT.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/ssl/DFeSSL.h"
#include "engine/xml/NFeXmlWriter.h"

#include "support/NotasTXT.h"
#include "support/SchemaCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace pravex;
using namespace pravex::teste;

namespace {

// Loads and reads the text, recording a non-fatal failure when LerTxt returns false, and returns
// the notes the reader holds; the reader itself goes out of scope, so callers only see the notes.
std::vector<NFe> ler(const std::string& texto) {
  NFeRTXT r;
  r.CarregarTexto(texto);
  EXPECT_TRUE(r.LerTxt());
  return std::move(r.Notas());
}

// Returns the text of the EDFeException thrown by loading or reading, or "<nenhuma>" when nothing
// is thrown; a false return from LerTxt without an exception also gives "<nenhuma>", so the error
// tests only match messages carried by exceptions.
std::string mensagemAoLer(const std::string& texto) {
  try {
    NFeRTXT r;
    r.CarregarTexto(texto);
    r.LerTxt();
  } catch (const EDFeException& e) {
    return e.what();
  }
  return "<nenhuma>";
}

// Signs the XML with the test PKI's PFX, using OpenSSL for the crypto and libxml2 for the XML
// signature, passing "NFe" and "infNFe" to Assinar; the password comes from a file beside the PFX.
std::string assinar(const std::string& xml) {
  auto arquivo = [](const std::string& nome) {
    // Reads the whole file in binary mode, so the password is taken byte for byte, a trailing
    // newline included.
    std::ifstream in(std::string(PRAVEX_TEST_PKI_DIR) + "/" + nome, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  DFeSSL ssl;
  ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
  ssl.setArquivoPFX(std::string(PRAVEX_TEST_PKI_DIR) + "/empresa.pfx");
  ssl.setSenha(arquivo("pfx-password.txt"));
  return ssl.Assinar(xml, "NFe", "infNFe");
}

bool contem(const std::string& s, const std::string& parte) { return s.find(parte) != std::string::npos; }

} // namespace

// One round-trip case: the layout version, whether the TXT carries the optional groups, and the
// XSD the signed XML must pass.
struct CasoIdaEVolta {
  const char* versao;
  bool completa;
  const char* schema;
};

class IdaEVoltaTXT : public ::testing::TestWithParam<CasoIdaEVolta> {};

// validarContraSchema returns an empty string when the XML is valid, and the whole XML is printed
// when it is not.
TEST_P(IdaEVoltaTXT, NotaLidaDoTextoGeraXmlAssinadoQueOSchemaDaVersaoAceita) {
  const CasoIdaEVolta c = GetParam();
  std::vector<NFe> notas = ler(arquivoTXT(c.versao, c.completa));
  ASSERT_EQ(notas.size(), 1u);
  NFe& n = notas[0];
  EXPECT_EQ(n.ide.nNF, 100);
  // vProd in the XML is expected to be 2469.12, which is this vUnCom of 1234.56 times the quantity
  // of 2 in the same item.
  EXPECT_EQ(n.det.at(0).prod.vUnCom, 1234.56);
  // The ampersand is read as plain text and must come out escaped as &amp; in the XML.
  EXPECT_EQ(n.dest.xNome, "CLIENTE & FILHOS");

  NFeXmlWriter w(n);
  const std::string xml = assinar(w.GerarXml());
  EXPECT_EQ(validarContraSchema(xml, c.schema), "") << xml;
  EXPECT_TRUE(contem(xml, "versao=\"" + std::string(c.versao) + "\""));
  EXPECT_TRUE(contem(xml, "<vProd>2469.12</vProd>"));
  // vUnCom is written with ten decimal places although the TXT gives two.
  EXPECT_TRUE(contem(xml, "<vUnCom>1234.5600000000</vUnCom>"));
  EXPECT_TRUE(contem(xml, "<xNome>CLIENTE &amp; FILHOS</xNome>"));
  // An empty nFat must be omitted rather than written as an empty element; only the full file has
  // an nFat value.
  EXPECT_FALSE(contem(xml, "<nFat/>"));
  // vFCP belongs to the 4.00 layout only, so it appears for the 4.00 cases and is absent for 3.10.
  EXPECT_EQ(contem(xml, "<vFCP>"), std::string(c.versao) == "4.00");
  // These three elements come from records that only the full file has.
  EXPECT_EQ(contem(xml, "<nFat>001</nFat>"), c.completa);
  EXPECT_EQ(contem(xml, "<CEST>2806300</CEST>"), c.completa);
  EXPECT_EQ(contem(xml, "<nLacre>LACRE01</nLacre>"), c.completa);
  // The Id holds the "NFe" prefix before the key, so substr(3) passes only the key to
  // ValidarChave.
  EXPECT_TRUE(ValidarChave(n.infNFe.Id.substr(3))) << n.infNFe.Id;
}

// Runs the round trip for both versions, with and without the optional groups; the naming lambda
// turns each case into a name such as v400ComGruposOpcionais, because gtest parameter names cannot
// contain the dot of the version.
INSTANTIATE_TEST_SUITE_P(Versoes, IdaEVoltaTXT,
                         ::testing::Values(CasoIdaEVolta{"4.00", false, "nfe_v4.00.xsd"},
                                           CasoIdaEVolta{"4.00", true, "nfe_v4.00.xsd"},
                                           CasoIdaEVolta{"3.10", false, "nfe_v3.10.xsd"},
                                           CasoIdaEVolta{"3.10", true, "nfe_v3.10.xsd"}),
                         [](const auto& info) {
                           return std::string(info.param.versao[0] == '4' ? "v400" : "v310") +
                                  (info.param.completa ? "ComGruposOpcionais" : "SemGruposOpcionais");
                         });

// Checks fields taken by their position in the 4.00 layout, including values the reader supplies
// itself: cPais and xPais default when blank, and nItem does not come from the record.
TEST(NFeRTXT, CamposPelaPosicaoDaTabelaDaVersao) {
  std::vector<NFe> notas = ler(arquivoTXT("4.00", true));
  const NFe& n = notas.at(0);
  EXPECT_EQ(n.infNFe.versao, 4.00);
  EXPECT_EQ(n.ide.cUF, 35);
  EXPECT_EQ(n.ide.cNF, 12345678);
  EXPECT_EQ(n.ide.natOp, "VENDA DE MERCADORIA");
  EXPECT_EQ(n.ide.mod, 55);
  EXPECT_EQ(n.ide.serie, 1);
  // The record's dhEmi is 10:00 at -03:00, and dEmi keeps the clock time 10:00 as written.
  EXPECT_EQ(n.ide.dEmi, (DateTime{2025, 1, 10, 10, 0, 0}));
  EXPECT_EQ(n.ide.tpAmb, taHomologacao);
  EXPECT_EQ(n.emit.CNPJCPF, "11222333000181");
  EXPECT_EQ(n.dest.enderDest.cPais, 1058); // empty in the file
  EXPECT_EQ(n.dest.enderDest.xPais, "BRASIL");
  ASSERT_EQ(n.det.size(), 1u);
  EXPECT_EQ(n.det[0].nItem, 1); // the record said 7
  EXPECT_EQ(n.det[0].infAdProd, "Item importado");
  EXPECT_EQ(n.det[0].prod.qCom, Decimal(2));
  // vICMS is the 444.44 of the sample N02 record, compared as an exact Decimal.
  EXPECT_EQ(n.det[0].imposto.ICMS.vICMS, Decimal::parse("444.44"));
  EXPECT_EQ(n.det[0].imposto.IPI.CST, ipi50);
  EXPECT_EQ(n.det[0].prod.rastro.at(0).dVal, DateTime::date(2026, 12, 1));
  EXPECT_EQ(n.compra.xPed, "PED-1234");
  EXPECT_EQ(n.cana.safra, "2024/2025");
  EXPECT_EQ(n.cana.ref, "01/2025");
  EXPECT_EQ(n.cana.qTotGer, 1500.0);
  EXPECT_EQ(n.cana.forDia.at(0).dia, 15);
  EXPECT_EQ(n.infAdic.obsCont.at(0).xCampo, "Pedido");
  EXPECT_EQ(n.transp.vol.at(0).lacres.at(0).nLacre, "LACRE01");
  EXPECT_EQ(n.infRespTec.xContato, "Fulano de Tal");
}

// The header word may contain a space or follow other text on its line. An unknown word, version
// 4.01, an empty text and a header with no note must all make LerTxt return false rather than
// throw.
TEST(NFeRTXT, CabecalhosVersoesEIdentificadoresAceitos) {
  struct Caso {
    const char* nome;
    std::string texto;
    bool aceito;
  } casos[] = {
      {"cabeçalho com espaço", "NOTA FISCAL|1\n" + juntar(notaTXT("4.00", false)), true},
      {"cabeçalho no meio da linha", "xx NOTAFISCAL|1\n" + juntar(notaTXT("4.00", false)), true},
      {"cabeçalho desconhecido", "NOTA|1\n" + juntar(notaTXT("4.00", false)), false},
      {"versão 4.01", "NOTAFISCAL|1\nA|4.01|\nB|35|\n", false},
      {"arquivo vazio", "", false},
      {"só o cabeçalho", "NOTAFISCAL|1\n", false},
  };
  for (const Caso& c : casos) {
    NFeRTXT r;
    r.CarregarTexto(c.texto);
    EXPECT_EQ(r.LerTxt(), c.aceito) << c.nome;
  }
}

// Files written after the 2020 technical note carry indIntermed in B between indPres and procEmi;
// the others do not. The record's number of fields tells which.
TEST(NFeRTXT, RegistroBComOuSemIndIntermed) {
  // The B record up to indPres, shared by every case. A file with "0|PravexNFe 1.0|||" after it
  // has one field fewer than one with "1|0|PravexNFe 1.0|||". In the first, the 0 is procEmi and
  // indIntermed stays iiSemOperacao; in the second, the 1 is indIntermed and the 0 is procEmi. The
  // "||x" case ends without the final bar and is still read as the shorter form.
  const std::string sem = "B|35|12345678|VENDA|55|1|100|2025-01-10T10:00:00-03:00||1|1|3550308|1|1|0|2|1|0|1|";
  struct Caso {
    const char* nome;
    std::string registro;
    IndIntermed indIntermed;
  } casos[] = {
      {"sem indIntermed", sem + "0|PravexNFe 1.0|||", iiSemOperacao},
      {"sem indIntermed nem a barra final", sem + "0|PravexNFe 1.0||x", iiSemOperacao},
      {"com indIntermed 0", sem + "0|0|PravexNFe 1.0|||", iiOperacaoSemIntermediador},
      {"com indIntermed 1", sem + "1|0|PravexNFe 1.0|||", iiOperacaoComIntermediador},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> l = notaTXT("4.00", false);
    for (std::string& linha : l)
      if (linha.rfind("B|", 0) == 0) linha = c.registro;
    const std::vector<NFe> notas = ler("NOTAFISCAL|1\n" + juntar(l));
    const Ide& ide = notas.at(0).ide;
    EXPECT_EQ(ide.indIntermed, c.indIntermed) << c.nome;
    EXPECT_EQ(ide.procEmi, peAplicativoContribuinte) << c.nome;
    EXPECT_EQ(ide.verProc, "PravexNFe 1.0") << c.nome;
    EXPECT_TRUE(ide.dhCont.isNull()) << c.nome;
    EXPECT_EQ(ide.indPres, pcPresencial) << c.nome;
  }
}

// What other systems write and the layout allows: an "A" record naming no key, a header whose count
// is not the file's, a text longer than the layout's field (the writer's alert names it), a number
// written with more leading zeros than the field's size.
TEST(NFeRTXT, ArquivoDeOutroSistemaELidoEONomeDaChaveVemDoEscritor) {
  std::vector<std::string> l = notaTXT("4.00", false);
  // An A record with the version and the NFe prefix but no key leaves infNFe.Id empty until the
  // writer composes it.
  l.front() = "A|4.00|NFe|";
  for (std::string& linha : l) {
    // nNF padded to twelve digits must still read as 100.
    if (linha.rfind("B|", 0) == 0) linha.replace(linha.find("|55|1|100|"), 10, "|55|1|000000000100|");
    // An xProd of 130 characters is kept whole by the reader; only the writer's alert reports the
    // length.
    if (linha.rfind("I|", 0) == 0) linha.replace(linha.find("PRODUTO UM"), 10, std::string(130, 'P'));
  }
  // The header claims three notes while the file holds one; the reader returns one.
  const std::vector<NFe> notas = ler("NOTAFISCAL|3|\n" + juntar(l));
  ASSERT_EQ(notas.size(), 1u);
  NFe n = notas[0];
  EXPECT_EQ(n.infNFe.Id, "");
  EXPECT_EQ(n.ide.nNF, 100);
  EXPECT_EQ(n.det.at(0).prod.xProd, std::string(130, 'P'));

  // The writer works on n itself: after GerarXml, n.infNFe.Id holds the composed key that is
  // validated and looked for in the XML.
  NFeXmlWriter w(n);
  const std::string xml = w.GerarXml();
  EXPECT_TRUE(ValidarChave(n.infNFe.Id.substr(3))) << n.infNFe.Id;
  EXPECT_TRUE(contem(xml, "Id=\"" + n.infNFe.Id + "\""));
  bool alertaDoTexto = false;
  // Passes if any of the writer's alerts names the xProd element together with the length message.
  for (const std::string& a : w.ListaDeAlertas())
    alertaDoTexto |= contem(a, "<xProd>") && contem(a, "Tamanho maior que o máximo permitido");
  EXPECT_TRUE(alertaDoTexto);
}

// Decimal commas and thousands dots are accepted: "10,5" reads as 10.5 and "1.234,56" as 1234.56,
// and the record identifier "n02" in lower case is still recognised.
TEST(NFeRTXT, DecimaisTextosEIdentificadoresEmMinusculas) {
  std::vector<std::string> l = notaTXT("4.00", false);
  for (std::string& linha : l) {
    // Replaces the item's quantity of 2,0000 with 10,5.
    if (linha.rfind("I|", 0) == 0) linha.replace(linha.find("|2,0000|"), 8, "|10,5|");
    if (linha.rfind("N02|", 0) == 0) linha = "n02|0|00|3|1.234,56|18|444.44|||";
  }
  const std::vector<NFe> notas = ler("NOTAFISCAL|1\n" + juntar(l));
  EXPECT_EQ(notas[0].det[0].prod.qCom, Decimal::parse("10.5"));
  EXPECT_EQ(notas[0].det[0].imposto.ICMS.vBC, Decimal::parse("1234.56"));
  EXPECT_EQ(notas[0].det[0].imposto.ICMS.pICMS, 18.0);
}

// Two notes under one header, a full 4.00 followed by a plain 3.10, come back in file order and
// keep their own data: the 3.10 note has indPag and no volumes.
TEST(NFeRTXT, VariasNotasNoArquivoEnchemVariosDocumentos) {
  std::vector<std::string> l = {"NOTAFISCAL|2|"};
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> nota = notaTXT(i ? "3.10" : "4.00", i == 0);
    l.insert(l.end(), nota.begin(), nota.end());
  }
  const std::vector<NFe> notas = ler(juntar(l));
  ASSERT_EQ(notas.size(), 2u);
  EXPECT_EQ(notas[0].infNFe.versao, 4.00);
  EXPECT_EQ(notas[1].infNFe.versao, 3.10);
  EXPECT_EQ(notas[0].det.size(), 1u);
  EXPECT_EQ(notas[1].det.size(), 1u);
  EXPECT_EQ(notas[1].ide.indPag, ipVista);
  EXPECT_TRUE(notas[1].transp.vol.empty());
}

// In layout 2.00, B holds dEmi, dSaiEnt and hSaiEnt as separate fields instead of date-times, and
// B13 adds a referenced NF-e key.
TEST(NFeRTXT, VersoesAntigasUsamDataEHoraSeparadasEIdentificadoresAntigos) {
  const std::string texto = juntar({
      "NOTAFISCAL|1|",
      "A|2.00|",
      "B|35|12345678|VENDA|0|55|1|100|2010-05-03|2010-05-04|08:30:00|1|3550308|1|1|0|2|1|0|2.0|||",
      "B13|35100511222333000181550010000000991000000995|",
      "C|EMPRESA|FANTASIA|111111111111||||3|",
      "C02|11222333000181|",
      "H|1||",
      "I|001||PRODUTO|61091000||5102|UN|1|10|10.00||UN|1|10|||||1|||",
      "W02|0|0|0|0|10.00|0|0|0|0|0|0|0|0|10.00||",
  });
  const std::vector<NFe> notas = ler(texto);
  const NFe& n = notas[0];
  EXPECT_EQ(n.infNFe.versao, 2.00);
  EXPECT_EQ(n.ide.dEmi, DateTime::date(2010, 5, 3));
  EXPECT_EQ(n.ide.dSaiEnt, DateTime::date(2010, 5, 4));
  EXPECT_EQ(n.ide.hSaiEnt.hour, 8);
  EXPECT_EQ(n.ide.hSaiEnt.minute, 30);
  ASSERT_EQ(n.ide.NFref.size(), 1u);
  EXPECT_EQ(n.ide.NFref[0].refNFe, "35100511222333000181550010000000991000000995");
  EXPECT_EQ(n.total.ICMSTot.vNF, Decimal(10));
}

TEST(NFeRTXT, RegistroDesconhecidoNaoMudaNadaEFicaListado) {
  std::vector<std::string> l = notaTXT("4.00", false);
  l.insert(l.begin() + 3, "QQ9|qualquer|coisa|");
  NFeRTXT r;
  r.CarregarTexto("NOTAFISCAL|1\n" + juntar(l));
  ASSERT_TRUE(r.LerTxt());
  ASSERT_EQ(r.RegistrosIgnorados().size(), 1u);
  EXPECT_EQ(r.RegistrosIgnorados()[0].linha, 5);
  EXPECT_EQ(r.RegistrosIgnorados()[0].registro, "QQ9");
}

// Text that is not valid UTF-8 is read as Windows-1252; the expected strings are what those bytes
// give under that code page.
TEST(NFeRTXT, TextoQueNaoEUtf8ValidoELidoComoWindows1252) {
  struct Caso {
    const char* nome;
    const char* bytes;
    const char* lido;
  } casos[] = {
      {"Latin-1", "CAF\xC9 \x96 UM", "CAFÉ – UM"},
      // crafted for the fuzz target, which then aborted: an overlong form passed as UTF-8
      {"forma longa demais",
       "0\xC0\x80"
       "1",
       "0À€1"},
  };
  for (const Caso& c : casos) {
    std::string texto = arquivoTXT("4.00", false);
    // Puts the case's bytes where "PRODUTO UM" stands in the item's xProd.
    texto.replace(texto.find("PRODUTO UM"), 10, c.bytes);
    const std::vector<NFe> notas = ler(texto);
    EXPECT_EQ(notas[0].det[0].prod.xProd, c.lido) << c.nome;
  }
}

// Each bad input must throw a message naming what is wrong. Depending on the case, that is the
// field with its content, record and line; the line alone; or the note number.
TEST(NFeRTXT, EntradaRuimFalhaComMensagemQueNomeiaLinhaOuCampo) {
  auto trocar = [](std::string texto, const std::string& de, const std::string& para) {
    texto.replace(texto.find(de), de.size(), para);
    return texto;
  };
  const std::string boa = arquivoTXT("4.00", false);
  // A key built from the sample note's own data with its final check digit changed to another
  // value, so only that digit is wrong.
  std::string chaveErrada =
      GerarChaveAcesso(35, "11222333000181", 1, 55, 12345678, 1, 100, DateTime::date(2025, 1, 10));
  chaveErrada.back() = chaveErrada.back() == '0' ? '1' : '0';
  // Appending "N\0O\0T" as a C string stops at its first null, so the text is the mark plus one
  // byte, an incomplete UTF-16 unit.
  std::string utf16 = "\xFF\xFE";
  struct Caso {
    const char* nome;
    std::string texto;
    const char* mensagem;
  } casos[] = {
      {"decimal com letras", trocar(boa, "|2469.12|SEM GTIN", "|24x9.12|SEM GTIN"),
       "Erro ao ler o campo vProd. Conteúdo inválido = 24x9.12 (registro I, linha 11)"},
      {"data com letras", trocar(boa, "2025-01-10T10:00:00", "2025-0A-10T10:00:00"),
       "Erro ao ler o campo dhEmi. Conteúdo inválido = 2025-0A-10T10:00:00-03:00 (registro B, linha 3)"},
      {"código fora da lista", trocar(boa, "X|9|", "X|7|"),
       "Erro ao ler o campo modFrete. Conteúdo inválido = 7 (registro X, linha 21)"},
      {"linha sem separador", trocar(boa, "M|10.00|", "M 10.00"), "linha 12 sem identificador de registro: M 10.00"},
      {"item antes do registro H", trocar(boa, "H|7|Item importado|\r\n", ""),
       "registro I sem o registro H que o precede (linha 10)"},
      {"falta o total", trocar(boa, "W02|", "W99|"), "a nota 1 não tem o registro W02"},
      {"dígito da chave errado", trocar(boa, "A|4.00|", "A|4.00|NFe" + chaveErrada + "|"),
       "Chave de acesso inválida no registro A (linha 2)"},
      {"caractere de controle", trocar(boa, "PRODUTO UM", std::string("PRODUTO\0UM", 10)),
       "caractere não permitido na linha 11"},
      // crafted for the fuzz target, which then aborted: a character XML cannot hold made an XML that did not read back
      {"não-caractere U+FFFE",
       trocar(boa, "I|001|",
              "I|0\xEF\xBF\xBE"
              "1|"),
       "caractere não permitido na linha 11"},
      {"UTF-8 inválido após a marca",
       "\xEF\xBB\xBF" + trocar(boa, "I|001|",
                               "I|0\xC0\x80"
                               "1|"),
       "o texto não é UTF-8 válido"},
      {"UTF-16 truncado", utf16 + "N\0O\0T", "texto UTF-16 truncado"},
  };
  // mensagemAoLer runs a second time only to print the actual message when a case fails.
  for (const Caso& c : casos)
    EXPECT_TRUE(contem(mensagemAoLer(c.texto), c.mensagem)) << c.nome << ": " << mensagemAoLer(c.texto);
}
