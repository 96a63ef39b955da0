// The issuing process killed (SIGKILL, through a debugger stopped at the point) at each point of
// the workflow: after the number was reserved, after the XML was written, after the send, while
// the outcome was being recorded. The next run loses nothing: the order keeps its number, the note
// reaches the authority once and ends authorized and recorded once, and the next order gets
// another number.
#include "WorkflowFixture.h"

#include "workflows/NoteFolders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

// Each case runs the command-line program as a separate process on the fixture's home. The test
// releases its own database handles so the program can open the embedded database.
class KilledProcess : public WorkflowTest {
protected:
  void SetUp() override {
    Start();
    ReleaseDatabase();
  }
  // The commands open the embedded database themselves.
  void ReleaseDatabase() {
    // The session is closed first, then every handle is reset. The test holds no connection again
    // until Read opens one.
    CloseSession();
    erp.reset();
    dmNFe.reset();
    dm.reset();
  }
  // Reads from the database once the commands are done.
  erp::Rows Read(const std::string& sql, const erp::Params& params = {}) {
    // Opens a connection for this query alone and drops it afterwards, so no connection is open
    // while a command runs.
    dm = std::make_unique<erp::Dm>(home);
    dm->connect();
    const erp::Rows rows = Query(sql, params);
    dm.reset();
    return rows;
  }
  // The first item is the program and the rest are its arguments, the split Run relies on. Every
  // run targets homologation.
  static QStringList Emitir(long long order, const std::string& home) {
    return {QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"), QStringLiteral("emitir"), QStringLiteral("--home"),
            QString::fromStdString(home), QStringLiteral("--pedido"), QString::number(order),
            QStringLiteral("--homologacao")};
  }
  // The program's output (the debugger's, for a run under it) and exit code.
  static std::pair<int, QString> Run(const QStringList& command) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The access code is set for the program, and the offscreen platform lets it run without a
    // display.
    env.insert(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"), QStringLiteral("CODIGO-DE-TESTE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // Merged channels mean readAll returns stdout and stderr together: the debugger's lines and
    // the program's "name=value" lines alike.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.front(), command.mid(1));
    // Waits at most 180000 ms (three minutes). On a timeout the expectation fails, but whatever
    // code and output exist are still returned.
    EXPECT_TRUE(p.waitForFinished(180000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
  }
  // The command stopped at the function and killed there.
  void KilledAt(const char* function, long long order) {
    // gdb runs in batch mode without init files or debuginfod. The pending breakpoint is accepted
    // before the symbol is loaded; "run" stops there and "kill" ends the process on the spot.
    const auto [code, out] =
        Run(QStringList{QStringLiteral("gdb"), QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-iex"),
                        QStringLiteral("set debuginfod enabled off"), QStringLiteral("-ex"),
                        QStringLiteral("set breakpoint pending on"), QStringLiteral("-ex"),
                        QStringLiteral("break ") + QLatin1String(function), QStringLiteral("-ex"), QStringLiteral("run"),
                        QStringLiteral("-ex"), QStringLiteral("kill"), QStringLiteral("--args")} +
            Emitir(order, Home()));
    // If the breakpoint was never hit, the kill happened somewhere else and the case would prove
    // nothing, so the case stops here.
    ASSERT_TRUE(out.contains(QStringLiteral("hit Breakpoint 1"))) << function << " was not reached:\n"
                                                                 << out.toStdString();
    ASSERT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\[Inferior 1 \\(process \\d+\\) killed\\]"))))
        << out.toStdString();
  }
  // Returns the text after "name=" on the first line that starts with it, or an empty string if
  // none does; "cStat=100" gives "100". The name goes into the pattern without escaping.
  QString Value(const QString& out, const char* name) {
    return QRegularExpression(QStringLiteral("^") + QLatin1String(name) + QStringLiteral("=(.*)$"),
                              QRegularExpression::MultilineOption)
        .match(out)
        .captured(1);
  }
  // The batches sent to the authority: the request files the program keeps.
  int SentBatches() {
    // Counts files ending in "-env-lot.xml" anywhere under the home. The boolean adds 1 for each
    // match.
    int sent = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home))
      sent += entry.path().filename().string().ends_with("-env-lot.xml");
    return sent;
  }
};

