/*
 * Tests the schema layer: choosing a schema file by name and version from a folder, reading and
 * formatting versions, validating XML against a compiled schema, and finding the NFe element
 * inside a document. PastaTemporaria gives each test its own folder, filled with empty or small
 * schema files and removed when it goes out of scope. ListaSchemas keeps the listing of the last
 * folder it read and lists again only when another folder is asked for. Compiled schemas are kept
 * per file for the whole process, so the compile tests count relative to the starting value.
 */
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/schema/SchemaCache.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/SafeXml.h"

#include "support/AmostraNFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pravex::schema {
namespace {

namespace fs = std::filesystem;
const std::string kSchemas = PRAVEX_SCHEMAS_DIR;
const std::string kNfeXsd = kSchemas + "/nfe_v4.00.xsd";

class PastaTemporaria {
public:
  // The process id and a per-process counter keep apart the folders of concurrent test processes
  // and of one test.
  PastaTemporaria() : caminho_(fs::temp_directory_path() / ("pravex-schema-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(contador_++))) {
    fs::create_directories(caminho_);
  }
  // Removes the folder and everything created in it.
  ~PastaTemporaria() { fs::remove_all(caminho_); }
  std::string str() const { return caminho_.string(); }
  void criar(const std::string& nome, const std::string& conteudo = "") const {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it; the content is empty by default, which is enough for listing.
    std::ofstream(caminho_ / nome) << conteudo;
  }

private:
  // Shared by all instances and never reset.
  static inline int contador_ = 0;
  fs::path caminho_;
};

std::string Nome(const std::string& caminho) { return fs::path(caminho).filename().string(); }

TEST(ListaSchemas, ChoosesExactNameThenHighestVersionNotAbove) {
  PastaTemporaria pasta;
  // notas.txt is left out of the listing, so five of the six files count.
  for (const char* nome : {"Nfe_v3.10.xsd", "nfe_v4.00.xsd", "consStatServ_v4.00.xsd", "leiauteNFe_v4.00.xsd",
                           "leiauteInutNFe_v4.00_MT.xsd", "notas.txt"})
    pasta.criar(nome);
  ListaSchemas lista;
  struct Caso { const char* nome; double versao; const char* esperado; };
  const Caso casos[] = {
      {"Nfe", 4.00, "nfe_v4.00.xsd"},          // exact name, letter case ignored
      {"NFE", 4.50, "nfe_v4.00.xsd"},          // highest not above
      {"Nfe", 3.50, "Nfe_v3.10.xsd"},
      {"Nfe", 2.00, "Nfe_v2.00.xsd"},          // nothing fits: the exact name, reported missing later
      {"consStatServ", 3.10, "consStatServ_v3.10.xsd"},
      {"leiauteInutNFe", 4.00, "leiauteInutNFe_v4.00.xsd"},  // "4.00_MT" is no version
  };
  // Localizar returns a full path and only the file name is compared; with no version at or below
  // the one asked, it builds the exact name, as for Nfe 2.00 and consStatServ 3.10.
  for (const Caso& c : casos) EXPECT_EQ(Nome(lista.Localizar(pasta.str(), c.nome, c.versao)), c.esperado) << c.nome;
  EXPECT_EQ(lista.Arquivos().size(), 5u);
  // Compared without case, consStatServ sorts first; a case-sensitive sort would put Nfe_v3.10.xsd
  // ahead.
  EXPECT_EQ(lista.Arquivos().front(), "consStatServ_v4.00.xsd");  // sorted without regard to case
}

TEST(ListaSchemas, FolderIsListedOnceAndAgainWhenItChanges) {
  PastaTemporaria a, b;
  a.criar("Nfe_v3.10.xsd");
  b.criar("Nfe_v4.00.xsd");
  ListaSchemas lista;
  EXPECT_EQ(Nome(lista.Localizar(a.str(), "Nfe", 4.00)), "Nfe_v3.10.xsd");
  a.criar("Nfe_v4.00.xsd");
  // The 4.00 file added after listing is not seen while the same folder is asked for.
  EXPECT_EQ(Nome(lista.Localizar(a.str(), "Nfe", 4.00)), "Nfe_v3.10.xsd");  // the listing was kept
  lista.Localizar(b.str(), "Nfe", 4.00);
  EXPECT_EQ(lista.Pasta(), b.str());
  // Asking for another folder replaced the kept listing, so returning to a lists it again and
  // finds 4.00.
  EXPECT_EQ(Nome(lista.Localizar(a.str(), "Nfe", 4.00)), "Nfe_v4.00.xsd");
}

TEST(ListaSchemas, EmptyFolderRaises) {
  PastaTemporaria vazia;
  ListaSchemas lista;
  try {
    lista.Localizar(vazia.str(), "Nfe", 4.00);
    FAIL();
  } catch (const EDFeException& e) {
    // The message carries a CR LF before the folder path.
    EXPECT_EQ(std::string(e.what()), "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia.str());
  }
  // A folder that does not exist raises the same exception type.
  EXPECT_THROW(lista.Localizar(vazia.str() + "/nao-existe", "Nfe", 4.00), EDFeException);
}

TEST(ListaSchemas, Versions) {
  EXPECT_EQ(FormatarVersao(4), "4.00");
  EXPECT_EQ(FormatarVersao(3.1), "3.10");
  // Zero and negative versions format as empty text.
  EXPECT_EQ(FormatarVersao(0), "");
  EXPECT_EQ(FormatarVersao(-1), "");
  // A comma is read as the decimal separator; text that is not a number reads as 0.
  EXPECT_DOUBLE_EQ(LerVersao("4,00"), 4.0);
  EXPECT_DOUBLE_EQ(LerVersao("x"), 0.0);
  // The version is read between _v and .xsd; a name without one gives 0.
  EXPECT_DOUBLE_EQ(VersaoDoArquivo("e110111_v1.00.xsd"), 1.0);
  EXPECT_DOUBLE_EQ(VersaoDoArquivo("procEventoNFe_v99.99.xsd"), 99.99);
  EXPECT_DOUBLE_EQ(VersaoDoArquivo("semversao.xsd"), 0.0);
}

TEST(ValidadorSchema, SampleIsValidAndItsKeyIsRight) {
  const std::string amostra = teste::AmostraNFe(3);
  // msg starts non-empty to show that a success clears it.
  std::string msg = "lixo";
  EXPECT_TRUE(Validar(amostra, kNfeXsd, msg)) << msg;
  EXPECT_EQ(msg, "");
  EXPECT_TRUE(ValidarChave("35240311222333000181550010000045211123456708"));
}

TEST(ValidadorSchema, InvalidDocumentReturnsTheLibraryMessages) {
  std::string amostra = teste::AmostraNFe(1);
  // The lengths 13 and 17 are those of the tags found, so each value is swapped in place and the
  // document breaks in two places.
  amostra.replace(amostra.find("<cUF>35</cUF>"), 13, "<cUF>99</cUF>");
  amostra.replace(amostra.find("<CFOP>5102</CFOP>"), 17, "<CFOP>51</CFOP>");
  std::string msg;
  EXPECT_FALSE(Validar(amostra, kNfeXsd, msg));
  EXPECT_NE(msg.find("cUF"), std::string::npos) << msg;
  // Messages are joined by CR LF, one per fault.
  EXPECT_NE(msg.find("\r\n"), std::string::npos) << "one message per fault: " << msg;
  EXPECT_NE(msg.find("CFOP"), std::string::npos) << msg;
}

TEST(ValidadorSchema, Failures) {
  std::string msg;
  // Returns the exception text, or a fixed marker when Validar does not throw.
  auto mensagem = [&](const std::string& xml, const std::string& xsd) -> std::string {
    try {
      Validar(xml, xsd, msg);
    } catch (const EDFeException& e) {
      return e.what();
    }
    return "(nenhuma exceção)";
  };
  EXPECT_EQ(mensagem(teste::AmostraNFe(), ""), "Arquivo de Schema não especificado");
  EXPECT_EQ(mensagem(teste::AmostraNFe(), "/nao/existe_v4.00.xsd"), "Arquivo \r\n/nao/existe_v4.00.xsd\r\nNão encontrado");
  // rfind at position 0 checks only the prefix, leaving the rest of the library's text free.
  EXPECT_EQ(mensagem("<NFe><infNFe>", kNfeXsd).rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u);

  PastaTemporaria pasta;
  // An xs:element without a name makes the schema fail to compile.
  pasta.criar("ruim_v1.00.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element/></xs:schema>");
  EXPECT_EQ(mensagem("<a/>", pasta.str() + "/ruim_v1.00.xsd"), "Erro: Schema inválido");
}

TEST(ValidadorSchema, EachSchemaIsCompiledOnceAndNeverReadAgain) {
  PastaTemporaria pasta;
  pasta.criar("simples_v1.00.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"xs:int\"/></xs:schema>");
  const std::string xsd = pasta.str() + "/simples_v1.00.xsd";
  // The count is process-wide, so it is taken first and the later checks are relative to it.
  const std::size_t antes = SchemasCompilados();
  const auto primeiro = ObterSchema(xsd);
  // The path through /./ reaches the same entry, so entries follow the file, not the text of the
  // path.
  EXPECT_EQ(ObterSchema(pasta.str() + "/./simples_v1.00.xsd"), primeiro);  // same file, same entry
  EXPECT_EQ(SchemasCompilados(), antes + 1);

  // After the file is gone, the compiled schema still validates both documents and nothing is
  // compiled again.
  fs::remove(xsd);  // the compiled copy serves on
  std::string msg;
  EXPECT_TRUE(Validar("<a>12</a>", xsd, msg)) << msg;
  EXPECT_FALSE(Validar("<a>doze</a>", xsd, msg));
  EXPECT_NE(msg.find("doze"), std::string::npos) << msg;
  EXPECT_EQ(SchemasCompilados(), antes + 1);
}

TEST(ValidadorSchema, NFeIsFoundInsideItsProtocolWrapper) {
  struct Caso { std::string xml; bool temNFe; };
  // The same element name in another namespace is not found, and a wrapper holding only protNFe
  // yields none.
  const Caso casos[] = {
      {teste::AmostraNFe(), true},
      {teste::AmostraNFeProc(2), true},
      {"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><protNFe/></nfeProc>", false},
      {"<NFe xmlns=\"urn:outro\"/>", false},
  };
  for (const Caso& c : casos) {
    // parseUntrusted returns an owner; get() lends the raw document for the search.
    auto doc = xml::parseUntrusted(c.xml);
    xmlNode* nfe = LocalizarNFe(doc.get());
    ASSERT_EQ(nfe != nullptr, c.temNFe) << c.xml.substr(0, 60);
    if (!nfe) continue;
    std::string msg;
    // The found element alone validates against the NFe schema, whether or not it sat in a
    // wrapper.
    EXPECT_TRUE(ValidarElemento(nfe, kNfeXsd, msg)) << msg;
  }
}

} // namespace
} // namespace pravex::schema
