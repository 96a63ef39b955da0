// "IMPORTAR TXT/XML" on the issuer session: notes authorized elsewhere, from their XML or text file,
// linked to an order of "Saídas" or an entry of "Entradas" by a new return record, stored in the
// monthly folder and then listed and reprinted like the program's own.
#include "WorkflowFixture.h"

#include "composition/Messages.h"
#include "workflows/NoteFolders.h"
#include "workflows/NoteImport.h"

#include "support/NotasTXT.h"

#include <fstream>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

// The key of the text-layout note of the support library (issuer 11222333000181, number 100).
const std::string kTxtKey = "35250111222333000181550010000001001123456788";

} // namespace

// Fixture for the import action. Each test gets a fresh NoteImport built on the started session,
// and the tests call its click methods directly with a selected row.
class NoteImportTest : public WorkflowTest {
protected:
  // The session starts before NoteImport is built on it.
  void SetUp() override {
    Start();
    import = std::make_unique<NoteImport>(S());
  }
  // The import is released before the base tear-down ends the session it was built on.
  void TearDown() override {
    import.reset();
    WorkflowTest::TearDown();
  }

  // Demo order 1001 authorized by the stand-in, then its return record lost and its file moved
  // out of the note folders: an nfeProc authorized "elsewhere".
  std::string AuthorizedElsewhere() {
    Select(List::Saidas, "CODIGO", 1001);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    key = Order(1001).text("NFS_NF_CHAVEACESSO");
    EXPECT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
    const DateTime now = DateTime::nowLocal();
    // The note was filed in the monthly folder of today's date under the NF-e notes folder.
    const std::string stored = MonthlyFolder(ModelNotesFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key);
    const std::string picked = Home() + "/recebidas/" + NoteFileName(key);
    fs::create_directories(Home() + "/recebidas");
    // Moving the file out to "recebidas" lets the import copy it back into the note folders
    // itself.
    fs::rename(stored, picked);
    // Deleting the return record makes the import see the note as new.
    Exec("DELETE FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ?", {key});
    // A fresh operator and view leave only the import's own prompts and page changes to be
    // checked.
    op = ScriptedOperator();
    view = RecordingView();
    return picked;
  }
  // Writes the support library's 4.00 text-layout note in binary, so its line endings stay as
  // written. Each call overwrites the same path.
  std::string TextFile(const std::string& name = "nota.txt") {
    const std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary) << pravex::teste::arquivoTXT("4.00", false);
    return path;
  }
  erp::Rows Records(const std::string& accessKey) {
    return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ?", {accessKey});
  }
  // Where an imported NF-e note is filed for a given year and month.
  std::string StoredFile(const std::string& accessKey, int year, int month) {
    return MonthlyFolder(ModelNotesFolder(Home(), moNFe), year, month) + NoteFileName(accessKey);
  }
  QString Shown() const { return op.texts().join(QStringLiteral(" | ")); }

  std::unique_ptr<NoteImport> import;
  std::string key;
};