TEST_F(KilledProcess, AtEachPointOfTheWorkflowTheNextRunLosesNothingAndSendsNothingTwice) {
  struct Case {
    const char* point;
    const char* function;
  };
  // The four points, in the order a single emission reaches them.
  const Case cases[] = {
      {"after the number was reserved", "pravex::workflows::Emission::ComposeAndGenerate"},
      {"after the XML was written, before the send", "pravex::webservices::WebServices::Envia"},
      {"after the authority answered, before anything was recorded",
       "pravex::workflows::SendResponse::ShowSendResponse"},
      {"while the outcome was being recorded", "pravex::workflows::EmissionRecords::AppendReturnRecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    // Each case starts from a fresh home and database, so the cases cannot see one another's
    // notes.
    Start();
    ReleaseDatabase();
    // Stops this case if KilledAt's assertions failed, instead of checking a run that was never
    // killed.
    ASSERT_NO_FATAL_FAILURE(KilledAt(c.function, 1001));
    const std::string number = Read("SELECT NFS_NF_NUM FROM EMP_NFS WHERE NFS_ID = 1001").front().text("NFS_NF_NUM");
    ASSERT_FALSE(number.empty()) << "the reserved number stays linked to its order";
    // Whatever the kill point, the killed run left no return record for the order.
    EXPECT_TRUE(Read("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = 1001").empty()) << "nothing half recorded";

    const auto [code, out] = Run(Emitir(1001, Home()));
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_EQ(Value(out, "cStat"), QStringLiteral("100")) << out.toStdString();
    // Exactly one batch file in total. The killed run may already have sent, in which case the
    // rerun must settle the note without sending again.
    EXPECT_EQ(SentBatches(), 1) << "the note reached the authority once";

    const erp::Rows records =
        Read("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = 1001 AND NFSR_RECIBO_CODSTATUS = '100'");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text("NFSR_NF_NUMERO"), number);
    // The protocol is 15 characters long.
    EXPECT_EQ(records[0].text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
    const std::string key = records[0].text("NFSR_CHAVEACESSO");
    // The recorded key is the one the rerun printed on its "chave=" line.
    EXPECT_EQ(key, Value(out, "chave").toStdString());
    const DateTime now = DateTime::nowLocal();
    // The authorized XML sits in the current month's folder and validates against
    // procNFe_v4.00.xsd; an empty string means no schema errors.
    EXPECT_EQ(SchemaErrors(MonthlyFolder(AuthorizedFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key),
                           "procNFe_v4.00.xsd"),
              "");

    // The next order gets a number other than 1001's, so the number the killed run reserved was
    // neither lost nor handed out twice.
    const auto [next, nextOut] = Run(Emitir(1002, Home()));
    ASSERT_EQ(next, 0) << nextOut.toStdString();
    EXPECT_NE(Read("SELECT NFS_NF_NUM FROM EMP_NFS WHERE NFS_ID = 1002").front().text("NFS_NF_NUM"), number);
  }
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// A note issued in EPEC while the state is down, the program killed while `pendentes --enviar` sends
// it to the state once back: the next run finds it, and it reaches the state once.
TEST_F(KilledProcess, BetweenTheEpecAndTheLaterSendNothingIsLost) {
  struct Case {
    const char* point;
    const char* function;
  };
  const Case cases[] = {
      {"before the note left for the state", "pravex::webservices::WebServices::Envia"},
      {"after the state answered, before anything was recorded", "pravex::workflows::SendResponse::ShowSendResponse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    Start();
    ReleaseDatabase();
    // Both simulators get the same state path.
    const std::string state = (home / "sefaz-estado").string();
    // The first simulator is built with "fora=" plus the issuer's configured state, so the
    // emission below goes through EPEC.
    const std::string uf = Read("SELECT CONF_WEBSERV_UF FROM EMP_CONF_NFE").front().text("CONF_WEBSERV_UF");
    sim = std::make_unique<pravex::test::SefazSim>(std::vector<std::string>{"fora=" + uf},
                                                   pravex::test::PkiFile("server.pem"),
                                                   pravex::test::PkiFile("server.key"), state);
    // Each simulator writes its table into the home before the program runs against it.
    sim->WriteTable(Home());
    // The emission command with "--contingencia epec" appended. It must report the EPEC as
    // registered and tpEmis=4.
    const auto [code, out] = Run(Emitir(1001, Home()) << QStringLiteral("--contingencia") << QStringLiteral("epec"));
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_EQ(Value(out, "epec"), QStringLiteral("registrado")) << out.toStdString();
    EXPECT_EQ(Value(out, "tpEmis"), QStringLiteral("4"));
    const QString key = Value(out, "chave");

    // The state back; the program stopped in the middle of the send.
    sim = std::make_unique<pravex::test::SefazSim>(std::vector<std::string>{}, pravex::test::PkiFile("server.pem"),
                                                   pravex::test::PkiFile("server.key"), state);
    sim->WriteTable(Home());
    const QStringList pendentes{QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"),
                                QStringLiteral("pendentes"),
                                QStringLiteral("--home"),
                                QString::fromStdString(Home()),
                                QStringLiteral("--enviar"),
                                QStringLiteral("--homologacao")};
    // The same gdb wrapping as KilledAt, around the pending-notes send instead of an emission.
    const auto [killed, killedOut] = Run(
        QStringList{QStringLiteral("gdb"), QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-iex"),
                    QStringLiteral("set debuginfod enabled off"), QStringLiteral("-ex"),
                    QStringLiteral("set breakpoint pending on"), QStringLiteral("-ex"),
                    QStringLiteral("break ") + QLatin1String(c.function), QStringLiteral("-ex"), QStringLiteral("run"),
                    QStringLiteral("-ex"), QStringLiteral("kill"), QStringLiteral("--args")} +
        pendentes);
    ASSERT_TRUE(killedOut.contains(QStringLiteral("hit Breakpoint 1"))) << killedOut.toStdString();

    // The rerun finds the one note the killed run left pending, sends or settles it, and leaves
    // none behind.
    const auto [again, againOut] = Run(pendentes);
    ASSERT_EQ(again, 0) << againOut.toStdString();
    EXPECT_EQ(Value(againOut, "pendentes"), QStringLiteral("1")) << "the killed run left it pending";
    EXPECT_EQ(Value(againOut, "restantes"), QStringLiteral("0"));
    // One batch file in total, whichever point the kill hit.
    EXPECT_EQ(SentBatches(), 1) << "the note reached the state once";
    const erp::Rows authorized =
        Read("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = 1001 AND NFSR_RECIBO_CODSTATUS = '100'");
    ASSERT_EQ(authorized.size(), 1u);
    // The authorized record carries the key the EPEC emission printed.
    EXPECT_EQ(authorized[0].text("NFSR_CHAVEACESSO"), key.toStdString());
  }
}

} // namespace pravex::workflows::test
