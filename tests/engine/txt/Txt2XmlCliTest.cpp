// pravexnfe-cli txt2xml as support staff run it: one XML per note named by its key, name=value
// results, the records it did not understand, and a non-zero exit on any error.
#include "support/NotasTXT.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A temporary directory made by mkdtemp from the XXXXXX template and removed with all its contents
// when the test ends; each run's output files and stderr capture live there.
struct Pasta {
  fs::path caminho;
  Pasta() {
    std::string modelo = (fs::temp_directory_path() / "pravex-txt-XXXXXX").string();
    // mkdtemp fills in the X's inside the buffer itself, which is why the template is a mutable
    // string.
    caminho = mkdtemp(modelo.data());
  }
  ~Pasta() { fs::remove_all(caminho); }
};

struct Resultado {
  int codigo;
  std::string saida, erro;
};

Resultado cli(const Pasta& p, const std::string& argumentos) {
  const std::string cmd =
      std::string(PRAVEX_BIN_DIR) + "/pravexnfe-cli " + argumentos + " 2>" + (p.caminho / "erro.txt").string();
  Resultado r{-1, {}, {}};
  FILE* f = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = fread(buf.data(), 1, buf.size(), f)) r.saida.append(buf.data(), n);
  const int rc = pclose(f);
  r.codigo = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream e(p.caminho / "erro.txt");
  r.erro.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return r;
}

// The temporary stream writes in binary and closes at the end of the statement, so the file is
// complete, with CRLF endings kept, before its path is returned.
std::string escrever(const Pasta& p, const std::string& nome, const std::string& texto) {
  std::ofstream(p.caminho / nome, std::ios::binary) << texto;
  return (p.caminho / nome).string();
}

// Counts .xml files; a folder that does not exist counts as 0, as when the CLI writes nothing.
std::size_t xmlsEm(const fs::path& pasta) {
  std::size_t n = 0;
  if (fs::exists(pasta))
    for (const auto& e : fs::directory_iterator(pasta)) n += e.path().extension() == ".xml";
  return n;
}

} // namespace