TEST_F(NoteImportTest, AuthorizedNfeProcIsRecordedListedAndReprinted) {
  const std::string picked = AuthorizedElsewhere();
  Select(List::Saidas, "CODIGO", 1001);
  // Yes confirms that the file belongs to the selected order, and the file dialog is then answered
  // with the moved nfeProc.
  op.Yes().Answer(QString::fromStdString(picked));

  // The click returns the new return record id, or 0 when the import stops.
  const long long returnId = import->btnImpXMLClick(Selected(List::Saidas));

  ASSERT_GT(returnId, 0) << Shown().toStdString();
  EXPECT_TRUE(op.ScriptDone());
  EXPECT_EQ(op.shown().front().text.toStdString(), "ATENÇÃO! Esta importação corresponde ao \"PEDIDO\" selecionado?");
  EXPECT_EQ(op.shown()[1].title.toStdString(), "Selecione a NFE");
  const erp::Rows records = Records(key);
  ASSERT_EQ(records.size(), 1u);
  const erp::Row& r = records.front();
  EXPECT_EQ(r.integer("NFSR_ID"), returnId);
  EXPECT_EQ(r.integer("NFSR_FKNFS_ID"), 1001);
  // The order number is stored padded to six digits, so 1001 becomes "001001".
  EXPECT_EQ(r.text("NFSR_PED_NUMERO"), "001001");
  EXPECT_EQ(r.text("NFSR_NUM_LOTE"), "1001");
  // The series is read from key positions 22 to 24. Series digits 001 give stoi 1, and with the
  // prefix "00" that makes "001".
  EXPECT_EQ(r.text("NFSR_NF_SERIE"), "00" + std::to_string(std::stoi(key.substr(22, 3))));
  EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
  // The note number is the nine digits at key positions 25 to 33.
  EXPECT_EQ(r.text("NFSR_NF_NUMERO"), key.substr(25, 9));
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "HOMOLOGAÇÃO");
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_EQ(r.text("NFSR_TIPO"), "SAÍDA");
  EXPECT_EQ(r.text("NFSR_FINALIDADE"), "NORMAL / OUTRAS");
  EXPECT_EQ(r.text("NFSR_ASSINATURA"), "Assinatura Válida");
  const DateTime now = DateTime::nowLocal();
  // The file is filed byte for byte as picked.
  EXPECT_EQ(ReadFile(StoredFile(key, now.year, now.month)), ReadFile(picked)); // unchanged
  EXPECT_EQ(view.page, pgNFs);
  // The success message shows the note number without leading zeros.
  EXPECT_EQ(Shown().split(QStringLiteral(" | ")).back().toStdString(),
            "O XML referente a nota: \"" + std::to_string(std::stoi(key.substr(25, 9))) +
                "\" foi registrado e vinculado ao pedido: \"1001\" com sucesso!");
  EXPECT_FALSE(op.waitOverlayOpen());

  ASSERT_TRUE(Listed(List::NFs, "CODIGO", QVariant::fromValue(returnId)));
  Select(List::NFs, "CODIGO", returnId);
  const std::string pdf = Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf";
  // The PDF is removed first, so its existence afterwards proves that the reprint wrote it.
  fs::remove(pdf);
  Impressao().btn_ReimprimirClick(Selected(List::NFs));
  EXPECT_TRUE(fs::exists(pdf)) << Shown().toStdString();

  // the same note a second time
  op = ScriptedOperator();
  op.Yes().Answer(QString::fromStdString(picked));
  // A second import of the same note returns 0 and adds no record.
  EXPECT_EQ(import->btnImpXMLClick(Selected(List::Saidas)), 0);
  EXPECT_EQ(op.texts().back().toStdString(),
            "Esse arquivo XML já encontra-se registrado na base de dados. Favor verifique e tente novamente.");
  EXPECT_EQ(Records(key).size(), 1u);
}

