// The read-only consultations and the diagnostic XML on the issuer session: nothing of them
// reaches the ERP database.
#include "WorkflowFixture.h"

#include "workflows/NoteFolders.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

// Fixture for the read-only consultations and the diagnostic XML, with helpers to read the data
// pane and count the return records.
class Consultation : public WorkflowTest {
protected:
  // Joins the data pane's lines with newlines so a test can search the pane as one text or split
  // it back into lines.
  QString Dados() { return view.dados.join(QLatin1Char('\n')); }
  // Counts every return record in the database, so a consultation can be shown to add none.
  long long ReturnRecordCount() { return Query("SELECT COUNT(*) AS N FROM EMP_NFS_RETORNO").front().integer("N"); }
  // Order 1001 authorized and selected in "NF-e's de Saídas"; its key.
  std::string AuthorizedAndSelected() {
    // Authorizes order 1001 from "NF-e's de Saídas", reads the key the order stored, and selects
    // that note on the NFs list by CHAVE_NOTA.
    Select(List::Saidas, "CODIGO", 1001);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    const std::string key = Order(1001).text("NFS_NF_CHAVEACESSO");
    Select(List::NFs, "CHAVE_NOTA", key);
    return key;
  }
};

TEST_F(Consultation, ServiceStatusShowsEveryAnswerInTheDataPane) {
  struct Case {
    const char* scenario;
    const char* cStat;
  };
  for (const Case& c : {Case{"", "cStat: 107"}, Case{"status-108", "cStat: 108"}}) {
    SCOPED_TRACE(c.scenario);
    TearDown();
    Start(*c.scenario ? std::vector<std::string>{c.scenario} : std::vector<std::string>{});
    Consultas().btnStatusServClick();
    const QStringList lines = Dados().split(QLatin1Char('\n'));
    // indexOf returns -1 when the title is missing, so the ASSERT stops the test before any offset
    // is used. The values follow the title at fixed offsets: tpAmb at +1, cStat at +3 and dhRecbto
    // at +6.
    const int title = static_cast<int>(lines.indexOf(QStringLiteral("Status Serviço")));
    ASSERT_GE(title, 0) << Dados().toStdString();
    EXPECT_EQ(lines[title + 1], QStringLiteral("tpAmb: 2"));
    EXPECT_EQ(lines[title + 3], QString::fromLatin1(c.cStat));
    EXPECT_TRUE(lines[title + 6].startsWith(QStringLiteral("dhRecbto: ")));
    // The raw retConsStatServ answer also goes to the responses page, which becomes the visible
    // page, and the wait overlay is closed again.
    EXPECT_TRUE(view.respostas.contains(QStringLiteral("retConsStatServ")));
    EXPECT_EQ(view.responsePage, ResponsePage::XmlResposta);
    EXPECT_FALSE(op.waitOverlayOpen());
  }
}

TEST_F(Consultation, StoredXmlOfTheSelectedNoteIsConsultedAndStoredAgain) {
  Start();
  const std::string key = AuthorizedAndSelected();
  const std::string protocol = ReturnRecords(1001).front().text("NFSR_RECIBO_PROTOCOLO");
  const long long records = ReturnRecordCount();
  view.page = pgNFs;
  // The consultation answers with "cStat - xMotivo" and the stored protocol, switches to the XML
  // response page, and adds no return record.
  Consultas().btnConsultarClick(Selected(List::NFs));
  EXPECT_EQ(LastMessage(), "100 - Autorizado o uso da NF-e\nProtocolo: " + protocol);
  EXPECT_EQ(view.page, pgXmlResposta);
  EXPECT_FALSE(view.tree.isEmpty());
  EXPECT_EQ(ReturnRecordCount(), records);
}

