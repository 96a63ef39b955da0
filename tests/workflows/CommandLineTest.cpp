// pravexnfe-cli emitir, cancelar --pedido and cce --pedido: the same workflows headless, as scripts
// and the ERP's automation run them.
#include "WorkflowFixture.h"

#include "session/IniDocument.h"
#include "support/DemoHome.h"
#include "support/SoftHsmToken.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace pravex::workflows::test {

// Fixture that runs the pravexnfe-cli binary as a separate process against the fixture's home
// directory, one process per call, and reads its results back from the exit code and the key=value
// lines it prints.
class CommandLine : public WorkflowTest {
protected:
  // Outcome of one finished command, with stdout and stderr kept apart so values are looked up
  // only in stdout and refusals are matched in stderr.
  struct Run {
    int exitCode = -1;
    QString out, err;
    // The pattern is "^name=(.*)$" with multiline anchors, so it returns the rest of the first
    // stdout line that starts with "name=": "cStat=100\nxMotivo=..." gives "100" for cStat. When
    // no line matches, the empty capture comes back, which the tests read as "not printed". The
    // name goes into the pattern unescaped, and every name passed in this file is a plain word.
    QString Value(const QString& name) const {
      const QRegularExpression line(QStringLiteral("^") + name + QStringLiteral("=(.*)$"),
                                    QRegularExpression::MultilineOption);
      return line.match(out).captured(1);
    }
  };
  // Shorthand for the "emitir" verb that keeps Command's default access code.
  Run Emitir(const QStringList& args, const QString& accessCode = QStringLiteral("CODIGO-DE-TESTE")) {
    return Command(QStringLiteral("emitir"), args, accessCode);
  }
  // Builds the child's environment from the test process's current environment, then starts the
  // binary as "verb --home <Home()> args...". Because the environment is copied at call time,
  // variables set with qputenv just before a call reach the child.
  Run Command(const QString& verb, const QStringList& args,
              const QString& accessCode = QStringLiteral("CODIGO-DE-TESTE")) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty code removes the variable rather than setting it to "". This keeps a code inherited
    // from the test's own environment from reaching the child, so the refusal at 99 can be
    // observed.
    if (accessCode.isEmpty()) env.remove(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"));
    else env.insert(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"), accessCode);
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"),
              QStringList{verb, QStringLiteral("--home"), QString::fromStdString(Home())} + args);
    // Allows the command up to 120000 ms (two minutes); the streams are read only after this wait.
    cli.waitForFinished(120000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
  }
  // After Start(), the session and the erp, dmNFe and dm handles are released in that order. Later
  // tests recreate dm only briefly for queries and reset it before the next command runs.
  void SetUp() override {
    Start();
    // The command opens the embedded database itself.
    CloseSession();
    erp.reset();
    dmNFe.reset();
    dm.reset();
  }
};

// A sale order sent in homologation prints a 44-character key, cStat 100 with its message, and a
// 15-character protocol. It also prints the authorized XML path, which must validate against
// procNFe_v4.00.xsd, and a DANFE file that exists.
TEST_F(CommandLine, SendAuthorizesAndTellsWhereTheFilesAre) {
  const Run run = Emitir({QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--homologacao")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.Value(QStringLiteral("chave")).size(), 44);
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("100"));
  EXPECT_EQ(run.Value(QStringLiteral("xMotivo")), QStringLiteral("Autorizado o uso da NF-e"));
  EXPECT_EQ(run.Value(QStringLiteral("nProt")).size(), 15);
  EXPECT_TRUE(run.Value(QStringLiteral("xml")).contains(QStringLiteral("/Arquivos NFe/NFE/Autorizadas/")));
  EXPECT_EQ(SchemaErrors(run.Value(QStringLiteral("xml")).toStdString(), "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(std::filesystem::exists(run.Value(QStringLiteral("danfe")).toStdString()));
}

TEST_F(CommandLine, NFCeIsIssuedAndItsReceiptPrintsAgainFromTheStoredXml) {
  const Run run = Emitir(
      {QStringLiteral("--pedido"), QStringLiteral("1003"), QStringLiteral("--nfce"), QStringLiteral("--homologacao")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("100"));
  // In the 44-digit access key, the two characters at offset 20 follow the 2-digit state, the
  // 4-digit year-month and the 14-digit CNPJ, and hold the model: 65 is NFC-e.
  EXPECT_EQ(run.Value(QStringLiteral("chave")).mid(20, 2), QStringLiteral("65"));
  const QString xml = run.Value(QStringLiteral("xml"));
  EXPECT_TRUE(xml.contains(QStringLiteral("/Arquivos NFCe/NFCE/Autorizadas/"))) << xml.toStdString();
  EXPECT_EQ(SchemaErrors(xml.toStdString(), "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(std::filesystem::exists(run.Value(QStringLiteral("danfe")).toStdString()));

  // "danfe" on the stored model-65 XML draws the receipt.
  const QString pdf = QString::fromStdString(Home()) + QStringLiteral("/receipt.pdf");
  // This second process is started directly: it gets no --home and no access-code handling, and it
  // only inherits the test's environment. It redraws the receipt from the XML path printed by
  // emitir.
  QProcess danfe;
  danfe.start(QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"),
              {QStringLiteral("danfe"), xml, QStringLiteral("-o"), pdf});
  danfe.waitForFinished(60000);
  EXPECT_EQ(danfe.exitCode(), 0) << danfe.readAllStandardError().toStdString();
  QProcess text;
  // pdftotext -raw writes the PDF's text to stdout ("-"), so the receipt's consultation line can
  // be searched as plain text. This requires pdftotext on the PATH.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  EXPECT_TRUE(
      QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Consulte pela Chave de Acesso em")));
}

// "--acao gerar" composes the XML without sending it: cStat is 0 and the file stays under
// emProcessamento rather than Autorizadas.
TEST_F(CommandLine, GenerateOnlyAndRefusals) {
  Run run = Emitir({QStringLiteral("--pedido"), QStringLiteral("1002"), QStringLiteral("--acao"), QStringLiteral("gerar"),
                    QStringLiteral("--homologacao")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("0"));
  EXPECT_EQ(run.Value(QStringLiteral("xMotivo")), QStringLiteral("XML gerado e não enviado"));
  EXPECT_TRUE(run.Value(QStringLiteral("xml")).contains(QStringLiteral("/emProcessamento/")));

  // Homologation needs the access code; an order that is not listed is not issued.
  run = Emitir({QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--homologacao")}, QString());
  // With the access-code variable removed, homologation is refused with exit code 1 and a message
  // on stderr.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("homologação recusada"))) << run.err.toStdString();
  // Order 1005 is not in the list, so it is refused with exit code 1.
  run = Emitir({QStringLiteral("--pedido"), QStringLiteral("1005"), QStringLiteral("--homologacao")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("não está na lista"))) << run.err.toStdString();
}

// The note of order 1001 is first issued through the CLI itself, then the same order arguments
// drive a correction letter and a cancellation.
TEST_F(CommandLine, CceAndCancelarOnAnOrderRunTheProgramsWorkflowsAndRecordThem) {
  ASSERT_EQ(Emitir({QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--homologacao")}).exitCode, 0);
  const QStringList order{QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--homologacao")};

  // A five-character correction, "curta", is refused with exit code 1 before anything is recorded.
  Run run = Command(QStringLiteral("cce"), order + QStringList{QStringLiteral("--correcao"), QStringLiteral("curta")});
  EXPECT_EQ(run.exitCode, 1);
  run = Command(QStringLiteral("cce"), order + QStringList{QStringLiteral("--correcao"),
                                                           QStringLiteral("Endereco de entrega: Rua das Flores, 10")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The letter and the cancellation both expect cStat 135, and the letter also prints its key and
  // the path of the stored event file.
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("135"));
  EXPECT_EQ(run.Value(QStringLiteral("chave")).size(), 44);
  EXPECT_TRUE(std::filesystem::exists(run.Value(QStringLiteral("evento")).toStdString()));

  run = Command(QStringLiteral("cancelar"),
                order + QStringList{QStringLiteral("--justificativa"), QStringLiteral("Cliente desistiu da compra")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("135"));
  EXPECT_EQ(run.Value(QStringLiteral("nProt")).size(), 15);

  // The database is reopened only after the commands have finished, to check what they recorded.
  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  // Order 1001 must have exactly one return record, carrying the letter's sequence 1 and the
  // cancellation's status. That record's protocol must equal the nProt printed on stdout.
  const erp::Rows records = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = 1001");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].integer("NFSR_NUM_SEQEVENTO"), 1);
  EXPECT_EQ(records[0].text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(records[0].text("NFSR_CANCELA_PROTOCOLO"), run.Value(QStringLiteral("nProt")).toStdString());
  // A cancelled order is gone from EMP_NFS.
  EXPECT_TRUE(Query("SELECT NFS_ID FROM EMP_NFS WHERE NFS_ID = 1001").empty());
  // Released before the next command so the child process opens the database alone again.
  dm.reset();

  // A cancelled note takes no further event.
  run = Command(QStringLiteral("cancelar"),
                order + QStringList{QStringLiteral("--justificativa"), QStringLiteral("Cliente desistiu da compra")});
  // A second cancellation of the same note is refused with exit code 1 and the "already cancelled"
  // message.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("Essa Nota Fiscal já encontra-se permanentemente cancelada!")));
}

TEST_F(CommandLine, AnEntryIsIssuedThroughTheSameWorkflowReferringToTheSaleGiven) {
  const QStringList entry{QStringLiteral("--entrada"), QStringLiteral("123"), QStringLiteral("--homologacao")};
  // Opens the database just long enough to read CONF_NFE_NUMERO_FINAL and releases it before
  // returning, so it is never held while a command runs.
  const auto counter = [this] {
    dm = std::make_unique<erp::Dm>(home);
    dm->connect();
    const long long value =
        Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").at(0).integer("CONF_NFE_NUMERO_FINAL");
    dm.reset();
    return value;
  };
  const long long before = counter();
  // A return needs the key of the note it refers to: without one, or with a wrong one, nothing is taken.
  Run run = Emitir(entry);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("NF-e referenciada"))) << run.err.toStdString();
  // Changes only the last digit, the key's check digit: ...7 becomes ...8 and ...9 wraps to ...0.
  // The loop then also tries the real key with its first character dropped, which leaves 43
  // characters.
  std::string wrongDigit = pravex::test::DemoSaleKey();
  wrongDigit.back() = wrongDigit.back() == '9' ? '0' : static_cast<char>(wrongDigit.back() + 1);
  for (const std::string& wrong : {wrongDigit, pravex::test::DemoSaleKey().substr(1)}) {
    run = Emitir(entry + QStringList{QStringLiteral("--chave-ref"), QString::fromStdString(wrong)});
    // A malformed --chave-ref is a usage error (exit 2 naming the option), unlike the missing
    // reference at 155, which exits 1.
    EXPECT_EQ(run.exitCode, 2) << wrong;
    EXPECT_TRUE(run.err.contains(QStringLiteral("--chave-ref"))) << run.err.toStdString();
  }
  // None of the refused runs consumed a note number.
  EXPECT_EQ(counter(), before);

  const QString sale = QString::fromStdString(pravex::test::DemoSaleKey());
  run = Emitir(entry + QStringList{QStringLiteral("--chave-ref"), sale});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The successful entry takes exactly one number.
  EXPECT_EQ(counter(), before + 1);
  // The issued entry's XML carries the sale's key inside refNFe.
  EXPECT_TRUE(QString::fromStdString(ReadFile(run.Value(QStringLiteral("xml")).toStdString()))
                  .contains(QStringLiteral("<refNFe>") + sale + QStringLiteral("</refNFe>")));
  EXPECT_EQ(run.Value(QStringLiteral("entrada")), QStringLiteral("123"));
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("100"));
  EXPECT_EQ(run.Value(QStringLiteral("nProt")).size(), 15);
  EXPECT_EQ(SchemaErrors(run.Value(QStringLiteral("xml")).toStdString(), "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(std::filesystem::exists(run.Value(QStringLiteral("danfe")).toStdString()));

  // Issued, the entry left "Entradas"; both documents at once is a usage error.
  run = Emitir({QStringLiteral("--entrada"), QStringLiteral("123"), QStringLiteral("--homologacao")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("não está na lista \"Entradas\""))) << run.err.toStdString();
  // Giving both --entrada and --pedido, or --chave-ref with a sale order, is a usage error with
  // exit code 2.
  run =
      Emitir({QStringLiteral("--entrada"), QStringLiteral("123"), QStringLiteral("--pedido"), QStringLiteral("1001")});
  EXPECT_EQ(run.exitCode, 2);
  run = Emitir({QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--chave-ref"), sale});
  EXPECT_EQ(run.exitCode, 2);
}

// The settings name the company's certificate on a SoftHSM2 token: with no one to type the PIN, emitir
// takes it from the variable --pin-env names, and without one it stops before the order takes a number.
TEST_F(CommandLine, ATokenCertificateOfTheSettingsTakesItsPinFromTheEnvironment) {
  using pravex::teste::SoftHsmToken;
  SoftHsmToken::Compartilhado();
  const QString settingsFile = QString::fromStdString(Home()) + QStringLiteral("/pravexnfe.ini");
  // Points the Certificado section at the token's serial number and PKCS#11 module, and saves it
  // before any run so the command reads these settings.
  session::IniDocument settings = session::IniDocument::Load(settingsFile);
  settings.SetText(QStringLiteral("Certificado"), QStringLiteral("NumSerie"), QString::fromStdString(SoftHsmToken::Serie()));
  settings.SetText(QStringLiteral("Certificado"), QStringLiteral("ModuloPKCS11"),
                   QString::fromStdString(SoftHsmToken::Modulo()));
  ASSERT_TRUE(settings.Save(settingsFile));
  const QStringList order{QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--homologacao")};

  // Without --pin-env the run exits 2, names the token, and prints no chave line.
  Run run = Emitir(order);
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("está no token \"Empresa A3\": informe o PIN com --pin-env")))
      << run.err.toStdString();
  EXPECT_TRUE(run.Value(QStringLiteral("chave")).isEmpty());
  // Naming a variable that is not set also exits 2.
  run = Emitir(order + QStringList{QStringLiteral("--pin-env"), QStringLiteral("PRAVEX_PIN_AUSENTE")});
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();

  // Sets the PIN in the test process, where Command's environment copy picks it up, and unsets it
  // right after the run so later tests do not see it.
  qputenv("PRAVEX_PIN_DO_TOKEN", QByteArray::fromStdString(SoftHsmToken::Pin()));
  run = Emitir(order + QStringList{QStringLiteral("--pin-env"), QStringLiteral("PRAVEX_PIN_DO_TOKEN")});
  qunsetenv("PRAVEX_PIN_DO_TOKEN");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.Value(QStringLiteral("cStat")), QStringLiteral("100")) << run.out.toStdString();
  EXPECT_EQ(SchemaErrors(run.Value(QStringLiteral("xml")).toStdString(), "procNFe_v4.00.xsd"), "");
}

} // namespace pravex::workflows::test
