// The operator's day on the lists of the window: importing a note authorized elsewhere, asking the
// registry for the selected row's party, a cancelled note as the lists and "CONSULTAR XML" tell it.
#include "IssuingWindow.h"

#include "erp/Sql.h"
#include "shell/F_NFeInutilizacao.h"
#include "shell/IssuerSettingsView.h"
#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "support/DemoHome.h"
#include "support/ScopedTimeZone.h"
#include "workflows/NoteFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pravex::shell::test {
namespace {
namespace fs = std::filesystem;

// Reads the whole file as raw bytes, with no newline translation. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates any missing parent folders first, so a case can write into a new folder such as one with
// spaces and accents. Binary mode keeps CR LF and a byte-order mark exactly as given.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The XML text after its declaration (the program writes one; another system may not).
std::string Body(const std::string& xml) {
  // rfind at position 0 matches only a prefix, so text that does not begin with the declaration is
  // returned unchanged.
  if (xml.rfind("<?xml", 0) != 0) return xml;
  // Drops everything up to and including the first "?>" (the +2 skips those two characters). For
  // example, "<?xml version=\"1.0\"?><nfeProc>" becomes "<nfeProc>".
  return xml.substr(xml.find("?>") + 2);
}

// Runs on its own copy of the demo home, "lists-import", so the notes and return records these
// tests change stay apart from other fixtures' homes.
class ListsImportConsultations : public IssuingWindow {
protected:
  ListsImportConsultations() : IssuingWindow("lists-import") {}

