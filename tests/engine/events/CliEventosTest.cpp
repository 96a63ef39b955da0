// pravexnfe-cli cancelar, cce and inutilizar against the stand-in, run as support staff would: the
// name=value lines, the files under the base folder and the exit codes.
#include "AutorizacaoFixture.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/key/ChaveAcesso.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <sys/wait.h>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;

namespace {

// Exit code of the CLI, or -1 if it did not exit normally, together with its standard output and
// standard error.
struct Resultado {
  int codigo = -1;
  std::string saida, erros;
};

class CliEventos : public AutorizacaoFixture {
protected:
  void SetUp() override {
    AutorizacaoFixture::SetUp();
    std::filesystem::create_directory_symlink(PRAVEX_SCHEMAS_DIR, pasta / "Schemas");
    IniciarSimulador();
  }

  // Runs the CLI on the temporary base folder with the stand-in's table and the test certificate.
  Resultado Cli(const std::string& argumentos) {
    const std::string erros = (pasta / "stderr.txt").string();
    // The home folder and the certificate password go through the environment. Arguments are
    // pasted into a shell line unquoted, so callers quote values with spaces themselves, as the
    // tests do with single quotes. Standard error goes to a file.
    const std::string cmd = "PRAVEXNFE_HOME='" + pasta.string() + "' PRAVEXNFE_SENHA_PFX='" + test::PfxPassword() +
                            "' " + PRAVEX_BIN_DIR + "/pravexnfe-cli " + argumentos + " --uf SP --amb 2 --pfx " +
                            test::PkiFile("empresa.pfx") + " --ca-bundle " + test::PkiFile("ca.pem") +
                            " --servicos " + (pasta / "NFeServicos.ini").string() + " 2>" + erros;
    Resultado r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.saida.append(buf.data(), n);
    const int rc = pclose(p);
    // WEXITSTATUS only has meaning when the child exited normally; a child ended by a signal gives
    // -1.
    r.codigo = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.erros = teste::LerArquivo(erros);
    return r;
  }

  // The value of `nome=` in the output.
  static std::string Valor(const std::string& saida, const std::string& nome) {
    // Returns the text after name= up to the end of its line, or (ausente) when it is missing. A
    // present but empty value gives an empty string, which tests use for a save that did not
    // happen. On a last line with no newline, the huge length makes substr take the rest.
    const auto p = saida.find(nome + "=");
    if (p == std::string::npos) return "(ausente)";
    return saida.substr(p + nome.size() + 1, saida.find('\n', p) - p - nome.size() - 1);
  }

  // A note authorized through the engine and stored as the program stores it.
  std::string NotaAutorizada(int nNF, std::string& chave) {
    NovaNota(nNF);
    // Sends note nNF through the engine; the key is read from the generated note afterwards.
    EXPECT_TRUE(engine.Enviar(std::to_string(nNF), false, true));
    chave = engine.NotasFiscais()[0].NumID();
    const std::filesystem::path arquivo = pasta / (chave + "-nfe.xml");
    // Stores the note's XML under the key-based name, the file that cancelar reads later.
    std::ofstream(arquivo, std::ios::binary) << engine.NotasFiscais()[0].XMLOriginal();
    return arquivo.string();
  }

  static std::string Mes() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Uses local time, to match the month folder under which the tests expect event files.
    localtime_r(&t, &tm);
    // Six digits of year and month plus the terminator fit in eight bytes.
    char buf[8];
    std::strftime(buf, sizeof buf, "%Y%m", &tm);
    return buf;
  }
};

