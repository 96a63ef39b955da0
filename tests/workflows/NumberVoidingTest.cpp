// Voiding unused numbers on the issuer session: the checks of the voiding dialog, a range voided
// from "Saídas" (the order released), from "Xml Saídas" and from "Xml Entradas" (one return record
// per number, found or new), the receipt printed, and a voided number refused afterwards.
#include "WorkflowFixture.h"

#include "engine/core/EDFeException.h"
#include "workflows/NumberVoiding.h"
#include "workflows/OrderNumbering.h"
#include "workflows/RecordTexts.h"

#include <functional>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

// The justification shared by the tests has 36 characters, well above the 15-character minimum
// that CheckVoidingRequest enforces.
const QString kJustification = QStringLiteral("Numeracao pulada por erro do sistema");

// The dialog of the tests: the operator confirms the preset range, or another one.
class ScriptedVoidingDialog : public VoidingDialog {
public:
  // Records the preset the workflow offered and counts the calls; with no reply set it answers
  // Cancelled, which is how ACancelledDialogVoidsNothing reaches the cancel path.
  VoidingRequest ShowModal(const VoidingRequest& p) override {
    preset = p;
    ++shown;
    if (!reply) return {.Cancelled = true};
    return reply(p);
  }
  // Set by each test; it gets the preset so it can keep the offered numbers or replace them.
  std::function<VoidingRequest(const VoidingRequest&)> reply;
  VoidingRequest preset;
  int shown = 0;
};

// Builds a request from the two-digit current year (2026 gives "26"), the model, series "1", the
// two numbers as decimal text and the shared justification.
VoidingRequest Range(const QString& model, long long initial, long long final) {
  return {QString::number(DateTime::nowLocal().year % 100),
          model,
          QStringLiteral("1"),
          QString::number(initial),
          QString::number(final),
          kJustification};
}

} // namespace