  // Order 1001 authorized from "Saídas"; its return record.
  erp::Row Authorized() {
    Select(session::List::Saidas, 1001);
    // Queued before the click, so the answer is waiting when the offer comes after authorization.
    op.No(); // the e-mail offer
    window->Lists->btnGerarEnviarNFe->click();
    const erp::Rows records = ReturnRecords(1001);
    // Exactly one return record counts as authorized. A gtest ASSERT cannot be used in a function
    // that returns a value, so the failure is thrown, carrying everything the operator was told.
    if (records.size() != 1u) throw std::runtime_error("not authorized: " + Shown().toStdString());
    return records.back();
  }
  void Exec(const std::string& sql, const erp::Params& params = {}) { erp::executeAtomic(dm->MyDB(), sql, params); }
  // The CNPJ, cStat and xMotivo of this service tell what the last "CONSULTAR CADASTRO" asked for
  // and what came back.
  const webservices::NFeConsultaCadastro& Cadastro() {
    return window->Session().Engine().WebServices().ConsultaCadastro;
  }
};

// "IMPORTAR TXT/XML" takes the nfeProc the program itself stored, from any folder, and the same note
// as other systems write it; none ends in "Document is empty".
TEST_F(ListsImportConsultations, AStoredNfeProcIsImportedFromAnyFolderAndAsOtherSystemsWriteIt) {
  // Authorizing first makes the program write its own nfeProc, which is the source of every case
  // below.
  const erp::Row record = Authorized();
  const std::string key = record.text("NFSR_CHAVEACESSO");
  // An access key has 44 digits. Any other length means the record was not filled.
  ASSERT_EQ(key.size(), 44u);
  const DateTime authorized = record.dateTime("NFSR_DATA_AUTORIZACAO");
  // Built the way the program files an authorized note: the model's notes folder, then the month
  // of authorization, then the key's file name.
  const fs::path stored =
      workflows::MonthlyFolder(workflows::ModelNotesFolder(home.string(), moNFe), authorized.year, authorized.month) +
      workflows::NoteFileName(key);
  const std::string written = ReadBytes(stored);
  ASSERT_NE(written.find("<nfeProc"), std::string::npos);
  // Other systems' files: a comment of theirs before the note (the note's own texts carry no accent).
  const std::string comment = "<!-- Exportado pelo sistema de gestão: nota fiscal de saída -->";
  // fromStdString decodes the UTF-8 source text. Only the comment has accents, so toLatin1 below
  // changes just those characters to single bytes, matching the ISO-8859-1 declaration.
  const QString latin1Text = QString::fromStdString(comment + Body(written));
  std::string crlf = comment + Body(written);
  // Puts CR LF between each pair of adjacent tags: "<a><b>" becomes "<a>\r\n<b>". The search
  // resumes at at + 3, the '<' just after the inserted pair, so the same join is never split
  // twice.
  for (std::size_t at = crlf.find("><"); at != std::string::npos; at = crlf.find("><", at + 3))
    crlf.insert(at + 1, "\r\n");

  struct Case {
    const char* name;
    fs::path file;
    std::string bytes;
  };
  // Four files hold the same note: the program's own file in two new folders, a UTF-8 rewrite with
  // BOM and CR LF but no declaration, and a Latin-1 text that declares its encoding.
  const Case cases[] = {
      {"as the program wrote it", home / "recebidas" / stored.filename(), written},
      {"in folders with spaces and accents", home / "Notas de clientes" / "Março 2026" / stored.filename(), written},
      {"UTF-8 with a byte-order mark, lines ended by CR LF, no declaration", home / "outro sistema" / "nota.xml",
       "\xEF\xBB\xBF" + crlf},
      {"ISO-8859-1", home / "outro sistema" / "nota latin1.xml",
       std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") + latin1Text.toLatin1().toStdString()},
  };
  // With the stored file gone, the existence check after each import proves that the import wrote
  // it again.
  fs::remove(stored);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(c.file, c.bytes);
    // Each case starts with no return record for the key and no stored file, so a pass cannot be
    // carried over from the previous case.
    Exec("DELETE FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ?", {key});
    fs::remove(stored);
    Select(session::List::Saidas, 1001);
    // A fresh operator per case, so shown(), overlayAtMessage and ScriptDone() speak only of this
    // import.
    op = OverlayAwareOperator();
    // Queues a yes and then the file's path, in that order, for the prompts the import raises.
    op.Yes().Answer(QString::fromStdString(c.file.string()));
    window->Lists->btnImpXML->click();

    ASSERT_FALSE(op.shown().empty());
    // The last thing shown must be a plain message, not an error such as "Document is empty".
    EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Message) << Shown().toStdString();
    // The number is compared without its leading zeros: a stored "000000123" goes through
    // toLongLong and reads 123 in the expected message.
    EXPECT_EQ(op.texts().back(),
              QStringLiteral("O XML referente a nota: \"") +
                  QString::number(QString::fromStdString(record.text("NFSR_NF_NUMERO")).toLongLong()) +
                  QStringLiteral("\" foi registrado e vinculado ao pedido: \"1001\" com sucesso!"));
    const erp::Rows imported = ReturnRecords(1001);
    ASSERT_EQ(imported.size(), 1u);
    // The imported record must carry status 100 and the protocol of the original authorization,
    // not a new one.
    EXPECT_EQ(imported.front().text("NFSR_RECIBO_CODSTATUS"), "100");
    EXPECT_EQ(imported.front().text("NFSR_RECIBO_PROTOCOLO"), record.text("NFSR_RECIBO_PROTOCOLO"));
    EXPECT_TRUE(fs::exists(stored));
    // After a successful import the window is on the issued-notes page.
    EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgNFs);
    EXPECT_TRUE(op.ScriptDone());
  }
}