TEST_F(NoteImportTest, TextFileAsksForKeyAndProtocolAndIsStoredAsTheNotesXml) {
  Select(List::Saidas, "CODIGO", 1001);
  // No means the file is not the selected order's, so the import asks for an order number (1234
  // here), then the file, the key and the protocol.
  op.No().Answer(QStringLiteral("1234")).Answer(QString::fromStdString(TextFile()));
  op.Answer(QString::fromStdString(kTxtKey)).Answer(QStringLiteral("135250000099999"));

  ASSERT_GT(import->btnImpXMLClick(Selected(List::Saidas)), 0) << Shown().toStdString();

  const std::vector<ScriptedOperator::Shown>& shown = op.shown();
  // The shown boxes in order are the question, the order-number input, the file dialog, the key
  // confirmation and the protocol input.
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[1].title.toStdString(), "IMPORTAR TXT/XML (Apenas para duplicidade)");
  EXPECT_EQ(shown[1].text.toStdString(), "Informe o Número do Pedido");
  EXPECT_EQ(shown[3].title.toStdString(), "Vínculo: XML Incompleto!");
  EXPECT_EQ(shown[3].text.toStdString(), "Favor, confirme a chave da NF");
  // The key prompt comes prefilled with the key read from the text file.
  EXPECT_EQ(shown[3].value.toStdString(), kTxtKey);
  EXPECT_EQ(shown[4].text.toStdString(), "Informe o nº do protocolo");
  const erp::Rows records = Records(kTxtKey);
  ASSERT_EQ(records.size(), 1u);
  const erp::Row& r = records.front();
  EXPECT_EQ(r.integer("NFSR_FKNFS_ID"), 1234);
  EXPECT_EQ(r.text("NFSR_PED_NUMERO"), "001234");
  EXPECT_EQ(r.text("NFSR_NF_NUMERO"), "000000100");
  EXPECT_EQ(r.text("NFSR_NF_SERIE"), "001");
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "PRODUÇÃO");
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(r.text("NFSR_RECIBO_DESCSTATUS"), "Autorizado o uso da NF-e");
  EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO"), "135250000099999");
  // The authorization date is read from the note, which is why it is filed under January 2025 and
  // not the current month.
  EXPECT_EQ(r.dateTime("NFSR_DATA_AUTORIZACAO"), DateTime::date(2025, 1, 10));
  const std::string stored = ReadFile(StoredFile(kTxtKey, 2025, 1));
  EXPECT_NE(stored.find("<infNFe Id=\"NFe" + kTxtKey + "\""), std::string::npos) << stored;
  // The stored XML is built from the text file, so its values, such as vProd, come from the text.
  EXPECT_NE(stored.find("<vProd>2469.12</vProd>"), std::string::npos);

  // the same text again: refused once its key is confirmed
  op = ScriptedOperator();
  // Given the text again, the import is refused right after the key is confirmed, before any
  // protocol prompt.
  op.Yes().Answer(QString::fromStdString(TextFile())).Answer(QString::fromStdString(kTxtKey));
  EXPECT_EQ(import->btnImpXMLClick(Selected(List::Saidas)), 0);
  EXPECT_EQ(op.texts().back().toStdString(),
            "Esse arquivo XML já encontra-se registrado na base de dados. Favor verifique e tente novamente.");
  EXPECT_EQ(Records(kTxtKey).size(), 1u);
}

TEST_F(NoteImportTest, EntryNoteIsLinkedToTheEntryAndListedInNfesDeEntradas) {
  Select(List::Entradas, "CODIGO", 123);
  op.Yes()
      .Answer(QString::fromStdString(TextFile()))
      .Answer(QString::fromStdString(kTxtKey))
      .Answer(QStringLiteral("135250000099999"));

  const long long returnId = import->btnImpXmlEntradasClick(Selected(List::Entradas));

  ASSERT_GT(returnId, 0) << Shown().toStdString();
  const erp::Row r = Records(kTxtKey).at(0);
  // An entry import links to the entry id only and leaves the order link null.
  EXPECT_EQ(r.integer("NFSR_FKNFE_ID"), 123);
  EXPECT_TRUE(r.isNull("NFSR_FKNFS_ID"));
  EXPECT_EQ(r.text("NFSR_TIPO"), "ENTRADA"); // the note itself is an exit of its issuer
  EXPECT_EQ(view.page, pgNfsEntradas);
  // Both the entry list and the entry-note list are refreshed, in that order.
  EXPECT_EQ(view.refreshed, (std::vector<List>{List::Entradas, List::NfsEntradas}));
  EXPECT_TRUE(Listed(List::NfsEntradas, "CODIGO", QVariant::fromValue(returnId)));
}