TEST_F(Consultation, WithoutItsAuthorizationDateTheOperatorPicksTheFile) {
  Start();
  const std::string key = AuthorizedAndSelected();
  // Clearing the authorization date means the stored file cannot be located, so the operator is
  // asked for it instead.
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_DATA_AUTORIZACAO = NULL WHERE NFSR_CHAVEACESSO = ?", {key});
  Select(List::NFs, "CHAVE_NOTA", key);

  // The scripted operator cancels the file dialog. The dialog opens at the engine's save path, and
  // the page stays on the NFs list.
  op.Cancel();
  view.page = pgNFs;
  Consultas().btnConsultarClick(Selected(List::NFs));
  ASSERT_FALSE(op.shown().empty());
  const ScriptedOperator::Shown& dialog = op.shown().back();
  EXPECT_EQ(dialog.kind, ScriptedOperator::Kind::OpenFile);
  EXPECT_EQ(dialog.title, QStringLiteral("Selecione a NFe"));
  EXPECT_EQ(dialog.value, QString::fromStdString(S().Engine().Configuracoes().Arquivos().PathSalvar()));
  EXPECT_EQ(view.page, pgNFs);

  const DateTime now = DateTime::nowLocal();
  // The note was authorized during this test, so its file is in the current month's authorized
  // folder.
  op.Answer(QString::fromStdString(MonthlyFolder(AuthorizedFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key)));
  Consultas().btnConsultarClick(Selected(List::NFs));
  EXPECT_EQ(LastMessage(),
            "100 - Autorizado o uso da NF-e\nProtocolo: " + ReturnRecords(1001).front().text("NFSR_RECIBO_PROTOCOLO"));
  EXPECT_EQ(view.page, pgNFs);
}

TEST_F(Consultation, RegistryOfTheIssuerByItsDigits) {
  Start();
  struct Case {
    const char* stored;
    const char* cnpj;
    const char* cpf;
  };
  // The issuer's stored document is reduced to digits, and its length decides whether the query
  // uses CNPJ or CPF: "123.456.789-09" is sent as CPF 12345678909. The state is BA in both cases.
  for (const Case& c : {Case{"12345678000195", "12345678000195", ""}, Case{"123.456.789-09", "", "12345678909"}}) {
    SCOPED_TRACE(c.stored);
    // The issuer is taken here as the ENT row whose ENT_IDCLASSE is 'LIC'.
    Exec("UPDATE ENT SET ENT_CNPJCPF = ? WHERE ENT_IDCLASSE = 'LIC'", {std::string(c.stored)});
    Consultas().btnConsCadClick();
    const auto& cadastro = S().Engine().WebServices().ConsultaCadastro;
    EXPECT_EQ(cadastro.CNPJ(), c.cnpj);
    EXPECT_EQ(cadastro.CPF(), c.cpf);
    EXPECT_EQ(cadastro.UF, "BA");
    EXPECT_EQ(LastMessage(), std::to_string(cadastro.cStat) + " - " + cadastro.xMotivo);
    EXPECT_GT(cadastro.cStat, 0);
  }
}

