// The state's authority down in the middle of the day: the status says so, the note goes to the
// state's SVC (or its EPEC to the national environment), the events SVC does not take are refused
// before anything leaves, and once the state is back it knows the SVC note and gets the EPEC one.
#include "WorkflowFixture.h"

#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "workflows/Contingency.h"
#include "workflows/CorrectionLetter.h"
#include "workflows/EpecStatus.h"
#include "workflows/NoteFolders.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

class StateDown : public WorkflowTest {
protected:
  void SetUp() override {
    Start();
    uf = S().Engine().Configuracoes().WebServices().UF();
    Authority({"fora=" + uf});
  }
  // The stand-in started afresh on the same files, as the authorities are after a restart.
  void Authority(const std::vector<std::string>& scenarios) {
    CloseSession();
    sim.reset();
    sim =
        std::make_unique<pravex::test::SefazSim>(scenarios, pravex::test::PkiFile("server.pem"),
                                                 pravex::test::PkiFile("server.key"), (home / "sefaz-estado").string());
    sim->WriteTable(Home());
    OpenSession();
  }
  EmissionOutcome GenerateAndSend(long long order) {
    Select(List::Saidas, "CODIGO", order);
    return Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
  }
  // The batches and events the program sent, as the request files it keeps.
  int Sent(const char* suffix) {
    int sent = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home))
      sent += entry.path().filename().string().ends_with(suffix);
    return sent;
  }
  std::string StoredAuthorized(const std::string& key) {
    const DateTime now = DateTime::nowLocal();
    return MonthlyFolder(AuthorizedFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key);
  }
  std::string Texts() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }

  std::string uf;
};

TEST_F(StateDown, TheStatusAndASendTellItAndTheStateOwnSvcAuthorizesTheNote) {
  Contingency contingency(S());
  const StateStatus status = contingency.CheckStateStatus();
  EXPECT_TRUE(status.Down);
  EXPECT_EQ(status.cStat, 109) << status.xMotivo;

  // A send in normal mode gets no answer at all: that is "down" too, and the order keeps no record.
  const EmissionOutcome failed = GenerateAndSend(1001);
  EXPECT_TRUE(MeansStateDown(std::atoi(failed.CodStatus.c_str())));
  EXPECT_TRUE(ReturnRecords(1001).empty());

  const TpEmis svc = contingency.SvcFormOfState();
  ASSERT_EQ(svc, webservices::FormaSVCdaUF(uf));
  ASSERT_TRUE(contingency.Enter(svc, QStringLiteral("SEFAZ do estado sem resposta desde as 10h")));
  op = ScriptedOperator();
  const EmissionOutcome outcome = GenerateAndSend(1001);
  ASSERT_EQ(outcome.CodStatus, "100") << Texts();
  EXPECT_EQ(ExtrairTipoEmissaoChave(outcome.AccessKey), svc == teSVCAN ? 6 : 7);
  const std::string stored = ReadFile(StoredAuthorized(outcome.AccessKey));
  EXPECT_NE(stored.find("<xJust>SEFAZ do estado sem resposta desde as 10h</xJust>"), std::string::npos);
  EXPECT_NE(stored.find("<dhCont>"), std::string::npos);
  EXPECT_EQ(SchemaErrors(StoredAuthorized(outcome.AccessKey), "procNFe_v4.00.xsd"), "");

  // A correction letter is refused before the text is asked for, and nothing leaves.
  const int events = Sent("-ped-eve.xml");
  op = ScriptedOperator();
  const long long svcRecord = ReturnRecords(1001).back().integer("NFSR_ID");
  Select(List::NFs, "CODIGO", svcRecord);
  const EventOutcome letter = CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs));
  EXPECT_FALSE(letter.Registered);
  ASSERT_EQ(op.shown().size(), 1u) << Texts();
  EXPECT_EQ(op.shown().front().kind, ScriptedOperator::Kind::Message);
  EXPECT_TRUE(LastMessage().starts_with("Operação não disponível em contingência SVC-")) << LastMessage();
  EXPECT_EQ(Sent("-ped-eve.xml"), events);

  // The state back: it knows the note SVC authorized, with no new send.
  Authority({});
  EXPECT_FALSE(Contingency(S()).CheckStateStatus().Down);
  const int batches = Sent("-env-lot.xml");
  ASSERT_TRUE(S().Engine().Consultar(outcome.AccessKey)) << S().Engine().WebServices().Consulta.XMotivo;
  EXPECT_EQ(S().Engine().WebServices().Consulta.cStat, 100);
  EXPECT_EQ(S().Engine().WebServices().Consulta.Protocolo, outcome.Protocol);
  EXPECT_EQ(Sent("-env-lot.xml"), batches);
}