// "CONSULTAR CADASTRO" asks for the selected row's party, not the issuer, and the window stays on
// the page it was on.
TEST_F(ListsImportConsultations, ConsultarCadastroAsksForTheSelectedRowsPartyAndStaysOnThePage) {
  struct Case {
    const char* name;
    session::List list;
    long long row;
    QPushButton* button;
    const char* party;
    const char* document;
    const char* asked;
    int page;
  };
  // Each case first gives the row's party a CNPJ of its own, so a consultation made for the issuer
  // would show a different number.
  const Case cases[] = {
      {"an order's customer", session::List::Saidas, 1001, window->Lists->btnConsultarCadastro,
       "(SELECT NFS_FKCLIENTE_ID FROM EMP_NFS WHERE NFS_ID = 1001)", "98765432000198", "98765432000198",
       F_PravexNFe::pgSaidas},
      {"an entry's party", session::List::Entradas, 123, window->Lists->btnConsultarCadastroEntradas,
       "(SELECT NFE_FKEMITENTE_ID FROM EMP_ENTRADA WHERE NFE_ID = 123)", "11444777000161", "11444777000161",
       F_PravexNFe::pgEntradas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The subquery is appended to the UPDATE, so the party is reached through the order or entry
    // rather than a fixed id. The CNPJ goes as a bound parameter.
    Exec(std::string("UPDATE ENT SET ENT_CNPJCPF = ? WHERE ENT_ID = ") + c.party, {std::string(c.document)});
    Select(c.list, c.row);
    // Setting the page before the click lets the last check show that the button leaves the page
    // unchanged.
    window->PageControl3->setCurrentIndex(c.page);
    c.button->click();
    EXPECT_EQ(Cadastro().CNPJ(), c.asked) << Shown().toStdString();
    EXPECT_GT(Cadastro().cStat, 0);
    // The operator's message is cStat, " - " and xMotivo of the answer. A cStat above zero shows
    // that an answer was actually read.
    EXPECT_EQ(op.texts().back().toStdString(), std::to_string(Cadastro().cStat) + " - " + Cadastro().xMotivo);
    EXPECT_EQ(window->PageControl3->currentIndex(), c.page);
  }
}

// A cancelled note reads as cancelled in the status columns of "NF-e's de Saídas", and "CONSULTAR
// XML" tells the authority's situation and both protocols.
TEST_F(ListsImportConsultations, ACancelledNoteReadsCancelledAndItsConsultationSaysSo) {
  const erp::Row record = Authorized();
  Select(session::List::NFs, record.integer("NFSR_ID"));
  // Queues the cancellation reason, then a no for the prompt that follows it.
  op.Answer(QStringLiteral("Cliente desistiu da compra")).No();
  window->Lists->btnCancXML->click();
  const erp::Row cancelled = ReturnRecords(1001).front();
  // 135 is the authority's code for a registered event, here the cancellation.
  ASSERT_EQ(cancelled.text("NFSR_CANCELA_CODSTATUS"), "135") << Shown().toStdString();

  // Select refreshes the list, so the row read below reflects the cancellation.
  Select(session::List::NFs, record.integer("NFSR_ID"));
  const std::optional<erp::lists::ListRow> row = window->SelectedRow(session::List::NFs);
  ASSERT_TRUE(row);
  // Although the record holds 135 for the event, the list's status columns show the note itself as
  // cancelled, 101.
  EXPECT_EQ(row->Text(QStringLiteral("REC_CODSTATUS")), QStringLiteral("101"));
  EXPECT_EQ(row->Text(QStringLiteral("REC_DESCSTATUS")), QStringLiteral("Cancelamento de NF-e homologado"));

  window->Lists->btnConsultarXML->click();
  // Searches from the end for the last plain message, skipping any other kind shown after it.
  const auto shown = std::find_if(op.shown().rbegin(), op.shown().rend(), [](const ScriptedOperator::Shown& s) {
    return s.kind == ScriptedOperator::Kind::Message;
  });
  ASSERT_NE(shown, op.shown().rend());
  // The consultation lists the situation, then the authorization protocol, then the cancellation
  // event's protocol, each on its own line.
  EXPECT_EQ(shown->text.toStdString(),
            "101 - Cancelamento de NF-e homologado\nProtocolo: " + record.text("NFSR_RECIBO_PROTOCOLO") +
                "\nProtocolo do evento Cancelamento: " + cancelled.text("NFSR_CANCELA_PROTOCOLO"));
}

// A number voided from "Xml Entradas" stays listed there, marked as voided.
TEST_F(ListsImportConsultations, ANumberVoidedFromXmlEntradasIsListed) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Entradas, 123);
  // Supplies the key the entry generation asks for.
  op.Answer(QString::fromStdString(pravex::test::DemoSaleKey()));
  l.btnGerarEntrada->click();
  // Exactly one return record must be linked to entry 123 after generation.
  const erp::Rows generated =
      erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = 123 ORDER BY NFSR_ID");
  ASSERT_EQ(generated.size(), 1u) << Shown().toStdString();
  // The generated note is selected in "Xml Entradas", so the voiding dialog takes its number from
  // this row.
  Select(session::List::XmlEntradas, generated.front().integer("NFSR_ID"));

  // A zero-delay timer fires inside the modal loop that click() enters, so it can confirm the
  // dialog. If no F_NFeInutilizacao is the active modal widget, it does nothing.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<F_NFeInutilizacao*>(QApplication::activeModalWidget())) dialog->btnConfInutClick();
  });
  l.btnInutilizarNumDev->click();
  const erp::Rows voided = erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_NF_NUMERO = ?",
                                          {generated.front().text("NFSR_NF_NUMERO")});
  ASSERT_FALSE(voided.empty());
  // 102 is the authority's code for a homologated voiding of a number.
  EXPECT_EQ(voided.front().text("NFSR_INUT_CODSTATUS"), "102") << Shown().toStdString();

  window->Refresh(session::List::XmlEntradas);
  window->Refresh(session::List::XmlSaidas);
  const QVariant number = QString::fromStdString(generated.front().text("NFSR_NF_NUMERO"));
  // Either XML list may hold the voided number, so a match in either one passes.
  EXPECT_TRUE(window->SelectRow(session::List::XmlEntradas, QStringLiteral("NF_NUMERO"), number) ||
              window->SelectRow(session::List::XmlSaidas, QStringLiteral("NF_NUMERO"), number));
  const std::optional<erp::lists::ListRow> row = window->SelectedRow(session::List::XmlEntradas);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text(QStringLiteral("COD_INUT")), QStringLiteral("102"));

  // A number no note has, voided from "Xml Entradas" with no row selected.
  l.DBGrid_XMLs_Entradas->setCurrentIndex(QModelIndex());
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<F_NFeInutilizacao*>(QApplication::activeModalWidget())) {
      dialog->CBModelo->setCurrentIndex(dialog->CBModelo->findText(QStringLiteral("NFe - 55")));
      if (dialog->edtSerie->text().isEmpty()) dialog->edtSerie->setText(QStringLiteral("1"));
      // The justification is kept only if it already has 15 characters; otherwise a 37-character
      // text replaces it.
      if (dialog->MemJustificativa->toPlainText().size() < 15)
        dialog->MemJustificativa->setPlainText(QStringLiteral("Numero saltado na sequencia das notas"));
      dialog->edtNumIni->setText(QStringLiteral("77"));
      dialog->edtNumFin->setText(QStringLiteral("77"));
      dialog->btnConfInutClick();
      // If confirming left the dialog open, reject closes it so click() returns. The checks below
      // then fail, with the operator's messages attached.
      if (dialog->isVisible()) dialog->reject(); // refused: the message tells why
    }
  });
  l.btnInutilizarNumDev->click();
  // Numbers are stored zero-padded to nine digits, so 77 is looked up as '000000077'.
  const erp::Rows free = erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_NF_NUMERO = '000000077'");
  ASSERT_EQ(free.size(), 1u) << Shown().toStdString();
  EXPECT_EQ(free.front().text("NFSR_INUT_CODSTATUS"), "102") << Shown().toStdString();
  window->Refresh(session::List::XmlEntradas);
  window->Refresh(session::List::XmlSaidas);
  // A voided number tied to no note is listed in both XML lists.
  EXPECT_TRUE(window->SelectRow(session::List::XmlEntradas, QStringLiteral("NF_NUMERO"), QStringLiteral("000000077")));
  EXPECT_TRUE(window->SelectRow(session::List::XmlSaidas, QStringLiteral("NF_NUMERO"), QStringLiteral("000000077")));
}

