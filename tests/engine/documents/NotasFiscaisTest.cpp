/*
 * Exercises the engine's note collection over a temporary base folder. It covers new notes taking
 * the configured defaults, status flags from cStat, loading several notes from one file or string,
 * validation messages and the log hook, saving under standard names and folders, renaming on
 * regeneration, printing through a recording DANFE, and the contingency key. Each test gets a
 * fresh folder named by process id, which SetUp sets as the base folder along with the build's
 * schema folder and TearDown removes. Mensagem turns an EDFeException into its text so messages
 * can be compared.
 */
#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"

#include "support/AmostraNFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pravex {
namespace {

namespace fs = std::filesystem;
// Access key of the sample notes; tests compare NumID against it.
const std::string kChave = "35240311222333000181550010000045211123456708";

std::string Ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the exception text, or a fixed marker when f returns normally, so a missing throw fails
// the comparison. Only EDFeException is caught; any other exception propagates.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EDFeException& e) {
    return e.what();
  }
  return "(nenhuma exceção)";
}

class NotasFiscaisTest : public ::testing::Test {
protected:
  void SetUp() override {
    raiz = fs::temp_directory_path() / ("pravex-docs-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::create_directories(raiz);
    auto& conf = engine.Configuracoes();
    conf.setPastaBase(raiz.string());
    conf.Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);
  }
  void TearDown() override { fs::remove_all(raiz); }
  NFeEngine engine;
  // Bound to the engine's collection when the fixture is built; engine is declared first, so it
  // already exists when this reference is initialized.
  NotasFiscais& notas = engine.NotasFiscais();
  fs::path raiz;
};

// Records printed note ids and builds a PDF name without writing a file. It reports landscape, so
// a test can see tpImp taken from the attached DANFE.
class DanfeGravador : public DANFEInterface {
public:
  void ImprimirDANFE(NotaFiscal& n) override { impressas.push_back(n.NumID()); }
  void ImprimirDANFEPDF(NotaFiscal& n) override { pdf = n.NumID() + "-nfe.pdf"; }
  std::string ArquivoPDF() const override { return pdf; }
  TpImp TipoDANFE() const override { return tiPaisagem; }
  std::vector<std::string> impressas;
  std::string pdf;
};