// Each row is one request checked against a last valid NF-e number of 150 and a last valid NFC-e
// number of 40; only the first failing rule is reported.
TEST(VoidingDialogChecks, ConfirmKeepsTheDialogOpenOnTheFirstFailingRule) {
  struct Case {
    const char* name;
    VoidingRequest request;
    const char* message; // empty: confirmed
    bool clearInitial, clearFinal;
  };
  // Traced cases: 151..151 passes the final rule but fails the initial one (151 > 150), so only
  // the initial field is cleared; 101..100 fails the order rule and clears both; model 65 with 41
  // is compared with 40, not 150; "  Pedido errado.  " trims to 14 characters and is refused,
  // while "Quinze letras.." has exactly 15 and passes.
  const Case cases[] = {
      {"a field left empty",
       {"26", "55", "1", "", "100", kJustification},
       "Favor verifique se todos os campos foram devidamente preenchidos!",
       false,
       false},
      {"initial above the last valid", Range("55", 151, 151),
       "O \"Número Inicial\" informado deve ser inferior ou igual ao número da última nota válida = 150", true, false},
      {"final below initial", Range("55", 101, 100),
       "O \"Número Final\" informado é menor que o \"Número Inicial\"!\r     Favor verifique o intervalo correto e "
       "informe novamente",
       true, true},
      {"final above the last valid", Range("55", 100, 151),
       "O \"Número Final\" informado deve ser inferior ou igual ao número da última nota válida = 150", false, true},
      {"NFC-e checks its own last number", Range("65", 41, 41),
       "O \"Número Inicial\" informado deve ser inferior ou igual ao número da última nota válida = 40", true, false},
      {"14-character justification",
       {"26", "55", "1", "100", "100", "Pedido errado."},
       "ATENÇÃO! A justificativa deve conter no mínimo 15 caracteres.",
       false,
       false},
      {"14 characters between spaces",
       {"26", "55", "1", "100", "100", "  Pedido errado.  "},
       "ATENÇÃO! A justificativa deve conter no mínimo 15 caracteres.",
       false,
       false},
      {"a number that is no integer",
       {"26", "55", "1", "100", "10a", kJustification},
       "'10a' não é um valor inteiro válido.",
       false,
       false},
      {"15-character justification", {"26", "55", "1", "100", "102", "Quinze letras.."}, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 150 is the last valid NF-e number and 40 the last valid NFC-e number that every case is
    // measured against.
    const std::optional<VoidingRefusal> refusal = CheckVoidingRequest(c.request, 150, 40);
    // An empty expected message means the request must pass with no refusal.
    if (!*c.message) {
      EXPECT_FALSE(refusal.has_value());
      continue;
    }
    // ASSERT stops the case before refusal is dereferenced when it is empty.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message.toStdString(), c.message);
    EXPECT_EQ(refusal->clearInitial, c.clearInitial);
    EXPECT_EQ(refusal->clearFinal, c.clearFinal);
  }
}

class Voiding : public WorkflowTest {
protected:
  void SetUp() override { Start(); }
  // Numbers are stored as 9-digit zero-padded text, so 500 is looked up as "000000500"; ordering
  // by NFSR_ID puts the oldest record first.
  erp::Rows RecordsOfNumber(long long n) {
    return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_NF_NUMERO = ? ORDER BY NFSR_ID", {ZeroPadded(n, 9)});
  }
  // The receipt, written as PDF for the run without a printer, carries the protocol.
  void ExpectReceipt(const NumberVoiding& voiding) {
    // The receipt is looked for at the path the DANFE printer reports, and its text must contain
    // the granted protocol.
    const std::string pdf = S().Danfe.ArquivoPDF();
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_NE(PdfText(pdf).find(voiding.Result().Protocol), std::string::npos);
  }

  ScriptedVoidingDialog dialog;
};

TEST_F(Voiding, FromTheOrderListTheOrdersNumberIsVoidedAndTheOrderReleased) {
  // Reserving gives order 1001 an NFS_NF_NUM, which the dialog then offers as its preset.
  OrderNumbering(S()).ReserveInvoiceNumber(1001, moNFe);
  const long long n = QString::fromStdString(Order(1001).text("NFS_NF_NUM")).toLongLong();
  Select(List::Saidas, "CODIGO", 1001);
  // Answers the question that asks whether the voiding belongs to the selected order, checked
  // below.
  op.Yes();
  // Keeps the preset's model and numbers and fills only the year, the series and the
  // justification.
  dialog.reply = [](const VoidingRequest& p) {
    VoidingRequest r = p;
    r.Year = QString::number(DateTime::nowLocal().year % 100);
    r.Series = QStringLiteral("1");
    r.Justification = kJustification;
    return r;
  };
  NumberVoiding voiding(S(), dialog);
  // On failure, every text the operator was shown is printed to explain why.
  ASSERT_TRUE(voiding.Button14Click(Selected(List::Saidas))) << op.texts().join(QStringLiteral(" | ")).toStdString();

  EXPECT_EQ(op.shown().front().text,
            QStringLiteral("ATENÇÃO! Esta inutilização corresponde ao \"PEDIDO\" selecionado?"));
  EXPECT_EQ(dialog.preset.Model, QStringLiteral("55"));
  EXPECT_EQ(dialog.preset.InitialNumber.toLongLong(), n);
  const erp::Rows rows = RecordsOfNumber(n);
  ASSERT_EQ(rows.size(), 1u);
  const erp::Row& r = rows.front();
  EXPECT_EQ(r.integer("NFSR_FKNFS_ID"), 1001);
  EXPECT_EQ(r.text("NFSR_PED_NUMERO"), "001001");
  EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "HOMOLOGAÇÃO");
  EXPECT_EQ(r.text("NFSR_INUT_CODSTATUS"), "102");
  // The authority's reason is stored with the warning about a voiding without an order appended.
  EXPECT_EQ(r.text("NFSR_INUT_DESCSTATUS"), voiding.Result().Reason + " - ATENÇÃO! INUTILIZAÇÃO SEM VÍNCULO A PEDIDO");
  EXPECT_EQ(r.text("NFSR_INUT_PROTOCOLO"), voiding.Result().Protocol);
  EXPECT_EQ(r.text("NFSR_INUT_ID").size(), 41u);
  EXPECT_EQ(r.integer("NFSR_INUT_NUMINICIAL"), n);
  EXPECT_EQ(r.integer("NFSR_INUT_NUMFINAL"), n);
  EXPECT_EQ(r.text("NFSR_INUT_JUSTIF"), kJustification.toStdString());
  EXPECT_FALSE(r.isNull("NFSR_RECIBO_DATA_ENTREGA"));
  // The order is released: nothing is returned for editing and it leaves the Saídas list.
  EXPECT_TRUE(dmNFe->EditarPedido(1001).empty());
  EXPECT_FALSE(Listed(List::Saidas, "CODIGO", 1001));
  ExpectReceipt(voiding);

  // The same range again: the authority refuses it (563); the operator is told, nothing is added.
  op = ScriptedOperator();
  // This time the question is answered No and the dialog is given the already voided number n..n.
  op.No();
  const std::size_t records = Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size();
  dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n); };
  // The refusal surfaces as SilentAbort once the 563 message has been shown.
  EXPECT_THROW(NumberVoiding(S(), dialog).Button14Click(Selected(List::Saidas)), SilentAbort);
  EXPECT_TRUE(op.texts().last().startsWith(QStringLiteral("563 - "))) << op.texts().last().toStdString();
  EXPECT_EQ(Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size(), records);
  // The wait overlay must be closed on the throwing path as well.
  EXPECT_FALSE(op.waitOverlayOpen());
}

