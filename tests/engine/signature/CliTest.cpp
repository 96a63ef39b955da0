// The pravexnfe-cli certificate and signature commands, run as the operator or a script would:
// results as name=value lines on standard output, messages on the error output.
#include "support/SignatureFixtures.h"
#include "support/AmostraNFe.h"
#include "support/NFeExemplo.h"
#include "support/SoftHsmToken.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <sys/wait.h>

namespace pravex {
namespace {

// Exit code of one CLI run, with everything it wrote to standard output and to the error output.
// The tests compare each part whole or search it.
struct Resultado {
  int codigo;
  std::string saida, erro;
};

// Runs the CLI with the PFX password in PRAVEX_TESTE_SENHA.
Resultado Cli(const std::string& argumentos) {
  // The error output goes to a file in a temporary folder, so popen's pipe carries only standard
  // output. The folder lives until Cli returns, which is after LerArquivo has read the file.
  teste::PastaTemporaria tmp;
  // The password is set only in the child's environment. A command finds it only if it names the
  // variable with --senha-env PRAVEX_TESTE_SENHA. The arguments are pasted into a shell line, so
  // callers quote any argument holding shell characters, as the token URI and cert-info's serial
  // are quoted below.
  const std::string cmd = "PRAVEX_TESTE_SENHA='" + teste::SenhaPfx() + "' " + PRAVEX_BIN_DIR + "/pravexnfe-cli " +
                          argumentos + " 2>" + tmp / "erro";
  Resultado r{-1, {}, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.saida.append(buf.data(), n);
  const int rc = pclose(p);
  // pclose returns a wait status. WEXITSTATUS takes the exit code from it, and a child ended by a
  // signal becomes -1, which matches none of the expected codes 0, 1 or 2.
  r.codigo = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  // Read only after pclose, so the child has finished writing the error file.
  r.erro = teste::LerArquivo(tmp / "erro");
  return r;
}

// One flow: sign, check, tamper, check again, then two signing failures that must leave standard
// output empty.
TEST(Cli, AssinaVerificaEApontaAlteracao) {
  teste::PastaTemporaria tmp;
  std::ofstream(tmp / "nfe.xml") << teste::NFeExemplo();
  const std::string pfx = " --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA ";

  // With one input and -o naming a file, the signed note goes to that file and is reported as one
  // arquivo= line.
  const Resultado assinada = Cli("assinar" + pfx + tmp / "nfe.xml" + " -o " + tmp / "assinada.xml");
  EXPECT_EQ(assinada.codigo, 0);
  EXPECT_EQ(assinada.saida, "arquivo=" + tmp / "assinada.xml" + "\n");
  const Resultado valida = Cli("verificar " + tmp / "assinada.xml");
  EXPECT_EQ(valida.codigo, 0);
  EXPECT_EQ(valida.saida, "assinatura=válida\n");

  std::string alterada = teste::LerArquivo(tmp / "assinada.xml");
  // Replaces the 7 characters "<vNF>20" with "<vNF>21". A total that began with 20 now begins with
  // 21, inside infNFe, so the digest over infNFe no longer matches.
  alterada.replace(alterada.find("<vNF>20"), 7, "<vNF>21");
  std::ofstream(tmp / "alterada.xml") << alterada;
  const Resultado invalida = Cli("verificar " + tmp / "alterada.xml");
  // A good signature exits 0 and a bad one exits 1. The reason for a bad one comes on standard
  // output as motivo=, not on the error output.
  EXPECT_EQ(invalida.codigo, 1);
  EXPECT_EQ(invalida.saida,
            "assinatura=inválida\nmotivo=DigestValue não confere. Conteúdo de \"infNFe\" foi alterado\n");

  // The other company's certificate has a CNPJ that differs from the note's emitter, so signing
  // stops before anything is written. That is why no -o is given.
  const Resultado outraEmpresa = Cli("assinar --pfx " + teste::Pki("outra-empresa.pfx") +
                                     " --senha-env PRAVEX_TESTE_SENHA " + tmp / "nfe.xml");
  EXPECT_EQ(outraEmpresa.codigo, 1);
  EXPECT_EQ(outraEmpresa.saida, "");
  EXPECT_EQ(outraEmpresa.erro, "O CNPJ do Documento é diferente do CNPJ do Certificado Digital\n");

  // Without --senha-env the PFX is opened with no password. The engine's wrong-password message
  // reaches the error output unchanged.
  const Resultado semSenha = Cli("assinar --pfx " + teste::Pki("empresa.pfx") + " " + tmp / "nfe.xml");
  EXPECT_EQ(semSenha.codigo, 1);
  EXPECT_EQ(semSenha.erro, "PFXDataToCertContextWinApi: Senha informada está errada\n");
}

TEST(Cli, AssinaEVerificaVariosArquivosNumaChamada) {
  teste::PastaTemporaria tmp;
  std::filesystem::create_directories(tmp / "assinadas");
  std::string entradas;
  for (const char* nome : {"a.xml", "b.xml", "c.xml"}) {
    std::ofstream(tmp / nome) << teste::NFeExemplo();
    entradas += " " + tmp / nome;
  }
  const std::string pfx = " --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA ";
  // Three inputs with no -o folder are a usage error (exit 2), not a failure (exit 1).
  EXPECT_EQ(Cli("assinar" + pfx + entradas).codigo, 2) << "several inputs need a folder";

  // With -o naming a folder, each output keeps its input's file name, and the arquivo= lines come
  // in input order.
  const Resultado assinadas = Cli("assinar" + pfx + entradas + " -o " + tmp / "assinadas");
  ASSERT_EQ(assinadas.codigo, 0) << assinadas.erro;
  EXPECT_EQ(assinadas.saida, "arquivo=" + tmp / "assinadas/a.xml" + "\narquivo=" + tmp / "assinadas/b.xml" +
                                 "\narquivo=" + tmp / "assinadas/c.xml" + "\n");

  // Only b.xml is altered, so a.xml and c.xml must still check as valid in the same call.
  std::string alterada = teste::LerArquivo(tmp / "assinadas/b.xml");
  alterada.replace(alterada.find("<vNF>20"), 7, "<vNF>21");
  std::ofstream(tmp / "assinadas/b.xml") << alterada;
  // nenhum.xml does not exist. It is reported in place as an invalid signature with a read-error
  // reason, the batch goes on, and any bad file makes the whole call exit 1.
  const Resultado verificadas = Cli("verificar " + tmp / "assinadas/a.xml" + " " + tmp / "assinadas/b.xml" + " " +
                                    tmp / "assinadas/c.xml" + " " + tmp / "nenhum.xml");
  EXPECT_EQ(verificadas.codigo, 1);
  EXPECT_EQ(verificadas.saida,
            "arquivo=" + tmp / "assinadas/a.xml" + "\nassinatura=válida\narquivo=" + tmp / "assinadas/b.xml" +
                "\nassinatura=inválida\nmotivo=DigestValue não confere. Conteúdo de \"infNFe\" foi alterado\n"
                "arquivo=" +
                tmp / "assinadas/c.xml" + "\nassinatura=válida\narquivo=" + tmp / "nenhum.xml" +
                "\nassinatura=inválida\nmotivo=não foi possível ler " + tmp / "nenhum.xml" + "\n");

  // Checked side by side, reported in the order given.
  std::ofstream(tmp / "valida.xml") << teste::AmostraNFe(3);
  std::string arquivos;
  std::vector<std::string> esperados;
  for (int i = 0; i < 6; ++i) {
    // i = 2 and i = 5 pick a.xml, so the six inputs expect valid, valid, invalid, valid, valid,
    // invalid, in that order.
    const std::string arquivo = tmp / (i % 3 == 2 ? "a.xml" : "valida.xml");
    arquivos += " " + arquivo;
    esperados.push_back("arquivo=" + arquivo + "\nresultado=" + (i % 3 == 2 ? "inválido" : "válido"));
  }
  // PRAVEX_SCHEMAS_DIR is a string literal, so it joins "validar --schemas " at compile time.
  const Resultado validadas = Cli("validar --schemas " PRAVEX_SCHEMAS_DIR + arquivos);
  EXPECT_EQ(validadas.codigo, 1);
  // Each expected block is searched from the end of the previous match. This checks the order
  // without requiring the blocks to be adjacent. Because the same file name repeats, a later block
  // cannot match an earlier occurrence.
  std::size_t desde = 0;
  for (const std::string& esperado : esperados) {
    const std::size_t achado = validadas.saida.find(esperado, desde);
    ASSERT_NE(achado, std::string::npos) << esperado << "\n" << validadas.saida;
    desde = achado + esperado.size();
  }
}

TEST(Cli, ImportaListaEMostraPelaSerie) {
  teste::PastaTemporaria tmp;
  const std::string store = " --store " + tmp / "store";
  const Resultado importado =
      Cli("cert-importar --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA" + store);
  ASSERT_EQ(importado.codigo, 0) << importado.erro;
  // The first line is "NumeroSerie=<serial>", and 12 is the length of "NumeroSerie=". So
  // "NumeroSerie=ABC\n…" gives find = 15, and substr(12, 3) yields "ABC".
  const std::string serie = importado.saida.substr(12, importado.saida.find('\n') - 12);  // "NumeroSerie=..."

  // The store is new in the temporary folder, so the listing holds exactly the one imported
  // certificate.
  const Resultado lista = Cli("cert-listar" + store);
  EXPECT_EQ(lista.saida, "NumeroSerie=" + serie +
                             "\nCNPJ=12345678000195\nRazaoSocial=EMPRESA DEMO LTDA\nDataVenc=2036-12-31\n"
                             "Certificadora=AC PRAVEX TESTE\n");

  // The serial is quoted with a trailing space inside the quotes, so the lookup must ignore
  // surrounding blanks. The output must equal the block cert-importar printed.
  const Resultado info = Cli("cert-info --serie '" + serie + " '" + store);
  EXPECT_EQ(info.codigo, 0);
  EXPECT_EQ(info.saida, importado.saida);

  // An unknown serial is a runtime failure: exit 1, with the serial quoted in the message.
  const Resultado desconhecido = Cli("cert-info --serie FFFF" + store);
  EXPECT_EQ(desconhecido.codigo, 1);
  EXPECT_EQ(desconhecido.erro, "Certificado Série: \"FFFF\", não encontrado!\n");
}

// Scripts written against the English names keep working: each runs the same command.
TEST(Cli, NomesEmInglesContinuamValendo) {
  teste::PastaTemporaria tmp;
  std::ofstream(tmp / "nfe.xml") << teste::NFeExemplo();
  const std::string pfx = " --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA ";
  // A signed file and a filled store, so every command in the table has valid input.
  ASSERT_EQ(Cli("assinar" + pfx + tmp / "nfe.xml" + " -o " + tmp / "assinada.xml").codigo, 0);
  ASSERT_EQ(Cli("cert-importar" + pfx + "--store " + tmp / "store").codigo, 0);
  struct Caso {
    std::string portugues, ingles, argumentos;
  };
  // Each row runs the same arguments under both names. cert-importar imports again into the store
  // already filled above, so both names meet the same repeated import.
  const Caso casos[] = {
      {"assinar", "sign", pfx + tmp / "nfe.xml"},
      {"verificar", "verify", tmp / "assinada.xml"},
      {"ler", "read", tmp / "assinada.xml"},
      {"reescrever", "rewrite", tmp / "assinada.xml"},
      {"validar", "validate", "--schemas " PRAVEX_SCHEMAS_DIR " " + tmp / "nfe.xml"},
      {"cert-listar", "cert-list", "--store " + tmp / "store"},
      {"cert-importar", "cert-import", pfx + "--store " + tmp / "store"},
  };
  // Both names must give the same code, output and error. The EXPECT_NE keeps a pair that both
  // print nothing from passing trivially.
  for (const Caso& c : casos) {
    const Resultado portugues = Cli(c.portugues + " " + c.argumentos);
    const Resultado ingles = Cli(c.ingles + " " + c.argumentos);
    EXPECT_NE(portugues.saida + portugues.erro, "") << c.portugues;
    EXPECT_EQ(ingles.codigo, portugues.codigo) << c.ingles;
    EXPECT_EQ(ingles.saida, portugues.saida) << c.ingles;
    EXPECT_EQ(ingles.erro, portugues.erro) << c.ingles;
  }
}

// A wrong command line exits 2 with the usage on the error output and nothing on the standard one;
// a failure of a right one exits 1; help is asked for and exits 0.
// The token's certificate listed for a script, and a note signed on the token by its URI and checked.
TEST(Cli, ListaEAssinaComOToken) {
  using teste::SoftHsmToken;
  // Sets up the shared token before its module, PIN, serial or URI are read.
  SoftHsmToken::Compartilhado();
  // popen's child inherits this process's environment, so --pin-env PRAVEX_TESTE_PIN can name the
  // variable.
  setenv("PRAVEX_TESTE_PIN", SoftHsmToken::Pin().c_str(), 1);
  const Resultado lista = Cli("cert-listar --modulo " + SoftHsmToken::Modulo());
  EXPECT_EQ(lista.codigo, 0) << lista.erro;
  // Searched rather than compared whole: the listing may hold other certificates, and only the
  // "pkcs11:" start of the URI is fixed here.
  EXPECT_NE(lista.saida.find("serie=" + SoftHsmToken::Serie() +
                             "\ncnpj=12345678000195\ntipo=A3\nvalidade=2036-12-31\ntoken=Empresa A3\nuri=pkcs11:"),
            std::string::npos)
      << lista.saida;

  teste::PastaTemporaria tmp;
  std::ofstream(tmp / "nfe.xml") << teste::NFeExemplo();
  // The URI is quoted because a PKCS#11 URI holds ';' separators, which the shell would otherwise
  // treat as command ends.
  const Resultado assinada = Cli("assinar --token '" + SoftHsmToken::Uri() + "' --modulo " + SoftHsmToken::Modulo() +
                                 " --pin-env PRAVEX_TESTE_PIN " + tmp / "nfe.xml" + " -o " + tmp / "assinada.xml");
  EXPECT_EQ(assinada.codigo, 0) << assinada.erro;
  const Resultado valida = Cli("verificar " + tmp / "assinada.xml");
  EXPECT_EQ(valida.saida, "assinatura=válida\n");
}

TEST(Cli, ErroDeUsoSaiComDois) {
  struct Caso {
    std::string argumentos;
    int codigo;
    std::string erro;  // a piece of the error output
  };
  // The web-service options shared by the commands below, so each case fails only on the one thing
  // it lacks.
  const std::string web = " --uf SP --amb 2 --pfx " + teste::Pki("empresa.pfx");
  // Every row except the last is a usage error (exit 2). The last is a valid command line that
  // fails at runtime (exit 1). Standard output stays empty in all of them.
  const Caso casos[] = {
      {"", 2, "uso: pravexnfe-cli COMANDO"},
      {"comando-que-nao-existe", 2, "comando desconhecido: comando-que-nao-existe"},
      {"ler", 2, "uso: pravexnfe-cli ler ARQUIVO"},
      {"read a.xml b.xml", 2, "argumento a mais: b.xml"},
      {"verificar --opcao a.xml", 2, "opção desconhecida: --opcao"},
      {"assinar a.xml", 2, "informe --pfx ARQUIVO"},
      {"assinar --token pkcs11:token=X --pin-env PIN a.xml", 2, "--token: informe também --modulo"},
      {"status --uf SP --amb 2 --token pkcs11:token=X --modulo /m.so", 2, "--token: informe --pin-env VAR"},
      {"assinar --pfx " + teste::Pki("empresa.pfx") + " --token pkcs11:token=X --modulo /m.so --pin-env HOME a.xml", 2,
       "informe --pfx ARQUIVO, --serie NUMERO ou --token URI"},
      {"validar --schemas", 2, "falta o valor de --schemas"},
      {"status --uf SP --amb 3 --pfx " + teste::Pki("empresa.pfx"), 2, "--amb: 1 (produção) ou 2 (homologação)"},
      {"consultar" + web, 2, "uso: pravexnfe-cli consultar"},
      {"enviar --out /tmp" + web + " a.xml", 2, "--lote: informe o número do lote"},
      {"cadastro" + web, 2, "informe --cnpj, --cpf ou --ie"},
      {"ler /nao/existe.xml", 1, "/nao/existe.xml"},
  };
  // Each case's error text need only contain the expected piece, while standard output must be
  // exactly empty.
  for (const Caso& c : casos) {
    const Resultado r = Cli(c.argumentos);
    EXPECT_EQ(r.codigo, c.codigo) << c.argumentos;
    EXPECT_EQ(r.saida, "") << c.argumentos;
    EXPECT_NE(r.erro.find(c.erro), std::string::npos) << c.argumentos << "\n" << r.erro;
  }

  // Help goes to standard output and exits 0, unlike the usage text printed for an error.
  const Resultado ajuda = Cli("ajuda");
  EXPECT_EQ(ajuda.codigo, 0);
  // The pieces keep their leading spaces, so the help text's indentation is checked too.
  for (const char* trecho : {"  enviar --lote N", "      também: send", "  2  erro de uso"})
    EXPECT_NE(ajuda.saida.find(trecho), std::string::npos) << trecho;
  // --help is the same request as ajuda and prints identical text.
  EXPECT_EQ(Cli("--help").saida, ajuda.saida);
}

} // namespace
} // namespace pravex
