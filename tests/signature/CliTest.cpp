// The pravexnfe-cli certificate and signature commands, run as the operator or a script would.
#include "Fixtures.h"
#include "NFeExemplo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace pravex {
namespace {

// codigo is the exit code, or -1 if the process did not exit normally; saida holds stdout and
// stderr together.
struct Resultado {
  int codigo;
  std::string saida;
};

// Runs the CLI with the PFX password in PRAVEX_TESTE_SENHA; stdout and stderr together.
Resultado Cli(const std::string& argumentos) {
  // The password reaches the child only through the variable named by --senha-env; single quotes
  // keep the shell from expanding it.
  const std::string cmd = "PRAVEX_TESTE_SENHA='" + teste::SenhaPfx() + "' " + PRAVEX_BIN_DIR + "/pravexnfe-cli " +
                          argumentos + " 2>&1";
  Resultado r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.saida.append(buf.data(), n);
  const int rc = pclose(p);
  // WEXITSTATUS is read only after WIFEXITED, so a process killed by a signal yields -1.
  r.codigo = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

TEST(Cli, AssinaVerificaEApontaAlteracao) {
  teste::PastaTemporaria tmp;
  std::ofstream(tmp / "nfe.xml") << teste::NFeExemplo();
  const std::string pfx = " --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA ";

  EXPECT_EQ(Cli("sign" + pfx + tmp / "nfe.xml" + " -o " + tmp / "assinada.xml").codigo, 0);
  const Resultado valida = Cli("verify " + tmp / "assinada.xml");
  EXPECT_EQ(valida.codigo, 0);
  EXPECT_EQ(valida.saida, "Assinatura Válida\n");

  std::string alterada = teste::LerArquivo(tmp / "assinada.xml");
  // Replaces the first "<vNF>20" with "<vNF>21", seven characters each, so the signed content
  // changes and verify must fail with exit 1.
  alterada.replace(alterada.find("<vNF>20"), 7, "<vNF>21");
  std::ofstream(tmp / "alterada.xml") << alterada;
  const Resultado invalida = Cli("verify " + tmp / "alterada.xml");
  EXPECT_EQ(invalida.codigo, 1);
  EXPECT_EQ(invalida.saida, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado\n");

  const Resultado outraEmpresa = Cli("sign --pfx " + teste::Pki("outra-empresa.pfx") +
                                     " --senha-env PRAVEX_TESTE_SENHA " + tmp / "nfe.xml");
  EXPECT_EQ(outraEmpresa.codigo, 1);
  EXPECT_EQ(outraEmpresa.saida, "O CNPJ do Documento é diferente do CNPJ do Certificado Digital\n");

  // Without --senha-env the CLI has no password; only its message is checked.
  const Resultado semSenha = Cli("sign --pfx " + teste::Pki("empresa.pfx") + " " + tmp / "nfe.xml");
  EXPECT_EQ(semSenha.saida, "PFXDataToCertContextWinApi: Senha informada está errada\n");
}

TEST(Cli, ImportaListaEMostraPelaSerie) {
  teste::PastaTemporaria tmp;
  const std::string store = " --store " + tmp / "store";
  const Resultado importado = Cli("cert-import --pfx " + teste::Pki("empresa.pfx") + " --senha-env PRAVEX_TESTE_SENHA" + store);
  ASSERT_EQ(importado.codigo, 0) << importado.saida;
  // 12 is the length of "NumeroSerie=": for output "NumeroSerie=ABC\n...", find gives 15 and
  // substr(12, 3) yields "ABC".
  const std::string serie = importado.saida.substr(12, importado.saida.find('\n') - 12);  // "NumeroSerie=..."

  const Resultado lista = Cli("cert-list" + store);
  EXPECT_EQ(lista.saida, serie + "\t12345678000195\tEMPRESA DEMO LTDA\t2036-12-31\tAC PRAVEX TESTE\n");

  // The trailing space inside the quotes shows that a serial with a trailing blank still finds the
  // certificate, and info repeats the import's output.
  const Resultado info = Cli("cert-info --serie '" + serie + " '" + store);
  EXPECT_EQ(info.codigo, 0);
  EXPECT_EQ(info.saida, importado.saida);

  // An unknown serial exits with 1 and a message naming it.
  const Resultado desconhecido = Cli("cert-info --serie FFFF" + store);
  EXPECT_EQ(desconhecido.codigo, 1);
  EXPECT_EQ(desconhecido.saida, "Certificado Série: \"FFFF\", não encontrado!\n");
}

} // namespace
} // namespace pravex