TEST_F(Voiding, FromTheXmlListsEveryNumberOfTheRangeGetsOneRecordAndAVoidedNumberIsRefusedAfterwards) {
  struct Case {
    const char* name;
    List list;
    const char* listField; // the field that names the row
  };
  // Runs the same scenario on both XML lists; only the row setup and the button handler differ.
  for (const Case c :
       {Case{"Xml Saídas", List::XmlSaidas, "NFS_ID"}, Case{"Xml Entradas", List::XmlEntradas, "NFE_ID"}}) {
    SCOPED_TRACE(c.name);
    op = ScriptedOperator();
    long long n = 0, generated = 0;
    // On Xml Saídas the XML of order 1001 is generated first, so its return record holds the
    // number that will be voided.
    if (c.list == List::XmlSaidas) {
      Select(List::Saidas, "CODIGO", 1001);
      Emissao().btnGerarClick(Selected(List::Saidas));
      const erp::Row record = ReturnRecords(1001).front();
      n = QString::fromStdString(record.text("NFSR_NF_NUMERO")).toLongLong();
      generated = record.integer("NFSR_ID");
      Select(c.list, "NFS_ID", 1001);
    } else {
      // An entry note generated and never authorized.
      n = 500;
      generated = 9001;
      Exec("INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_FKNFE_ID, NFSR_NF_NUMERO, NFSR_NF_MODELO, "
           "NFSR_RECIBO_CODSTATUS, NFSR_RECIBO_DESCSTATUS) VALUES (9001, 123, '000000500', '55', '0', 'XML gerado')");
      Select(c.list, "CODIGO", generated);
    }
    op = ScriptedOperator();
    // Voids three numbers; with n = 500 the range is 500..502.
    dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n + 2); };
    NumberVoiding voiding(S(), dialog);
    // Each list has its own handler; both return whether the voiding was recorded.
    const bool recorded = c.list == List::XmlSaidas ? voiding.btnInutilizarNumClick(Selected(c.list))
                                                    : voiding.btnInutilizarNumDevClickClick(Selected(c.list));
    ASSERT_TRUE(recorded) << op.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialog.preset.InitialNumber.toLongLong(), n);

    // Every number must end with exactly one record carrying the whole range, so no duplicate row
    // is added for n.
    for (long long number = n; number <= n + 2; ++number) {
      const erp::Rows rows = RecordsOfNumber(number);
      ASSERT_EQ(rows.size(), 1u) << number;
      const erp::Row& r = rows.front();
      EXPECT_EQ(r.text("NFSR_INUT_CODSTATUS"), "102");
      EXPECT_EQ(r.text("NFSR_INUT_DESCSTATUS"), voiding.Result().Reason);
      EXPECT_EQ(r.integer("NFSR_INUT_NUMINICIAL"), n);
      EXPECT_EQ(r.integer("NFSR_INUT_NUMFINAL"), n + 2);
      EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
      // Only the first number reuses the existing generated row; n+1 and n+2 get new records.
      if (number == n) {
        EXPECT_EQ(r.integer("NFSR_ID"), generated);
      }
    }
    ExpectReceipt(voiding);

    // The row now shows the voiding: neither a second voiding nor a sending of its number.
    op = ScriptedOperator();
    // The voided row is selected again to try a second voiding.
    Select(c.list, "CODIGO", generated);
    EXPECT_FALSE(c.list == List::XmlSaidas
                     ? NumberVoiding(S(), dialog).btnInutilizarNumClick(Selected(c.list))
                     : NumberVoiding(S(), dialog).btnInutilizarNumDevClickClick(Selected(c.list)));
    EXPECT_EQ(LastMessage(), "Essa numeração encontra-se permanentemente inutilizada!");
    // Only Xml Saídas also has a send button, and it is refused with the same message.
    if (c.list == List::XmlSaidas) {
      op = ScriptedOperator();
      Emissao().btnEnviarClick(Selected(c.list));
      EXPECT_EQ(LastMessage(), "Essa numeração encontra-se permanentemente inutilizada!");
    }
  }
}