// "ENVIAR XML" of a generated note: once authorized it leaves "Xml Saídas" (also after ATUALIZAR)
// and its pending copy leaves "emProcessamento".
TEST_F(ListsImportConsultations, AnXmlSentAndAuthorizedLeavesXmlSaidasAndEmProcessamento) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1002);
  // QPushButton::click does nothing on a disabled button, so the button is enabled first to make
  // sure its handler runs.
  l.btnGerarXML->setEnabled(true);
  l.btnGerarXML->click();
  const erp::Row generated = ReturnRecords(1002).front();
  const std::string key = generated.text("NFSR_CHAVEACESSO");
  // Generation leaves the XML, named by its key, in the model's in-processing folder. Once
  // authorized, it must be gone from there.
  const fs::path pending = workflows::InProcessingFolder(home.string(), moNFe) + workflows::NoteFileName(key);
  ASSERT_TRUE(fs::exists(pending)) << Shown().toStdString();

  Select(session::List::XmlSaidas, generated.integer("NFSR_ID"));
  op.No(); // the e-mail offer
  l.btnEnviarXML->setEnabled(true);
  l.btnEnviarXML->click();
  // 100 is the authorization. Only after it should the row leave "Xml Saídas".
  ASSERT_EQ(ReturnRecords(1002).back().text("NFSR_RECIBO_CODSTATUS"), "100") << Shown().toStdString();
  window->Refresh(session::List::XmlSaidas);
  // Even after ATUALIZAR, no row with the note's NFSR_ID is found.
  EXPECT_FALSE(window->SelectRow(session::List::XmlSaidas, QStringLiteral("CODIGO"),
                                 QVariant::fromValue(generated.integer("NFSR_ID"))));
  EXPECT_FALSE(fs::exists(pending));
}

