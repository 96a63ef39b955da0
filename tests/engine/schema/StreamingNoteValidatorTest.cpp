#include "engine/schema/StreamingNoteValidator.h"
#include "engine/core/EDFeException.h"

#include "support/AmostraNFe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pravex::schema {
namespace {

std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  return texto.replace(texto.find(de), de.size(), para);
}

// The answer as the command line prints it: the reasons, or the raised message.
template <class F> std::string Resposta(F&& validar) {
  try {
    const std::string motivo = validar();
    return motivo.empty() ? "válido" : motivo;
  } catch (const EDFeException& e) {
    return std::string("exceção: ") + e.what();
  }
}

// Every text gets from the stream the answer the tree gives; the common notes never reach the tree.
TEST(StreamingNoteValidator, AnswersAsTheTreeDoes) {
  const std::string nota = teste::AmostraNFe(3);
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Caso {
    const char* nome;
    std::string xml;
    std::string esperado; // the start of the answer
    bool pelaArvore;
  };
  const Caso casos[] = {
      {"valid note", declaracao + nota, "válido", false},
      {"valid nfeProc", teste::AmostraNFeProc(2), "válido", false},
      {"invalid value", Trocar(nota, "<CFOP>5102</CFOP>", "<CFOP>51</CFOP>"),
       "Element '{http://www.portalfiscal.inf.br/nfe}CFOP': [facet 'pattern'] The value '51'", false},
      {"invalid note in nfeProc", Trocar(teste::AmostraNFeProc(1), "<cUF>35</cUF>", "<cUF>99</cUF>"),
       "Element '{http://www.portalfiscal.inf.br/nfe}cUF'", false},
      {"older layout", Trocar(nota, "versao=\"4.00\"", "versao=\"3.10\""),
       "Element '{http://www.portalfiscal.inf.br/nfe}mod': This element is not expected. Expected is ( "
       "{http://www.portalfiscal.inf.br/nfe}indPag )",
       false},
      {"note with no child", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n</NFe>",
       "Element '{http://www.portalfiscal.inf.br/nfe}NFe': Missing child element(s).", false},
      {"CDATA and comments", Trocar(Trocar(nota, "<infNFe", "<!-- c --><infNFe"), "<natOp>", "<natOp><![CDATA[A&B]]>"),
       "válido", false},
      {"malformed", nota.substr(0, nota.size() / 2),
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" Premature end of data", true},
      {"note in its protocol cut short", teste::AmostraNFeProc(2).substr(0, 2000),
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" Premature end of data", true},
      {"malformed after the note", teste::AmostraNFeProc(1) + "<x>",
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" Extra content at the end of the document", true},
      {"empty", "", "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" Document is empty", true},
      {"internal entity", "<!DOCTYPE NFe [<!ENTITY x \"zz\">]>" + Trocar(nota, "<natOp>", "<natOp>&x;"),
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" documento XML com DOCTYPE não é aceito", true},
      {"external DTD", "<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:9/nfe.dtd\">" + nota,
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" documento XML com DOCTYPE não é aceito", true},
      {"undeclared entity", Trocar(nota, "<natOp>", "<natOp>&x;"),
       "exceção: Erro: Falha ao interpretar o XML \"xmlParseDoc\" Entity 'x' not defined", true},
      {"wrong root", "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>100</cStat></retConsSitNFe>",
       "NFe não encontrada no XML", true},
      {"NFe of another namespace", "<NFe xmlns=\"urn:outro\"><infNFe versao=\"4.00\"/></NFe>",
       "NFe não encontrada no XML", true},
      {"prefix bound to no namespace", Trocar(nota, "versao=", "x:o=\"1\" versao="),
       "Element '{http://www.portalfiscal.inf.br/nfe}infNFe', attribute 'x:o': The attribute 'x:o' is not allowed.",
       true},
      {"first child not infNFe", Trocar(nota, "<infNFe", "<ide/><infNFe"),
       "Element '{http://www.portalfiscal.inf.br/nfe}ide': This element is not expected.", true},
  };
  StreamingNoteValidator validador(PRAVEX_SCHEMAS_DIR);
  for (const Caso& c : casos) {
    const std::size_t antes = validador.TreeAnswers();
    const std::string fluxo = Resposta([&] { return validador.Validate(c.xml); });
    EXPECT_EQ(validador.TreeAnswers() - antes, c.pelaArvore ? 1u : 0u) << c.nome;
    EXPECT_EQ(fluxo.rfind(c.esperado, 0), 0u) << c.nome << "\n" << fluxo;
    EXPECT_EQ(fluxo, Resposta([&] { return validador.ValidateTree(c.xml); })) << c.nome;
  }
}

// The contexts kept between notes carry nothing from one to the next.
TEST(StreamingNoteValidator, ContextsKeptBetweenNotesCarryNothingOver) {
  StreamingNoteValidator validador(PRAVEX_SCHEMAS_DIR);
  const std::string valida = teste::AmostraNFe(2);
  const std::string invalida = Trocar(valida, "<cUF>35</cUF>", "<cUF>99</cUF>");
  const std::string cortada = valida.substr(0, valida.find("<det "));
  for (int volta = 0; volta < 2; ++volta) {
    EXPECT_EQ(validador.Validate(valida), "");
    for (int vez = 0; vez < 2; ++vez) {
      const std::string motivo = validador.Validate(invalida);
      EXPECT_EQ(std::count(motivo.begin(), motivo.end(), '\n'), 0) << motivo; // one reason, not the last note's too
      EXPECT_NE(motivo.find("cUF"), std::string::npos) << motivo;
    }
    EXPECT_THROW(validador.Validate(cortada), EDFeException);
    EXPECT_EQ(validador.Validate(teste::AmostraNFeProc(1)), "");
  }
}

TEST(StreamingNoteValidator, MissingSchemaFolderRaisesAsTheTree) {
  StreamingNoteValidator validador("/nao/existe");
  try {
    validador.Validate(teste::AmostraNFe(1));
    FAIL();
  } catch (const EDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Nenhum arquivo de Schema encontrado na pasta: \r\n/nao/existe");
  }
}

} // namespace
} // namespace pravex::schema
