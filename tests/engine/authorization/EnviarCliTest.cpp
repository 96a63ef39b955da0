// pravexnfe-cli enviar against the stand-in, as a script runs it: the authority's answer about each
// note as name=value lines, a refusal included, and the exit code that tells them apart.
#include "AutorizacaoFixture.h"

#include "engine/xml/TextoXml.h"
#include "support/ScopedTimeZone.h"
#include "support/SoftHsmToken.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace pravex;
using pravex::teste::LerArquivo;

namespace {

class EnviarCli : public teste::AutorizacaoFixture {
protected:
  struct Run {
    int exitCode = -1;
    std::string out, err;
    // The value of the first `name=` line, or "(ausente)".
    std::string Value(const std::string& name) const {
      const std::string text = "\n" + out;
      const auto p = text.find("\n" + name + "=");
      if (p == std::string::npos) return "(ausente)";
      const auto start = p + name.size() + 2;
      return text.substr(start, text.find('\n', start) - start);
    }
  };

  void SetUp() override {
    AutorizacaoFixture::SetUp();
    IniciarSimulador();
    // The command finds the schemas and keeps its exchange files in its base folder.
    std::filesystem::create_directory_symlink(PRAVEX_SCHEMAS_DIR, pasta / "Schemas");
  }

  // A complete note of the certificate's company, number `nNF`, unsigned, in a file of its own.
  std::string NoteFile(int nNF) {
    NotaFiscal& nota = NovaNota(nNF);
    const auto file = pasta / ("nota-" + std::to_string(nNF) + ".xml");
    std::ofstream(file, std::ios::binary) << nota.GerarXML();
    return file.string();
  }

  Run Enviar(const std::string& options, const std::string& file) { return Comando("enviar " + options, file); }

  // `verb` against the stand-in with the certificate options of `certificado`.
  Run Comando(const std::string& verb, const std::string& file) {
    const std::string out = (pasta / "stdout").string(), err = (pasta / "stderr").string();
    const std::string cmd = "PRAVEXNFE_HOME='" + pasta.string() + "' PRAVEXNFE_SENHA_PFX='" + test::PfxPassword() +
                            "' PIN_TOKEN='" + pinToken + "' " PRAVEX_BIN_DIR "/pravexnfe-cli " + verb +
                            " --uf SP --amb 2 " + certificado + " --ca-bundle " + test::PkiFile("ca.pem") +
                            " --servicos " + engine.Configuracoes().Arquivos().IniServicos() +
                            (file.empty() ? "" : " '" + file + "'") + " >'" + out + "' 2>'" + err + "'";
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, LerArquivo(out), LerArquivo(err)};
  }

  std::string certificado = "--pfx " + test::PkiFile("empresa.pfx");
  std::string pinToken;
};

// The second sending of an authorized note is refused with 204: the code and reason reach the
// script, and the exit code says it failed, on both roads of the batch.
TEST_F(EnviarCli, SecondSendingOfAnAuthorizedNotePrintsTheRefusal) {
  struct Case {
    const char* road;
    int nNF;
  };
  for (const Case& c : {Case{"--sincrono", 901}, Case{"", 902}}) {
    SCOPED_TRACE(c.road);
    const std::string file = NoteFile(c.nNF);
    const std::string options = std::string(c.road) + " --out " + (pasta / "autorizadas").string() + " --lote ";

    const Run first = Enviar(options + "1", file);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.Value("chave").size(), 44u);
    EXPECT_EQ(first.Value("cStat"), "100");
    EXPECT_EQ(first.Value("xMotivo"), "Autorizado o uso da NF-e");
    EXPECT_EQ(first.Value("nProt").size(), 15u);
    EXPECT_EQ(first.Value("xml"), (pasta / "autorizadas" / (first.Value("chave") + "-nfe.xml")).string());
    EXPECT_NE(LerArquivo(first.Value("xml")).find("<nProt>" + first.Value("nProt") + "</nProt>"), std::string::npos);
    EXPECT_EQ(first.err, "");

    const Run second = Enviar(options + "2", file);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.Value("chave"), first.Value("chave"));
    EXPECT_EQ(second.Value("cStat"), "204");
    EXPECT_EQ(second.Value("xMotivo"), "Rejeicao: Duplicidade de NF-e");
    EXPECT_EQ(second.Value("nProt"), "");
    EXPECT_EQ(second.Value("xml"), "(ausente)");
    EXPECT_NE(second.err.find("Rejeicao: Duplicidade de NF-e"), std::string::npos) << second.err;
  }
}