// "CONSULTAR CADASTRO" asks for the selected order's customer or entry's party, never the issuer,
// by CNPJ, CPF or (without either) the state registration, in the party's state.
TEST_F(Consultation, RegistryOfTheSelectedRowsCounterpart) {
  Start();
  struct Case {
    const char* name;
    List list;
    long long row;
    Consultations::Counterpart who;
    std::string partyOfRow; // the ENT_ID of the row's party
    const char* document;
    const char* ie;
    const char* uf;
    const char* cnpj;
    const char* cpf;
    const char* askedIe;
  };
  // Subqueries that pick the customer of order 1001 and the issuer of entry 123; they are pasted
  // into the updates as text.
  const std::string customer = "(SELECT NFS_FKCLIENTE_ID FROM EMP_NFS WHERE NFS_ID = 1001)";
  const std::string party = "(SELECT NFE_FKEMITENTE_ID FROM EMP_ENTRADA WHERE NFE_ID = 123)";
  // A CNPJ wins over a present IE. A formatted CPF is sent as digits. With neither, the IE's
  // digits are asked: "27.123.456-7" is sent as 271234567.
  const Case cases[] = {
      {"customer's CNPJ", List::Saidas, 1001, Consultations::Counterpart::OrderCustomer, customer, "98765432000198",
       "123456789", "SP", "98765432000198", "", ""},
      {"customer's CPF", List::Saidas, 1001, Consultations::Counterpart::OrderCustomer, customer, "529.982.247-25", "",
       "BA", "", "52998224725", ""},
      {"customer's IE alone", List::Saidas, 1001, Consultations::Counterpart::OrderCustomer, customer, "",
       "27.123.456-7", "SP", "", "", "271234567"},
      {"entry's party", List::Entradas, 123, Consultations::Counterpart::EntryParty, party, "11444777000161", "", "SP",
       "11444777000161", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE ENT SET ENT_CNPJCPF = ? WHERE ENT_ID = " + c.partyOfRow, {std::string(c.document)});
    Exec("UPDATE ENT_DOC SET ENTDJ_INSCE = ? WHERE ENTD_FKENT_ID = " + c.partyOfRow, {std::string(c.ie)});
    // Moves the city of the party's type-1 address into the case's state, so the asked UF follows
    // the party and not the issuer.
    Exec("UPDATE CID SET CID_FKUF_ID = (SELECT UF_ID FROM UF WHERE UF_APELIDO = ?) WHERE CID_ID IN (SELECT "
         "EN.ENTE_FKCID_ID FROM ENT_END EN WHERE EN.ENTE_TIPO = 1 AND EN.ENTE_FKENT_ID = " +
             c.partyOfRow + ")",
         {std::string(c.uf)});
    Select(c.list, "CODIGO", c.row);
    // The page is set to the row's list and must be unchanged after the query.
    view.page = c.list == List::Saidas ? pgSaidas : pgEntradas;
    Consultas().btnConsultarCadClick(Selected(c.list), c.who);
    const auto& cadastro = S().Engine().WebServices().ConsultaCadastro;
    EXPECT_EQ(cadastro.CNPJ(), c.cnpj);
    EXPECT_EQ(cadastro.CPF(), c.cpf);
    EXPECT_EQ(cadastro.IE(), c.askedIe);
    EXPECT_EQ(cadastro.UF, c.uf);
    EXPECT_GT(cadastro.cStat, 0);
    EXPECT_EQ(LastMessage(), std::to_string(cadastro.cStat) + " - " + cadastro.xMotivo);
    EXPECT_EQ(view.page, c.list == List::Saidas ? pgSaidas : pgEntradas);
  }
  // No row: nothing is asked.
  S().Engine().WebServices().ConsultaCadastro.Clear();
  Consultas().btnConsultarCadClick(std::nullopt, Consultations::Counterpart::OrderCustomer);
  EXPECT_EQ(S().Engine().WebServices().ConsultaCadastro.cStat, 0);
  EXPECT_EQ(LastMessage(), "Selecione o pedido cujo cliente deseja consultar.");
}

TEST_F(Consultation, RegistryIsRefusedOffline) {
  Start();
  S().Engine().Configuracoes().Geral().FormaEmissao = teOffLine;
  Select(List::Saidas, "CODIGO", 1001);
  // With the emission form set to offline, the registry query is refused before anything is sent,
  // so cStat stays 0.
  Consultas().btnConsultarCadClick(Selected(List::Saidas), Consultations::Counterpart::OrderCustomer);
  EXPECT_EQ(LastMessage(), "Atenção: Operação indisponível para o modo OFFLINE!");
  EXPECT_EQ(S().Engine().WebServices().ConsultaCadastro.cStat, 0);
}

TEST_F(Consultation, DiagnosticXmlIsWrittenForAnalysisOnly) {
  Start();
  // The number counter is read beforehand so the test can show the diagnostic consumes no number.
  const long long counter = Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL");
  Select(List::Saidas, "CODIGO", 1001);
  Diagnostico().Run(Selected(List::Saidas));
  const std::string file = Home() + "/Arquivos XML - Análise/XML Inválido - Gerado apenas para análise (001001).xml";
  EXPECT_EQ(LastMessage(), "Arquivo gerado em: " + file);
  ASSERT_TRUE(fs::exists(file));
  // The diagnostic XML is unsigned, the order receives no note number, and the counter is
  // unchanged.
  EXPECT_EQ(ReadFile(file).find("<Signature"), std::string::npos);
  EXPECT_TRUE(Dados().endsWith(QString::fromStdString("Arquivo gerado em: " + file)));
  EXPECT_TRUE(view.respostas.contains(QStringLiteral("<infNFe")));
  EXPECT_TRUE(Order(1001).text("NFS_NF_NUM").empty());
  EXPECT_EQ(Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL"), counter);

  // A composition that stops writes nothing.
  fs::remove(file);
  // A three-digit CEP on the customer's address makes the composition stop. The SilentAbort it may
  // raise is swallowed so that the file check still runs.
  Exec("UPDATE ENT_END SET ENTE_CEP = '123' WHERE ENTE_FKENT_ID = (SELECT NFS_FKCLIENTE_ID FROM EMP_NFS WHERE NFS_ID = 1001)");
  try {
    Diagnostico().Run(Selected(List::Saidas));
  } catch (const SilentAbort&) {
  }
  EXPECT_FALSE(fs::exists(file));
}

} // namespace pravex::workflows::test