TEST_F(Voiding, ACancelledDialogVoidsNothing) {
  Select(List::Saidas, "CODIGO", 1001);
  op.No();
  const std::size_t records = Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size();
  // No reply is set, so the dialog cancels; the click returns false.
  EXPECT_FALSE(NumberVoiding(S(), dialog).Button14Click(Selected(List::Saidas)));
  EXPECT_EQ(dialog.shown, 1);
  // The record count and the order's editability are unchanged.
  EXPECT_EQ(Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size(), records);
  EXPECT_FALSE(dmNFe->EditarPedido(1001).empty());
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

TEST_F(Voiding, AGrantedRangeTheDatabaseRefusesIsToldWithItsProtocolAndNothingIsHalfRecorded) {
  OrderNumbering(S()).ReserveInvoiceNumber(1001, moNFe);
  const long long n = QString::fromStdString(Order(1001).text("NFS_NF_NUM")).toLongLong();
  // The database refuses the second record of the range (an ERP rule of its own).
  Exec("CREATE EXCEPTION E_NO_VOID 'inutilizações bloqueadas'");
  // The record for n passes because its initial number equals its own number; the record for n+1
  // fails (initial n ≠ n+1), so the granted range can only be recorded in part.
  Exec("CREATE TRIGGER RETORNO_NO_VOID FOR EMP_NFS_RETORNO BEFORE INSERT AS BEGIN "
       "IF (NEW.NFSR_INUT_NUMINICIAL <> CAST(NEW.NFSR_NF_NUMERO AS INTEGER)) THEN EXCEPTION E_NO_VOID; END");
  Select(List::Saidas, "CODIGO", 1001);
  op.Yes();
  dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n + 1); };
  const std::size_t records = Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size();
  NumberVoiding voiding(S(), dialog);
  // The authority grants the range, but the handler returns false because the database refuses.
  EXPECT_FALSE(voiding.Button14Click(Selected(List::Saidas)));

  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Error);
  // The error shown must quote the granted protocol, which has 15 characters, so the operator can
  // still find it.
  EXPECT_TRUE(op.texts().last().contains(QString::fromStdString(voiding.Result().Protocol)))
      << op.texts().last().toStdString();
  EXPECT_EQ(voiding.Result().Protocol.size(), 15u);
  // Neither record remains, so the first row is not left recorded on its own, and the order stays
  // editable.
  EXPECT_EQ(Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size(), records);
  EXPECT_FALSE(dmNFe->EditarPedido(1001).empty());
  EXPECT_FALSE(op.waitOverlayOpen());
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// A range granted (102) leaves its answer in the engine; the next request is refused on the
// workstation (the issuer's CNPJ has wrong check digits) and never leaves: the selected row gets
// nothing of the previous answer, stays voidable, and the operator reads the local reason.
TEST_F(Voiding, ARequestRefusedBeforeItLeavesRecordsNothingOfTheGrantedOneBefore) {
  OrderNumbering(S()).ReserveInvoiceNumber(1001, moNFe);
  const long long granted = QString::fromStdString(Order(1001).text("NFS_NF_NUM")).toLongLong();
  Select(List::Saidas, "CODIGO", 1001);
  op.Yes();
  // The first request is granted, so the engine holds a 102 answer before the failing one.
  dialog.reply = [granted](const VoidingRequest&) { return Range(QStringLiteral("55"), granted, granted); };
  ASSERT_TRUE(NumberVoiding(S(), dialog).Button14Click(Selected(List::Saidas)))
      << op.texts().join(QStringLiteral(" | ")).toStdString();

  op = ScriptedOperator();
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const erp::Row generated = ReturnRecords(1002).front();
  const long long n = QString::fromStdString(generated.text("NFSR_NF_NUMERO")).toLongLong();
  Select(List::XmlSaidas, "CODIGO", generated.integer("NFSR_ID"));
  // A CNPJ with wrong check digits, so the next request is refused on the workstation and never
  // sent.
  S().Settings().Emitente.CNPJ = QStringLiteral("12345678000100");
  op = ScriptedOperator();
  dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n); };
  EXPECT_THROW(NumberVoiding(S(), dialog).btnInutilizarNumClick(Selected(List::XmlSaidas)), SilentAbort);

  EXPECT_EQ(LastMessage(), "A inutilização não foi enviada à SEFAZ: CNPJ: 12345678000100, inválido.");
  const erp::Row after = ReturnRecords(1002).front();
  // None of the earlier granted answer was copied onto the selected row.
  EXPECT_TRUE(after.isNull("NFSR_INUT_CODSTATUS")) << after.text("NFSR_INUT_CODSTATUS");
  EXPECT_TRUE(after.isNull("NFSR_INUT_DESCSTATUS"));
  // The number still has only its generated record.
  EXPECT_EQ(RecordsOfNumber(n).size(), 1u);
  EXPECT_FALSE(op.waitOverlayOpen());
}