// An output folder that cannot be made stops the command before anything is sent, so no note gets
// authorized without its file.
TEST_F(EnviarCli, UnusableOutputFolderSendsNothing) {
  const std::string file = NoteFile(903);
  std::ofstream(pasta / "ocupado") << "um arquivo, não uma pasta";
  const Run refused = Enviar("--lote 1 --out " + (pasta / "ocupado" / "saida").string(), file);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err, "");

  const Run sent = Enviar("--lote 2 --out " + (pasta / "autorizadas").string(), file);
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_EQ(sent.Value("cStat"), "100");
}

// A note of São Paulo read with -03:00 and sent from a workstation set to UTC goes out, and comes
// back authorized, with the same date-times in the same words: the same instants.
TEST_F(EnviarCli, NoteReadWithItsOffsetIsSentWithIt) {
  NotaFiscal& nota = NovaNota(903);
  nota.NFe.ide.dEmi = nota.NFe.ide.dSaiEnt = NoFusoDaUF("SP", DateTime::nowLocal());
  const auto file = pasta / "nota-903.xml";
  std::ofstream(file, std::ios::binary) << nota.GerarXML();
  const std::string lida = LerArquivo(file.string());
  ASSERT_EQ(TextoDoElemento(lida, "dhEmi").substr(19), "-03:00");

  const test::ScopedTimeZone utc("UTC");
  const Run sent = Enviar("--sincrono --lote 1 --out " + (pasta / "autorizadas").string(), file.string());
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_EQ(sent.Value("cStat"), "100");
  const std::string autorizada = LerArquivo(sent.Value("xml"));
  for (const char* tag : {"dhEmi", "dhSaiEnt"})
    EXPECT_EQ(TextoDoElemento(autorizada, tag), TextoDoElemento(lida, tag)) << tag;
}

// The company's key on a SoftHSM2 token: the service status and a note authorized over mutual TLS
// with the key on the token; a wrong PIN and a blocked token stop the command before anything leaves.
TEST_F(EnviarCli, CertificadoA3NoToken) {
  using teste::SoftHsmToken;
  SoftHsmToken::Compartilhado();
  const std::string token = " --modulo " + SoftHsmToken::Modulo() + " --pin-env PIN_TOKEN";
  const std::string file = NoteFile(904);
  const std::string options = "--sincrono --out " + (pasta / "autorizadas").string() + " --lote ";

  certificado = "--token '" + SoftHsmToken::Uri() + "'" + token;
  pinToken = "0000";
  const Run wrong = Enviar(options + "1", file);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.Value("cStat"), "") << "a resposta da autoridade: " << wrong.out;
  EXPECT_NE(wrong.err.find("O cartão não pode ser acessado porque o PIN errado foi apresentado."), std::string::npos)
      << wrong.err;

  pinToken = SoftHsmToken::Pin();
  const Run status = Comando("status", "");
  EXPECT_EQ(status.exitCode, 0) << status.err;
  EXPECT_EQ(status.Value("cStat"), "107");
  // Authorized, not a duplicate: the send with the wrong PIN never reached the authority.
  const Run sent = Enviar(options + "2", file);
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_EQ(sent.Value("cStat"), "100");

  certificado = "--token '" + SoftHsmToken::UriBloqueado() + "'" + token;
  const Run blocked = Comando("status", "");
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.Value("cStat"), "(ausente)");
  EXPECT_NE(blocked.err.find("O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN "
                             "foi atingido"),
            std::string::npos)
      << blocked.err;

  // Headless: no PIN variable is a usage error, never a prompt.
  certificado = "--token '" + SoftHsmToken::Uri() + "' --modulo " + SoftHsmToken::Modulo();
  const Run noPin = Comando("status", "");
  EXPECT_EQ(noPin.exitCode, 2);
  EXPECT_NE(noPin.err.find("--pin-env"), std::string::npos) << noPin.err;
}

} // namespace