// Two notes give two XML files, each named by its access key plus -nfe.xml. The CLI prints an
// arquivo=<path> line per file and notas=<count>, and the XML it writes carries no signature.
TEST(Txt2XmlCli, UmXmlPorNotaNomeadoPelaChave) {
  Pasta p;
  std::vector<std::string> l = {"NOTAFISCAL|2|"};
  for (const char* versao : {"4.00", "3.10"}) {
    std::vector<std::string> nota = pravex::teste::notaTXT(versao, false);
    if (versao[0] == '3') // another number, hence another key
      for (std::string& linha : nota)
        if (linha.rfind("B|", 0) == 0) linha.replace(linha.find("|1|100|"), 7, "|1|101|");
    l.insert(l.end(), nota.begin(), nota.end());
  }
  const std::string txt = escrever(p, "notas.txt", pravex::teste::juntar(l));
  const fs::path saida = p.caminho / "xml";

  const Resultado r = cli(p, "txt2xml " + txt + " -o " + saida.string());
  EXPECT_EQ(r.codigo, 0) << r.erro;
  EXPECT_EQ(xmlsEm(saida), 2u);
  EXPECT_NE(r.saida.find("arquivo=" + (saida / "35250111222333000181550010000001001123456788-nfe.xml").string() + "\n"),
            std::string::npos)
      << r.saida;
  EXPECT_NE(r.saida.find("notas=2\n"), std::string::npos);
  std::ifstream x(saida / "35250111222333000181550010000001001123456788-nfe.xml");
  const std::string xml((std::istreambuf_iterator<char>(x)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<vProd>2469.12</vProd>"), std::string::npos);
  EXPECT_EQ(xml.find("<Signature"), std::string::npos);
}

// A file as systems write it since the 2020 technical note: indIntermed in B, an "A" record whose
// key is left to the converter.
TEST(Txt2XmlCli, ArquivoComIndIntermedESemChaveViraXmlNomeadoPelaChaveComposta) {
  // The header ends in CRLF, and the A record names no key, so the file name comes from the key
  // the converter composes.
  Pasta p;
  std::vector<std::string> l = pravex::teste::notaTXT("4.00", false);
  l.front() = "A|4.00|NFe|";
  for (std::string& linha : l)
    if (linha.rfind("B|", 0) == 0) linha.replace(linha.find("|1|0|PravexNFe"), 14, "|1|0|0|PravexNFe");
  const std::string txt = escrever(p, "intermed.txt", "NOTAFISCAL|1|\r\n" + pravex::teste::juntar(l));
  const fs::path saida = p.caminho / "xml";

  const Resultado r = cli(p, "txt2xml " + txt + " -o " + saida.string());
  EXPECT_EQ(r.codigo, 0) << r.erro;
  const fs::path xml = saida / "35250111222333000181550010000001001123456788-nfe.xml";
  EXPECT_NE(r.saida.find("arquivo=" + xml.string() + "\n"), std::string::npos) << r.saida;
  std::ifstream x(xml);
  const std::string texto((std::istreambuf_iterator<char>(x)), std::istreambuf_iterator<char>());
  // indIntermed must be written between indPres and procEmi.
  EXPECT_NE(texto.find("<indPres>1</indPres><indIntermed>0</indIntermed><procEmi>0</procEmi>"
                       "<verProc>PravexNFe 1.0</verProc>"),
            std::string::npos)
      << texto;
}

// Each failure exits with 1, or with 2 for the usage error when no file is given. Each must print
// exactly the expected stdout and stderr, and no XML may be written by any of them.
TEST(Txt2XmlCli, FalhasSaemComCodigoENadaGravam) {
  Pasta p;
  std::vector<std::string> desconhecido = pravex::teste::notaTXT("4.00", false);
  desconhecido.insert(desconhecido.begin() + 2, "ZZ1|x|");
  std::string quebrado = pravex::teste::juntar(pravex::teste::notaTXT("4.00", false));
  // Puts "abc" where vProd's 2469.12 stands.
  quebrado.replace(quebrado.find("|2469.12|SEM GTIN"), 8, "|abc|");
  struct Caso {
    const char* nome;
    std::string argumentos;
    int codigo;
    const char* saida;
    const char* erro;
  } casos[] = {
      {"registro desconhecido",
       "txt2xml " + escrever(p, "a.txt", "NOTAFISCAL|1\n" + pravex::teste::juntar(desconhecido)), 1,
       "registro_ignorado=4:ZZ1\n", "Registro não entendido na linha 4: ZZ1"},
      {"campo inválido", "txt2xml " + escrever(p, "b.txt", "NOTAFISCAL|1\n" + quebrado), 1, "",
       "Erro ao ler o campo vProd. Conteúdo inválido = abc (registro I, linha 11)"},
      {"não é TXT de nota", "txt2xml " + escrever(p, "c.txt", "<NFe/>"), 1, "", "Arquivo TXT não reconhecido"},
      {"arquivo ausente", "txt2xml " + (p.caminho / "nada.txt").string(), 1, "", "Arquivo não encontrado"},
      {"sem arquivo", "txt2xml", 2, "", "uso: pravexnfe-cli txt2xml"},
  };
  for (const Caso& c : casos) {
    // Every case writes to the same -o folder, so the final count covers all of them.
    const Resultado r = cli(p, c.argumentos + " -o " + (p.caminho / "xml").string());
    EXPECT_EQ(r.codigo, c.codigo) << c.nome << ": " << r.erro;
    EXPECT_EQ(r.saida, c.saida) << c.nome;
    EXPECT_NE(r.erro.find(c.erro), std::string::npos) << c.nome << ": " << r.erro;
  }
  EXPECT_EQ(xmlsEm(p.caminho / "xml"), 0u);
}