// On a machine without a printer the receipt of a granted range is saved as PDF and offered.
TEST_F(Voiding, WithoutAPrinterTheReceiptIsSavedAsPdfAndOffered) {
  OrderNumbering(S()).ReserveInvoiceNumber(1001, moNFe);
  const long long n = QString::fromStdString(Order(1001).text("NFS_NF_NUM")).toLongLong();
  // With PrintToPdf false there is no printer, and the receipt goes through SavedWithoutPrinter,
  // which records each file and document name offered.
  S().Danfe.PrintToPdf = false;
  std::vector<std::pair<std::string, QString>> offered;
  S().Danfe.SavedWithoutPrinter = [&](const std::string& file, const QString& document) {
    offered.emplace_back(file, document);
  };
  Select(List::Saidas, "CODIGO", 1001);
  op.Yes();
  dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n); };
  NumberVoiding voiding(S(), dialog);
  ASSERT_TRUE(voiding.Button14Click(Selected(List::Saidas))) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // Exactly one file is offered for the single granted range.
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].second, QStringLiteral("comprovante da inutilização"));
  ASSERT_TRUE(fs::exists(offered[0].first)) << offered[0].first;
  EXPECT_NE(PdfText(offered[0].first).find(voiding.Result().Protocol), std::string::npos);
}

// The authority grants the range but its answer never arrives: nothing is recorded on the order,
// and the operator is told the authority may have registered it.
class LostVoidingAnswer : public Voiding {
protected:
  // Starts the session with the option "lost-answer-to=inutNFe", which drives this fixture's
  // scenario.
  void SetUp() override { Start({"lost-answer-to=inutNFe"}); }
};

TEST_F(LostVoidingAnswer, AVoidingWhoseAnswerIsLostRecordsNothingAndSaysItMayHaveBeenRegistered) {
  OrderNumbering(S()).ReserveInvoiceNumber(1001, moNFe);
  const long long n = QString::fromStdString(Order(1001).text("NFS_NF_NUM")).toLongLong();
  // Kept so the test can show that the order's return status is left untouched.
  const std::string status = Order(1001).text("NFS_NF_RET");
  Select(List::Saidas, "CODIGO", 1001);
  op.Yes();
  dialog.reply = [n](const VoidingRequest&) { return Range(QStringLiteral("55"), n, n); };
  EXPECT_THROW(NumberVoiding(S(), dialog).Button14Click(Selected(List::Saidas)), SilentAbort);
  EXPECT_TRUE(LastMessage().starts_with("A SEFAZ não respondeu e pode ter registrado a inutilização. Falha: "))
      << LastMessage();
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), status);
  // No return record exists for the number, even though it may have been registered.
  EXPECT_TRUE(RecordsOfNumber(n).empty());
}

} // namespace pravex::workflows::test