TEST_F(NoteImportTest, StopsWithNothingWritten) {
  const std::string notANote = Home() + "/nao-e-nota.xml";
  std::ofstream(notANote) << "<?xml version=\"1.0\"?><pedido><numero>1</numero></pedido>";
  std::string badText = pravex::teste::arquivoTXT("4.00", false);
  // Corrupts the vProd value of the text note, so reading it fails at that field of register I.
  badText.replace(badText.find("|2469.12|SEM GTIN"), 8, "|24x9.12|");
  const std::string badTextFile = Home() + "/ruim.txt";
  std::ofstream(badTextFile, std::ios::binary) << badText;
  Select(List::Saidas, "CODIGO", 1001);
  const SelectedRow order = Selected(List::Saidas);
  // A row whose VALOR is "0,00" tests the zero-value refusal without touching the database.
  const SelectedRow zero =
      ListRow({{QStringLiteral("CODIGO"), 1001}, {QStringLiteral("VALOR"), QStringLiteral("0,00")}});
  struct Case {
    const char* name;
    SelectedRow row;
    std::function<void(ScriptedOperator&)> script;
    const char* lastText; // empty when the stop is silent
  } cases[] = {
      {"order of value zero", zero, [](ScriptedOperator&) {}, composition::msg::kOrderValueZero},
      {"no row selected", std::nullopt, [](ScriptedOperator&) {}, "Selecione um pedido."},
      {"typed order cancelled", order, [](ScriptedOperator& o) { o.No().Cancel(); }, ""},
      {"file dialog cancelled", order, [](ScriptedOperator& o) { o.Yes().Cancel(); }, ""},
      {"XML that is not a note", order, [&](ScriptedOperator& o) { o.Yes().Answer(QString::fromStdString(notANote)); },
       "Arquivo NFe Inválido\n"},
      {"text with a bad field", order,
       [&](ScriptedOperator& o) { o.Yes().Answer(QString::fromStdString(badTextFile)); },
       "Arquivo NFe Inválido\nErro ao ler o campo vProd. Conteúdo inválido = 24x9.12 (registro I, linha 11)"},
      {"key prompt cancelled", order,
       [&](ScriptedOperator& o) { o.Yes().Answer(QString::fromStdString(TextFile())).Cancel(); }, ""},
      {"key with a wrong check digit, then cancelled", order,
       [&](ScriptedOperator& o) {
         o.Yes()
             .Answer(QString::fromStdString(TextFile()))
             .Answer(QString::fromStdString(kTxtKey.substr(0, 43) + "9"))
             .Cancel();
       },
       ""},
      {"order number that is no integer, then cancelled", order,
       [](ScriptedOperator& o) { o.No().Answer(QStringLiteral("12a")).Cancel(); }, ""},
      {"protocol of 19 digits, then cancelled", order,
       [&](ScriptedOperator& o) {
         o.Yes()
             .Answer(QString::fromStdString(TextFile()))
             .Answer(QString::fromStdString(kTxtKey))
             .Answer(QStringLiteral("1352500000999990000"))
             .Cancel();
       },
       ""},
      {"protocol prompt cancelled", order,
       [&](ScriptedOperator& o) {
         o.Yes().Answer(QString::fromStdString(TextFile())).Answer(QString::fromStdString(kTxtKey)).Cancel();
       },
       ""},
  };
  // Counts every return record first, since no case may add one.
  const long long before = Query("SELECT COUNT(*) AS N FROM EMP_NFS_RETORNO").front().integer("N");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op = ScriptedOperator();
    // Each case queues its operator answers before the click; ScriptDone then shows that all of
    // them were consumed.
    c.script(op);
    EXPECT_EQ(import->btnImpXMLClick(c.row), 0);
    EXPECT_TRUE(op.ScriptDone());
    EXPECT_FALSE(op.waitOverlayOpen());
    // The message is checked as a prefix, because the failing-text case is followed by more
    // detail.
    if (*c.lastText) EXPECT_TRUE(op.texts().back().startsWith(QString::fromUtf8(c.lastText))) << Shown().toStdString();
    else
      EXPECT_TRUE(op.texts().isEmpty() || op.shown().back().kind != ScriptedOperator::Kind::Message)
          << Shown().toStdString();
  }
  // After every case, no return record was added and no note was filed.
  EXPECT_EQ(Query("SELECT COUNT(*) AS N FROM EMP_NFS_RETORNO").front().integer("N"), before);
  EXPECT_FALSE(fs::exists(StoredFile(kTxtKey, 2025, 1)));
}