TEST_F(CliEventos, CancelsFromTheStoredNoteAndCorrectsByKey) {
  std::string chave;
  const std::string nota = NotaAutorizada(901, chave);

  const Resultado cce = Cli("cce --chave " + chave + " --seq 1 --correcao 'Peso bruto correto: 12,5 kg'");
  EXPECT_EQ(cce.codigo, 0) << cce.erros;
  EXPECT_EQ(Valor(cce.saida, "cStat"), "135");
  const auto pastaEventos = pasta / "Arquivos NFe" / "EVENTOS" / Mes();
  // Event files are named by event type, key and two-digit sequence, with 110110 for the
  // correction.
  EXPECT_EQ(Valor(cce.saida, "arquivo"), (pastaEventos / ("110110" + chave + "01-procEventoNFe.xml")).string());
  EXPECT_TRUE(std::filesystem::exists(pastaEventos / ("110110" + chave + "01-procEventoNFe.xml")));

  // Cancels from the stored file, so the key and protocol come from the note itself.
  const Resultado cancelar = Cli("cancelar " + nota + " --justificativa 'Erro de digitacao da NF-e.'");
  EXPECT_EQ(cancelar.codigo, 0) << cancelar.erros;
  EXPECT_EQ(Valor(cancelar.saida, "cStat"), "135");
  EXPECT_EQ(Valor(cancelar.saida, "xMotivo"), "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(Valor(cancelar.saida, "nProt").size(), 15u);
  EXPECT_TRUE(std::filesystem::exists(pastaEventos / ("110111" + chave + "01-procEventoNFe.xml")));

  // Again: the authority refuses it, the command says so and saves nothing.
  const std::string protocolo = engine.NotasFiscais()[0].NFe.procNFe.nProt;
  // The second cancellation passes the key and protocol directly on the command line.
  const Resultado outra = Cli("cancelar --chave " + chave + " --protocolo " + protocolo +
                              " --justificativa 'Erro de digitacao da NF-e.'");
  // A refusal by the authority exits with 1 and prints an empty arquivo value.
  EXPECT_EQ(outra.codigo, 1);
  EXPECT_EQ(Valor(outra.saida, "cStat"), "218");
  EXPECT_EQ(Valor(outra.saida, "arquivo"), "");
}

TEST_F(CliEventos, VoidsARangeAndReportsTheRepeatedOne) {
  const std::string comando =
      "inutilizar --modelo 55 --serie 1 --inicio 300 --fim 305 --justificativa 'Numeracao pulada por falha'";
  const Resultado primeira = Cli(comando);
  EXPECT_EQ(primeira.codigo, 0) << primeira.erros;
  EXPECT_EQ(Valor(primeira.saida, "cStat"), "102");
  const std::string arquivo = Valor(primeira.saida, "arquivo");
  EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  EXPECT_NE(arquivo.find("/Arquivos NFe/INUTILIZAÇÃO/" + Mes() + "/"), std::string::npos) << arquivo;

  // The same range again gives cStat 563 and exit 1, but the output points to the first receipt
  // and its protocol, and that file still holds 102.
  const Resultado segunda = Cli(comando);
  EXPECT_EQ(segunda.codigo, 1);
  EXPECT_EQ(Valor(segunda.saida, "cStat"), "563");
  EXPECT_EQ(Valor(segunda.saida, "nProt"), Valor(primeira.saida, "nProt"));
  EXPECT_EQ(Valor(segunda.saida, "arquivo"), arquivo);
  EXPECT_NE(teste::LerArquivo(arquivo).find("<cStat>102</cStat>"), std::string::npos) << "the granted receipt stays";
}

TEST_F(CliEventos, BadInputGetsItsMessageAndSendsNothing) {
  // A well-formed key; flipping its last digit below breaks the check digit.
  const std::string chave = GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 77, DateTime::nowLocal());
  std::string errada = chave;
  errada.back() = errada.back() == '0' ? '1' : '0';
  struct Caso {
    const char* nome;
    std::string argumentos, mensagem;
    int codigo = 1;  // 2 for a wrong command line
  };
  const Caso casos[] = {
      {"short justification", "cancelar --chave " + chave + " --protocolo 135000000000001 --justificativa Curta",
       "A justificativa deve conter mais de 15 caracteres!"},
      {"short correction", "cce --chave " + chave + " --seq 1 --correcao Curta",
       "A correção precisa ter pelo menos 15 caracteres."},
      {"sequence 21", "cce --chave " + chave + " --seq 21 --correcao 'Peso bruto correto: 12,5 kg'",
       "--seq: a sequência da carta de correção vai de 1 a 20", 2},
      {"check digit", "cce --chave " + errada + " --seq 1 --correcao 'Peso bruto correto: 12,5 kg'",
       "Chave \"" + errada + "\" inválida."},
      {"reversed range",
       "inutilizar --modelo 55 --serie 1 --inicio 20 --fim 10 --justificativa 'Numeracao pulada por falha'",
       "O \"Número Final\" informado é menor que o \"Número Inicial\"!\r     Favor verifique o intervalo correto e "
       "informe novamente"},
      {"voiding justification", "inutilizar --modelo 55 --serie 1 --inicio 1 --fim 2 --justificativa Curta",
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
  };
  // Each case writes only to standard error; standard output must stay empty.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Resultado r = Cli(c.argumentos);
    EXPECT_EQ(r.codigo, c.codigo);
    // A wrong command line is followed by the command's usage.
    if (c.codigo == 2) EXPECT_TRUE(r.erros.starts_with(c.mensagem + "\nuso: ")) << r.erros;
    else EXPECT_EQ(r.erros, c.mensagem + "\n");
    EXPECT_EQ(r.saida, "");
  }
  // No bad input may create the Docs folder or the event folders.
  EXPECT_FALSE(std::filesystem::exists(pasta / "Docs"));
  EXPECT_FALSE(std::filesystem::exists(pasta / "Arquivos NFe"));
}

} // namespace
