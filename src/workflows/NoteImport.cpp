/*
 * Links a note authorized elsewhere to the selected order or entry note. Import checks the row and
 * its order value, asks for the order number and the file, and loads the note through
 * ImportedNote. It refuses a key that is already recorded. Record then asks for any missing key or
 * protocol, stores the file in the monthly note folder and appends the return record in one
 * transaction. Every stop returns 0, and the two buttons share Import through a Side.
 */
#include "workflows/NoteImport.h"

#include "composition/Messages.h"
#include "engine/core/DocumentoFiscal.h"
#include "erp/Sql.h"
#include "operator/CheckedPrompt.h"
#include "workflows/AnswerChecks.h"
#include "workflows/EventSend.h"
#include "workflows/ImportedNote.h"
#include "workflows/NoteFolders.h"
#include "workflows/OrderValue.h"
#include "workflows/RecordTexts.h"
#include "workflows/SelectionRequired.h"
#include "workflows/WorkflowEnd.h"

#include <filesystem>

namespace pravex::workflows {

namespace {

// The fields, in order: the order list, the notes list, the notes page, the link column, and
// whether the record is typed "ENTRADA".
const NoteImport::Side kSaidas{List::Saidas, List::NFs, pgNFs, "NFSR_FKNFS_ID", false};
const NoteImport::Side kEntradas{List::Entradas, List::NfsEntradas, pgNfsEntradas, "NFSR_FKNFE_ID", true};

const char kIncompleteTitle[] = "Vínculo: XML Incompleto!";

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

long long NoteImport::btnImpXMLClick(const SelectedRow& order) { return Import(kSaidas, order); }

long long NoteImport::btnImpXmlEntradasClick(const SelectedRow& entry) { return Import(kEntradas, entry); }

// WorkflowEnd lives for the whole import. Paths sets the engine's folders first, since ChosenFile
// and Record read them.
long long NoteImport::Import(const Side& side, const SelectedRow& row) {
  WorkflowEnd end(s_);
  try {
    s_.Paths();
    if (!RowSelected(s_, row, RowKind::Order)) return 0;
    // An order worth zero or less is never imported.
    if (OrderValue(*row) <= 0) {
      s_.Op().ShowMessage(QString::fromUtf8(composition::msg::kOrderValueZero));
      return 0;
    }
    const long long orderId = ChosenOrderId(*row);
    const std::string file = ChosenFile();

    std::unique_ptr<ImportedNote> imported;
    try {
      imported = std::make_unique<ImportedNote>(s_, file);
    } catch (const std::exception& e) {
      s_.Op().ShowMessage(QStringLiteral("Arquivo NFe Inválido\n") + QString::fromUtf8(e.what()));
      return 0;
    }
    s_.View().ShowXmlInTree({});

    const std::string protocolKey = imported->Note().procNFe.chNFe;
    // Only a key taken from the protocol is checked here; a typed key is checked in Record.
    if (!protocolKey.empty() && !s_.Dm().NFSRetornoByKey(protocolKey).empty()) {
      s_.Op().ShowMessage(QStringLiteral(
          "Esse arquivo XML já encontra-se registrado na base de dados. Favor verifique e tente novamente."));
      return 0;
    }
    const long long returnId = Record(side, *imported, orderId);
    if (returnId == 0) return 0;

    // The wait overlay raised in Record is closed before the lists are refreshed and the success
    // message is shown.
    s_.Op().CloseWaitOverlay();
    s_.View().Refresh(side.orders);
    s_.View().Refresh(side.notes);
    s_.View().BringToFront(side.notesPage);
    s_.Op().ShowMessage(QStringLiteral("O XML referente a nota: ") + Quoted(QString::number(imported->Note().ide.nNF)) +
                        QStringLiteral(" foi registrado e vinculado ao pedido: ") + Quoted(QString::number(orderId)) +
                        QStringLiteral(" com sucesso!"));
    return returnId;
  } catch (const SilentAbort&) {
    return 0;
  }
}

long long NoteImport::ChosenOrderId(const ListRow& row) {
  // Yes takes the row's CODIGO. No asks for a number until the answer parses as an integer.
  if (s_.Op().Confirm(QStringLiteral("ATENÇÃO! Esta importação corresponde ao \"PEDIDO\" selecionado?")))
    return row.Value(QStringLiteral("CODIGO")).toLongLong();
  const std::optional<QString> typed =
      InputChecked(s_.Op(), QStringLiteral("IMPORTAR TXT/XML (Apenas para duplicidade)"),
                   QStringLiteral("Informe o Número do Pedido"), {},
                   [](const QString& text) { return IntegerRefusal(text, "número de pedido"); });
  if (!typed) throw SilentAbort();
  return typed->trimmed().toLongLong();
}

std::string NoteImport::ChosenFile() {
  // The dialog starts in the engine's save folder with "*-nfe.XML" as the default filter. A
  // cancelled dialog raises SilentAbort.
  const std::optional<QString> chosen = s_.Op().OpenFile(
      {QStringLiteral("Selecione a NFE"), QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
       QStringLiteral("Arquivos NFE (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Arquivos TXT (*.TXT)|*.TXT|"
                      "Todos os Arquivos (*.*)|*.*"),
       QStringLiteral("*-nfe.XML")});
  if (!chosen) throw SilentAbort();
  return chosen->toStdString();
}

long long NoteImport::Record(const Side& side, ImportedNote& imported, long long orderId) {
  const NFe& note = imported.Note();
  const ProcNFe& prot = note.procNFe;
  // The typed key names the stored file and the record, and the protocol fills a column of 15
  // digits: each is asked until it is one.
  std::string key = prot.chNFe;
  if (key.empty()) {
    // The prompt is prefilled with the digits of infNFe.Id and repeats until KeyRefusal accepts
    // the answer. Only the answer's digits are kept.
    const std::optional<QString> confirmed =
        InputChecked(s_.Op(), QString::fromUtf8(kIncompleteTitle), QStringLiteral("Favor, confirme a chave da NF"),
                     QString::fromStdString(SomenteNumeros(note.infNFe.Id)), KeyRefusal);
    if (!confirmed) return 0;
    key = SomenteNumeros(confirmed->trimmed().toStdString());
    if (!s_.Dm().NFSRetornoByKey(key).empty()) {
      s_.Op().ShowMessage(QStringLiteral(
          "Esse arquivo XML já encontra-se registrado na base de dados. Favor verifique e tente novamente."));
      return 0;
    }
  }
  std::string protocol = prot.nProt;
  if (protocol.empty()) {
    const std::optional<QString> typed = InputChecked(s_.Op(), QString::fromUtf8(kIncompleteTitle),
                                                      QStringLiteral("Informe o nº do protocolo"), {}, ProtocolRefusal);
    if (!typed) return 0;
    protocol = typed->trimmed().toStdString();
  }
  // The wait overlay goes up only once every prompt has been answered.
  s_.Op().MyFormAguarde();

  // The environment comes from the protocol only when the protocol carried a key; otherwise
  // production is recorded.
  const bool hasProtocol = !prot.chNFe.empty();
  // Takes the receipt moment, or the issue date when the protocol has none, on the issuer's clock.
  // Its date and time fill both the authorization and the delivery columns, and its year and month
  // pick the folder.
  const DateTime authorized = s_.OnIssuerClock(prot.dhRecbto.isNull() ? note.ide.dEmi : prot.dhRecbto);
  // Defaults fill in for a missing protocol: status "100" and "Autorizado o uso da NF-e". For
  // example, series 1 gives "001", order 42 gives "000042", and note 1234 gives "000001234".
  const erp::Fields fields = {
      {"NFSR_NF_SERIE", "00" + std::to_string(note.ide.serie)},
      {"NFSR_NF_MODELO", std::to_string(note.ide.mod)},
      {"NFSR_CHAVEACESSO", key},
      {"NFSR_AMBIENTE", EnvironmentText(hasProtocol ? prot.tpAmb : taProducao)},
      {"NFSR_ASSINATURA", std::string("Assinatura Válida")},
      {"NFSR_NUM_LOTE", std::to_string(orderId)},
      {"NFSR_DATA_AUTORIZACAO", DateValue(DateText(authorized))},
      {"NFSR_RECIBO_DATA_ENTREGA", DateValue(DateText(authorized))},
      {"NFSR_HORA_AUTORIZACAO", TimeValue(TimeText(authorized))},
      {"NFSR_RECIBO_HORA_ENTREGA", TimeValue(TimeText(authorized))},
      {"NFSR_RECIBO_CODSTATUS", prot.cStat == 0 ? std::string("100") : std::to_string(prot.cStat)},
      {"NFSR_RECIBO_DESCSTATUS", Truncated(prot.xMotivo.empty() ? "Autorizado o uso da NF-e" : prot.xMotivo, 255)},
      {"NFSR_RECIBO_PROTOCOLO", protocol},
      {"NFSR_TEMPORESPOSTA", 0LL},
      {side.linkColumn, orderId},
      {"NFSR_PED_NUMERO", ZeroPadded(orderId, 6)},
      {"NFSR_NF_NUMERO", ZeroPadded(note.ide.nNF, 9)},
      {"NFSR_TIPO", side.entries ? std::string("ENTRADA") : DirectionText(note.ide.tpNF)},
      {"NFSR_FINALIDADE", PurposeText(note.ide.finNFe)},
  };

  // The file goes in first and leaves again if the record is refused, so that a failure leaves the
  // database and the folders as they were; a file already there is kept as it is.
  const std::string target =
      MonthlyFolder(s_.Engine().Configuracoes().Arquivos().PathNFe, authorized.year, authorized.month) +
      NoteFileName(key);
  // stored is true only when this call made the file, so a rollback never removes a file that was
  // already there.
  const bool stored = imported.StoreAt(target);
  long long returnId = 0;
  // The append runs in a transaction. Any failure removes the new file and raises again, leaving
  // the folders and the database as they were.
  try {
    erp::atomically(s_.Dm().Connection(), [&] { returnId = s_.Dm().NFSRetornoAppend(fields); });
  } catch (...) {
    std::error_code ec;
    if (stored) std::filesystem::remove(target, ec);
    throw;
  }
  return returnId;
}

} // namespace pravex::workflows