// Each typed answer of the import is checked as it is given: a refused one is told in a box of its
// own and the prompt comes back holding it; the corrected answers are the ones recorded.
TEST_F(NoteImportTest, ARefusedAnswerIsToldAndAskedAgainAsTyped) {
  const QString wrongDigit = QString::fromStdString(kTxtKey.substr(0, 43) + "9");
  struct Case {
    const char* name;
    int prompt; // of the three inputs: order, key, protocol
    QString answer;
    QString told;
  };
  const Case cases[] = {
      {"order number", 0, QStringLiteral("12a"), QStringLiteral("'12a' não é um número de pedido válido.")},
      {"key", 1, wrongDigit,
       QStringLiteral("Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e.")},
      {"protocol", 2, QStringLiteral("1352500000999990000"),
       QStringLiteral("Atenção: O protocolo de autorização tem 15 dígitos.")},
  };
  // The good answers for the order-number, key and protocol prompts.
  const QString good[] = {QStringLiteral("1234"), QString::fromStdString(kTxtKey), QStringLiteral("135250000099999")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record from the previous case is deleted, so this import is not refused as a duplicate.
    Exec("DELETE FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ?", {kTxtKey});
    op = ScriptedOperator();
    Select(List::Saidas, "CODIGO", 1001);
    op.No();
    // The refused answer is queued just before the good one for its prompt. The file answer
    // follows the order number, because the file dialog comes between the order and key prompts.
    for (int p = 0; p < 3; ++p) {
      if (p == c.prompt) op.Answer(c.answer);
      op.Answer(good[p]);
      if (p == 0) op.Answer(QString::fromStdString(TextFile()));
    }

    ASSERT_GT(import->btnImpXMLClick(Selected(List::Saidas)), 0) << Shown().toStdString();

    // Collects the input boxes. A box whose text repeats the previous one is the prompt asked
    // again, and the box just before it must be the refusal message.
    std::vector<ScriptedOperator::Shown> inputs;
    for (std::size_t i = 0; i < op.shown().size(); ++i) {
      const ScriptedOperator::Shown& s = op.shown()[i];
      if (s.kind != ScriptedOperator::Kind::Input) continue;
      if (!inputs.empty() && inputs.back().text == s.text) {
        EXPECT_EQ(op.shown()[i - 1].kind, ScriptedOperator::Kind::Message);
        EXPECT_EQ(op.shown()[i - 1].text, c.told);
        EXPECT_EQ(s.value, c.answer); // asked again holding what was typed
      }
      inputs.push_back(s);
    }
    // Three prompts plus one repeat make four inputs.
    ASSERT_EQ(inputs.size(), 4u) << Shown().toStdString();
    EXPECT_EQ(inputs[c.prompt].text, inputs[c.prompt + 1].text);
    const erp::Row r = Records(kTxtKey).at(0);
    EXPECT_EQ(r.integer("NFSR_FKNFS_ID"), 1234);
    EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO"), "135250000099999");
    EXPECT_FALSE(op.waitOverlayOpen());
  }
}

TEST_F(NoteImportTest, RefusedRecordLeavesNeitherRowNorFile) {
  Select(List::Saidas, "CODIGO", 1001);
  // NFSR_PED_NUMERO holds 6 characters: the database refuses the row of order 1234567
  op.No()
      .Answer(QStringLiteral("1234567"))
      .Answer(QString::fromStdString(TextFile()))
      .Answer(QString::fromStdString(kTxtKey))
      .Answer(QStringLiteral("135250000099999"));

  // The database error propagates out of the click as an exception.
  EXPECT_ANY_THROW(import->btnImpXMLClick(Selected(List::Saidas)));

  // Neither the record nor the filed note remains, and the wait overlay is closed despite the
  // exception.
  EXPECT_TRUE(Records(kTxtKey).empty());
  EXPECT_FALSE(fs::exists(StoredFile(kTxtKey, 2025, 1)));
  EXPECT_FALSE(op.waitOverlayOpen());
}

} // namespace pravex::workflows::test