TEST_F(StateDown, SvcRefusesWhatItDoesNotServe) {
  // Outside the state's SVC window (the state up, no SVC turned on) SVC refuses with its code; a
  // justification out of bounds never reaches the setting.
  Authority({});
  Contingency contingency(S());
  EXPECT_FALSE(contingency.Enter(teSVCAN, QStringLiteral("curta")));
  EXPECT_FALSE(contingency.InContingency());
  ASSERT_TRUE(contingency.Enter(contingency.SvcFormOfState(), QStringLiteral("Teste da janela da SVC fechada")));
  op = ScriptedOperator();
  const EmissionOutcome outcome = GenerateAndSend(1001);
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_EQ(Order(1001).text("NFS_NF_RET").rfind("114 - ", 0), 0u) << Order(1001).text("NFS_NF_RET");
  EXPECT_TRUE(ReturnRecords(1001).empty());
}

TEST_F(StateDown, EpecIsRegisteredPrintedAndTheNoteReachesTheStateOnceItIsBack) {
  Contingency contingency(S());
  ASSERT_TRUE(contingency.Enter(teDPEC, QStringLiteral("SEFAZ do estado paralisada (109)")));
  const EmissionOutcome outcome = GenerateAndSend(1001);
  ASSERT_FALSE(outcome.Stopped) << Texts();
  EXPECT_EQ(ExtrairTipoEmissaoChave(outcome.AccessKey), 4);

  // Recorded as issued in EPEC on the order and in "Xml Saídas", with the registration's protocol.
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), kEpecStatus);
  const erp::Rows records = ReturnRecords(1001);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  const std::string epecProtocol = records[0].text("NFSR_RECIBO_PROTOCOLO");
  EXPECT_EQ(epecProtocol.size(), 15u);
  EXPECT_TRUE(Listed(List::XmlSaidas, "CODIGO", records[0].integer("NFSR_ID")));
  const std::vector<PendingEpecNote> pending = contingency.PendingEpecNotes();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].AccessKey, outcome.AccessKey);
  EXPECT_EQ(pending[0].EpecProtocol, epecProtocol);

  // The DANFE carries tpEmis 4's texts and the registration, as another reader sees it.
  const std::string pdf = PdfText(S().Danfe.ArquivoPDF());
  EXPECT_NE(pdf.find("DANFEimpressoemcontingência-DPECregularmenterecebidapelaReceitaFederaldoBrasil"),
            std::string::npos)
      << pdf;
  EXPECT_NE(pdf.find("NÚMERODEREGISTRODOEPEC"), std::string::npos);
  EXPECT_NE(pdf.find(epecProtocol), std::string::npos);

  // Not deletable as an unsent note: the EPEC exists for the authorities.
  EXPECT_FALSE(S().Dm().DeleteUnsentRecord(records[0].integer("NFSR_ID")));

  // Sending it while the state is still down leaves it pending.
  EXPECT_EQ(contingency.SendPendingEpecNotes().size(), 1u);
  EXPECT_EQ(Contingency(S()).PendingEpecNotes().size(), 1u);

  Authority({});
  Contingency back(S());
  const std::vector<EmissionOutcome> sent = back.SendPendingEpecNotes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].CodStatus, "100") << Texts();
  EXPECT_TRUE(back.PendingEpecNotes().empty());
  EXPECT_EQ(ReturnRecords(1001).back().text("NFSR_CHAVEACESSO"), outcome.AccessKey);
  EXPECT_EQ(SchemaErrors(StoredAuthorized(outcome.AccessKey), "procNFe_v4.00.xsd"), "");
}

} // namespace pravex::workflows::test