// The band tells a contingency form beside the environment, and the normal form without it.
TEST_F(ListsImportConsultations, TheBandShowsTheContingency) {
  // This is the contingency reason the FS-IA choice asks for. At 21 characters it is long enough.
  op.Answer(QStringLiteral("Sefaz BA sem resposta"));
  // Index 1 is FS-IA. The combo is set and its handler is called with the same index.
  window->Settings->CBForEmis->setCurrentIndex(1);
  window->Configuracao->CBForEmisSelect(1);
  EXPECT_EQ(window->lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));
  EXPECT_EQ(window->lblContingencia->text(), QStringLiteral("CONTINGÊNCIA FS-IA"));
  // isVisibleTo checks that the label would show with the window, even though the window itself is
  // never shown.
  EXPECT_TRUE(window->lblContingencia->isVisibleTo(window.get()));
  window->Settings->CBForEmis->setCurrentIndex(0);
  window->Configuracao->CBForEmisSelect(0);
  EXPECT_EQ(window->lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));
  EXPECT_FALSE(window->lblContingencia->isVisibleTo(window.get()));
}

// A workstation in another zone than the issuer's state: the generation's moment, the authorization's
// and the Log's all read on the issuer's clock.
TEST_F(ListsImportConsultations, TheMomentsOfNotesAndLogReadInTheIssuersZone) {
  // A POSIX zone nine hours ahead of UTC. A moment taken from the workstation's clock would fall
  // hours away from the issuer's.
  const pravex::test::ScopedTimeZone tokyo("JST-9");
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1002);
  l.btnGerarXML->setEnabled(true);
  l.btnGerarXML->click();
  const erp::Row generated = ReturnRecords(1002).front();
  // Authorizes order 1001 right after order 1002 is generated, so both moments fall within the
  // same few minutes.
  const erp::Row authorized = Authorized();
  const auto timeOf = [](const erp::Row& r, const char* column) {
    const DateTime t = r.dateTime(column);
    return QTime(t.hour, t.minute, t.second);
  };
  const QTime generatedAt = timeOf(generated, "NFSR_RECIBO_HORA_ENTREGA");
  const QTime authorizedAt = timeOf(authorized, "NFSR_HORA_AUTORIZACAO");
  // Distance on a 24-hour clock, so moments across midnight still count as close: 23:58 and 00:03
  // give min(86100, 300) = 300 seconds.
  const auto apart = [](const QTime& a, const QTime& b) {
    const int secs = std::abs(a.secsTo(b));
    return std::min(secs, 24 * 3600 - secs);
  };
  // Ten minutes leaves room for the test's own run time, while a wrong zone would put the two
  // moments hours apart.
  EXPECT_LT(apart(generatedAt, authorizedAt), 10 * 60)
      << generatedAt.toString().toStdString() << " " << authorizedAt.toString().toStdString();
  const QString log = window->PageControl2->memoLog->toPlainText();
  QString lastStamp;
  // Matches a line that starts with dd/mm/yyyy, a time and two spaces. MultilineOption lets ^
  // match at each log line, and the loop keeps the last time captured.
  static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} (\\d\\d:\\d\\d:\\d\\d)  "),
                                        QRegularExpression::MultilineOption);
  for (auto it = stamp.globalMatch(log); it.hasNext();) lastStamp = it.next().captured(1);
  const QTime loggedAt = QTime::fromString(lastStamp, QStringLiteral("HH:mm:ss"));
  // An invalid time means no stamped line was found in the Log.
  ASSERT_TRUE(loggedAt.isValid()) << log.toStdString();
  EXPECT_LT(apart(loggedAt, authorizedAt), 10 * 60) << lastStamp.toStdString();
}

} // namespace
} // namespace pravex::shell::test