TEST_F(NotasFiscaisTest, NewDocumentTakesTheConfiguredDefaults) {
  auto& conf = engine.Configuracoes();
  conf.Geral().ModeloDF = moNFCe;
  conf.Geral().VersaoDF = ve310;
  conf.Geral().FormaEmissao = teOffLine;
  conf.WebServices().Ambiente = taProducao;
  DanfeGravador danfe;
  engine.DANFE = &danfe;
  // Add fills a new note from the configuration: moNFCe gives model 65, ve310 gives version 3.10,
  // and tpImp comes from the attached DANFE.
  const NFe& n = notas.Add().NFe;
  EXPECT_EQ(n.ide.tpNF, tnSaida);
  EXPECT_EQ(n.ide.indPag, ipVista);
  EXPECT_EQ(n.ide.verProc, "NFeEngine");
  EXPECT_EQ(n.emit.enderEmit.xPais, "BRASIL");
  EXPECT_EQ(n.emit.enderEmit.cPais, 1058);
  EXPECT_EQ(n.dest.enderDest.cPais, 1058);
  EXPECT_EQ(n.emit.enderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(n.ide.mod, 65);
  EXPECT_DOUBLE_EQ(n.infNFe.versao, 3.10);
  EXPECT_EQ(n.ide.tpAmb, taProducao);
  EXPECT_EQ(n.ide.tpEmis, teOffLine);
  EXPECT_EQ(n.ide.tpImp, tiPaisagem);
  EXPECT_EQ(notas.Count(), 1);
  notas.Clear();
  EXPECT_EQ(notas.Count(), 0);
}

TEST_F(NotasFiscaisTest, StatusFlagsFollowTheProtocol) {
  struct Caso { int cStat; bool confirmada, cancelada; };
  NotaFiscal& nota = notas.Add();
  // Codes 100 and 150 count as confirmed and processed. Codes 101, 135, 151 and 155 count as
  // cancelled. Any other code, zero included, counts as neither.
  for (const Caso& c : {Caso{100, true, false}, Caso{150, true, false}, Caso{101, false, true}, Caso{135, false, true},
                        Caso{151, false, true}, Caso{155, false, true}, Caso{110, false, false}, Caso{0, false, false}}) {
    nota.NFe.procNFe.cStat = c.cStat;
    EXPECT_EQ(nota.Confirmada(), c.confirmada) << c.cStat;
    EXPECT_EQ(nota.Processada(), c.confirmada) << c.cStat;
    EXPECT_EQ(nota.Cancelada(), c.cancelada) << c.cStat;
  }
}

TEST_F(NotasFiscaisTest, LoadSplitsDocumentsOfOneFile) {
  // A byte-order mark, an XML declaration and CRLF between two nfeProc elements: the loader must
  // split them and give each note the declaration.
  const std::string dois = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + teste::AmostraNFeProc(1) +
                           "\r\n" + teste::AmostraNFeProc(2);
  const fs::path arquivo = raiz / "duas.xml";
  std::ofstream(arquivo, std::ios::binary) << dois;
  ASSERT_TRUE(notas.LoadFromFile(arquivo.string()));
  ASSERT_EQ(notas.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(notas[i].NomeArq, arquivo.string());
    EXPECT_EQ(notas[i].NumID(), kChave);
    EXPECT_EQ(notas[i].cStat(), 100);
    EXPECT_EQ(notas[i].XMLOriginal().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc", 0), 0u);
    EXPECT_EQ(notas[i].XMLAssinado(), notas[i].XMLOriginal());  // it carries a signature
  }
  EXPECT_EQ(notas[0].NFe.det.size(), 1u);
  EXPECT_EQ(notas[1].NFe.det.size(), 2u);
}

TEST_F(NotasFiscaisTest, BareAndWrappedDocumentsMixed) {
  // A bare NFe and a wrapped nfeProc in one string, with trailing blanks. Only the wrapped one has
  // a protocol, hence cStat 0 and 100.
  ASSERT_TRUE(notas.LoadFromString(teste::AmostraNFe(3) + teste::AmostraNFeProc(1) + "  "));
  ASSERT_EQ(notas.Count(), 2);
  EXPECT_EQ(notas[0].NFe.det.size(), 3u);
  EXPECT_EQ(notas[0].cStat(), 0);
  EXPECT_EQ(notas[1].cStat(), 100);
  // Text with no note is refused, or at least adds nothing to the two notes already loaded.
  EXPECT_FALSE(notas.LoadFromString("<outro/>") && notas.Count() != 2);
  notas.Clear();
  // A wrapper holding no NFe is refused.
  EXPECT_FALSE(notas.LoadFromString("<nfeProc></nfeProc>"));
}

TEST_F(NotasFiscaisTest, ValidationMessages) {
  ASSERT_TRUE(notas.LoadFromString(teste::AmostraNFeProc(1)));
  EXPECT_TRUE(notas.Validar());

  std::string ruim = teste::AmostraNFe(1);
  // Replaces the 17-character CFOP element with a two-digit one so that schema validation fails.
  ruim.replace(ruim.find("<CFOP>5102</CFOP>"), 17, "<CFOP>51</CFOP>");
  notas.Clear();
  NotaFiscal& nota = notas.Add();
  nota.LerXML(ruim);
  nota.Alertas = "alerta do escritor\r\n";
  // The short message is a fixed prefix and a number, followed by the writer's alerts; the full
  // message adds a blank line and the schema error text.
  const std::string curta = "Falha na validação dos dados da nota: 4521\r\nalerta do escritor\r\n";
  const std::string completa = Mensagem([&] { nota.Validar(); });
  EXPECT_EQ(completa.rfind(curta + "\r\n", 0), 0u) << completa;
  EXPECT_NE(completa.find("CFOP"), std::string::npos);
  // The note keeps both texts; ErroValidacao holds the short one.
  EXPECT_EQ(nota.ErroValidacao, curta);
  EXPECT_EQ(nota.ErroValidacaoCompleto, completa);

  // With ExibirErroSchema off, the thrown text is only the short message.
  engine.Configuracoes().Geral().ExibirErroSchema = false;
  EXPECT_EQ(Mensagem([&] { notas.Validar(); }), curta);

  std::vector<std::string> log;
  // A handler that sets tratado takes the error: Validar then returns false instead of throwing,
  // and the log gets the short message prefixed with ERRO.
  engine.OnGerarLog = [&](const std::string& m, bool& tratado) {
    log.push_back(m);
    tratado = true;
  };
  EXPECT_FALSE(notas.Validar());
  EXPECT_EQ(log, std::vector<std::string>{"ERRO: " + curta});

  engine.OnGerarLog = nullptr;
  // A wrapper holding only a protocol leaves no NFe to validate.
  nota.setXMLOriginal("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><protNFe/></nfeProc>");
  EXPECT_EQ(Mensagem([&] { nota.Validar(); }), "NFe não encontrada no XML");
}

TEST_F(NotasFiscaisTest, SavesUnderTheStandardNameAndFolder) {
  auto& arq = engine.Configuracoes().Arquivos();
  arq.PathNFe = (raiz / "Arquivos NFe").string();
  // SepararPorMes and EmissaoPathNFe put the file in a year-month folder, which is 202403 for the
  // sample note.
  arq.setSepararPorMes(true);
  arq.EmissaoPathNFe = true;
  ASSERT_TRUE(notas.LoadFromString(teste::AmostraNFeProc(1)));
  ASSERT_TRUE(notas.GravarXML());
  const fs::path esperado = raiz / "Arquivos NFe" / "202403" / (kChave + "-nfe.xml");
  EXPECT_EQ(notas[0].NomeArq, esperado.string());
  const std::string gravado = Ler(esperado);
  EXPECT_EQ(gravado, notas[0].XMLOriginal());

  // A name with a folder is used as given; a bare name goes to the given folder.
  ASSERT_TRUE(notas[0].GravarXML((raiz / "outro" / "x.xml").string()));
  EXPECT_TRUE(fs::exists(raiz / "outro" / "x.xml"));
  ASSERT_TRUE(notas[0].GravarXML("y.xml", (raiz / "pasta").string()));
  EXPECT_TRUE(fs::exists(raiz / "pasta" / "y.xml"));

  // The stream starts with longer old text and only the prefix is compared, so the test holds
  // whether GravarStream truncates or overwrites in place.
  std::stringstream fluxo("lixo antigo que é mais comprido do que nada");
  notas[0].GravarStream(fluxo);
  EXPECT_EQ(fluxo.str().substr(0, notas[0].XMLOriginal().size()), notas[0].XMLOriginal());
}

TEST_F(NotasFiscaisTest, OnlyAWholeKeyNamesAFile) {
  NotaFiscal& nota = notas.Add();
  nota.setXMLOriginal("<NFe/>");
  // An empty id, one that is too short, one that leaves the folder and one that is too long are
  // each refused before any file is written.
  for (const char* id : {"", "NFe123", "NFe../../../../etc/passwd", "NFe3524031122233300018155001000004521112345670899"}) {
    nota.NFe.infNFe.Id = id;
    EXPECT_EQ(Mensagem([&] { nota.GravarXML(); }), "ID Inválido. Impossível Salvar XML") << id;
  }
}

TEST_F(NotasFiscaisTest, SavingRoutine) {
  const fs::path destino = raiz / "a" / "b.xml";
  // An ISO-8859-1 declaration is rewritten as UTF-8 and the <-> markers are removed; a UTF-8
  // declaration in single quotes is kept as it is.
  ASSERT_TRUE(engine.Gravar(destino.string(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><x>1<-><->2</x>"));
  EXPECT_EQ(Ler(destino), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x>12</x>");
  ASSERT_TRUE(engine.Gravar(destino.string(), "<?xml version='1.0' encoding='utf-8'?><x/>"));
  EXPECT_EQ(Ler(destino), "<?xml version='1.0' encoding='utf-8'?><x/>");
  // A bare name goes to the Docs folder under the base folder.
  ASSERT_TRUE(engine.Gravar("solto.xml", "<x/>"));
  EXPECT_TRUE(fs::exists(raiz / "Docs" / "solto.xml"));
  // A path ending in a separator has no file name.
  EXPECT_EQ(Mensagem([&] { engine.Gravar((raiz / "pasta/").string(), "<x/>"); }), "Nome de arquivo não informado");
  // A regular file where a folder is needed makes the write fail with the save error.
  std::ofstream(raiz / "arquivo") << "";
  EXPECT_EQ(Mensagem([&] { engine.Gravar((raiz / "arquivo" / "z.xml").string(), "<x/>"); }).rfind("Erro ao salvar.\r\n", 0), 0u);
}

TEST_F(NotasFiscaisTest, RegeneratingAfterANewNumberRenamesTheDocument) {
  ASSERT_TRUE(notas.LoadFromString(teste::AmostraNFe(2)));
  NotaFiscal& nota = notas[0];
  // The current name follows the key-based pattern, so regenerating with a new key renames it.
  nota.NomeArq = (raiz / (kChave + "-nfe.xml")).string();
  nota.GerarXML();
  EXPECT_EQ(nota.NumID(), kChave);
  // A new number changes the key; the number sits at positions 25 to 33 of NumID, padded to nine
  // digits.
  nota.NFe.ide.nNF = 4522;
  nota.GerarXML();
  EXPECT_NE(nota.NumID(), kChave);
  EXPECT_EQ(nota.NumID().substr(25, 9), "000004522");
  EXPECT_EQ(nota.NomeArq, (raiz / (nota.NumID() + "-nfe.xml")).string());
  EXPECT_TRUE(nota.XMLOriginal().find("Id=\"NFe" + nota.NumID() + "\"") != std::string::npos);
}

TEST_F(NotasFiscaisTest, PrintingNeedsTheReport) {
  // Imprimir refuses while no DANFE component is attached.
  notas.Add().NFe.infNFe.Id = "NFe" + kChave;
  EXPECT_EQ(Mensagem([&] { notas.Imprimir(); }), "Componente DANFe não associado.");
  DanfeGravador danfe;
  engine.DANFE = &danfe;
  notas.Imprimir();
  notas.ImprimirPDF();
  EXPECT_EQ(danfe.impressas, std::vector<std::string>{kChave});
  EXPECT_EQ(danfe.ArquivoPDF(), kChave + "-nfe.pdf");
}

TEST_F(NotasFiscaisTest, ContingencyKeyOfADocument) {
  ASSERT_TRUE(notas.LoadFromString(teste::AmostraNFe(2)));
  const std::string bloco = engine.GerarChaveContingencia(notas[0].NFe);
  EXPECT_EQ(bloco.substr(0, 35), "35" "0" "11444777000161" "00000000002000" "1" "2" "15");
  // a recipient abroad counts as the note writes it, state "EX", whatever the ERP keeps
  notas[0].NFe.dest.enderDest.cPais = 1600;
  const std::string exterior = engine.GerarChaveContingencia(notas[0].NFe);
  // With cPais 1600 the block starts with 99, and characters 3 to 16 are all zeros.
  EXPECT_EQ(exterior.substr(0, 2), "99");
  EXPECT_EQ(exterior.substr(3, 14), std::string(14, '0'));
}

} // namespace
} // namespace pravex
