/*
 * Runs a cancellation in two phases that share pending_: a send step loads a note or takes typed
 * answers, builds one cancellation event in the engine and sends it through Send, and a record
 * step writes that answer. The public record steps go through WithXml or ByKey, which check the
 * row, query the service status and run the send step before RecordAndFinish. RecordAndFinish runs
 * a record function whose writes go through Record in one transaction, then prints, attaches the
 * protocol, offers the e-mail and clears pending_. compositionFailed_ marks a batch that failed,
 * and currentReturnId_ names the record a refusal is written to.
 */
#include "workflows/Cancellation.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/CodigosStatus.h"
#include "erp/Sql.h"
#include "operator/CheckedPrompt.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/AnswerChecks.h"
#include "workflows/Consultations.h"
#include "workflows/EmailDelivery.h"
#include "workflows/NoteFolders.h"
#include "workflows/OutcomeNotice.h"
#include "workflows/OutcomeTexts.h"
#include "workflows/Printing.h"
#include "workflows/ProtocolAttachment.h"
#include "workflows/RecordTexts.h"
#include "workflows/SelectionRequired.h"
#include "workflows/WorkflowEnd.h"

#include <QDate>

namespace pravex::workflows {

namespace {

const QString kTitle = QStringLiteral("WebServices Eventos: Cancelamento");
const QString kXmlFilter = QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");

// The author's check, made as it is typed; the key's and the protocol's are shared with the import.
QString AuthorRefusal(const QString& text) {
  // Only the count of what SomenteNumeros returns is checked: 11 or 14 is accepted, any other
  // count refused.
  const std::size_t digits = SomenteNumeros(text.toStdString()).size();
  if (digits == 11 || digits == 14) return {};
  return QStringLiteral("Atenção: Informe o CNPJ (14 dígitos) ou o CPF (11 dígitos) do autor do evento.");
}

// A row whose cancellation status is a registered one was cancelled by the authority before.
bool AlreadyCancelled(const SelectedRow& note) {
  // An absent row counts as not cancelled.
  return note && webservices::CancelamentoRegistrado(note->Text(QStringLiteral("CANCELA_CODSTATUS")).toInt());
}

// A registered cancellation on the record is never overwritten by a later refusal or failure.
bool CancellationRecorded(erp::Dm_NFe& dm, long long returnId) {
  const erp::Rows record = dm.EditarRetorno(returnId);
  return !record.empty() && webservices::CancelamentoRegistrado(
                                QString::fromStdString(record.front().text("NFSR_CANCELA_CODSTATUS")).toInt());
}

long long OrderOfRecord(erp::Dm_NFe& dm, long long returnId) {
  const erp::Rows record = dm.EditarRetorno(returnId);
  // A missing record gives 0, which callers take as no order to delete.
  if (record.empty()) return 0;
  return QString::fromStdString(record.front().text("NFSR_PED_NUMERO")).trimmed().toLongLong();
}

} // namespace

// --- record steps ---

EventOutcome Cancellation::btnCancXMLClick(const SelectedRow& note) { return WithXml(Direction::Outgoing, note); }

EventOutcome Cancellation::btnCancXMLDevClick(const SelectedRow& note) { return WithXml(Direction::Entries, note); }

EventOutcome Cancellation::btnCancCHAVEClick(const SelectedRow& note) { return ByKey(Direction::Outgoing, note); }

EventOutcome Cancellation::btnCancCHAVEDevClick(const SelectedRow& note) { return ByKey(Direction::Entries, note); }

EventOutcome Cancellation::WithXml(Direction direction, const SelectedRow& note) {
  const bool outgoing = direction == Direction::Outgoing;
  const List list = outgoing ? List::NFs : List::NfsEntradas;
  // When RowSelected refuses, the step returns an empty outcome before anything is sent.
  if (!RowSelected(s_, note, RowKind::Note)) return {};
  // Kept for the whole run: Send writes a refusal to currentReturnId_, and the e-mail offer uses
  // both ids.
  currentOrderId_ = note->Value(outgoing ? QStringLiteral("NFS_ID") : QStringLiteral("NFE_ID")).toLongLong();
  currentReturnId_ = note->Value(QStringLiteral("CODIGO")).toLongLong();
  s_.Paths();
  // A row already cancelled is refused before the service query, so no second event is sent.
  if (AlreadyCancelled(note)) {
    s_.Op().ShowMessage(QStringLiteral("Essa Nota Fiscal já encontra-se permanentemente cancelada!"));
    s_.View().Focus(outgoing ? Button::AtualizarNFe : Button::AtualizarNfeEntradas);
    return {};
  }
  WorkflowEnd end(s_);
  Consultations(s_).btnStatusServClick();
  const bool sent = outgoing ? btnCancNFClick(note) : CancNFDev(note);
  // Two exits without recording: an abandoned prompt reports Recorded false, a failed batch
  // reports it true.
  if (!sent || !compositionFailed_.empty()) {
    s_.View().Refresh(list);
    return Outcome(!compositionFailed_.empty());
  }
  return RecordAndFinish(direction, note, [&] {
    // Read before the transaction; an order is looked up only for a registered outgoing
    // cancellation, and 0 skips the deletion.
    const long long order =
        outgoing && webservices::EventoRegistrado(pending_.StatusCode) ? OrderOfRecord(s_.Dm(), currentReturnId_) : 0;
    return Record([&] {
      s_.Dm().EditarRetornoApply(currentReturnId_, CancellationFields());
      if (order > 0) s_.Dm().DeleteOrder(order);
    });
  });
}

EventOutcome Cancellation::RecordAndFinish(Direction direction, const SelectedRow& attachTo,
                                           const std::function<bool()>& record) {
  const bool outgoing = direction == Direction::Outgoing;
  // Read from the status code Send left in pending_, so the send step must run before this.
  const bool registered = webservices::EventoRegistrado(pending_.StatusCode);
  if (!registered)
    s_.Op().ShowMessage(QString::number(pending_.StatusCode) + QStringLiteral(" - ") +
                        QString::fromStdString(pending_.StatusReason));
  // The record function runs whether or not the event was registered.
  const bool recorded = record();
  const EventOutcome outcome = Outcome(recorded);
  s_.View().Refresh(outgoing ? List::NFs : List::NfsEntradas);
  // Printed once recorded: a printer's failure must not leave a registered cancellation unrecorded.
  // The operator reads the outcome first, then what became of the printout.
  if (registered)
    PrintThenTell(s_,
                  EventOutcomeText(QStringLiteral("Cancelamento"),
                                   pending_.AccessKey.empty() ? SentEventKey(s_) : pending_.AccessKey,
                                   pending_.StatusCode, pending_.StatusReason, pending_.EventProtocol),
                  [&] {
                    // Only outgoing cancellations print the event.
                    if (outgoing) PrintEvent();
                  });
  // After the record and the printout (which needs the loaded note): a failure there undoes nothing.
  if (registered && attachTo) ProtocolAttachment(s_).AfterEvent(attachTo, !outgoing);
  // The e-mail is offered only when a registered cancellation reached the record.
  if (outgoing && registered && recorded) EmailDelivery(s_).OfferAfterEvent(currentOrderId_, currentReturnId_);
  // Cleared so a later run starts with no answer.
  pending_ = {};
  s_.View().BringToFront(outgoing ? pgNFs : pgNfsEntradas);
  return outcome;
}

EventOutcome Cancellation::ByKey(Direction direction, const SelectedRow& note) {
  const bool outgoing = direction == Direction::Outgoing;
  const List list = outgoing ? List::NFs : List::NfsEntradas;
  if (!s_.Op().Confirm(QStringLiteral("ATENÇÃO! Este cancelamento deve ser utilizado apenas quando não existir\r"
                                      "o arquivo \"XML\" e/ou registro da nota no grid \"NF-e\". Deseja prosseguir?")))
    return {};
  // The key way also runs without a row; the ids are then 0, and Send writes no refusal to any
  // record.
  currentOrderId_ = note ? note->Value(outgoing ? QStringLiteral("NFS_ID") : QStringLiteral("NFE_ID")).toLongLong() : 0;
  currentReturnId_ = note ? note->Value(QStringLiteral("CODIGO")).toLongLong() : 0;
  s_.Paths();
  WorkflowEnd end(s_);
  Consultations(s_).btnStatusServClick();
  if (!btnCancelarChaveClick(note) || !compositionFailed_.empty()) {
    s_.View().Refresh(list);
    return Outcome(!compositionFailed_.empty());
  }
  // No note file is known to the key way: nothing to attach the protocol to.
  return RecordAndFinish(direction, std::nullopt, [&] { return RecordByKey(direction); });
}

bool Cancellation::RecordByKey(Direction direction) {
  const bool outgoing = direction == Direction::Outgoing;
  const bool registered = webservices::EventoRegistrado(pending_.StatusCode);
  // The note's own record: the one of its number and key (a record of the same number in another
  // series or model is another note).
  long long found = 0;
  // The first record of the number whose key is empty or equal to the sent key is taken; with
  // none, a new record is appended below.
  for (const erp::Row& r : s_.Dm().EditarRetCanc(pending_.NoteNumber)) {
    const std::string key = r.text("NFSR_CHAVEACESSO");
    if (key.empty() || key == pending_.AccessKey) {
      found = r.integer("NFSR_ID");
      break;
    }
  }
  const long long foundOrder = found ? OrderOfRecord(s_.Dm(), found) : 0;
  // A refusal that follows a registered cancellation leaves the record untouched and still reports
  // it recorded.
  if (found && !registered && CancellationRecorded(s_.Dm(), found)) return true;
  const bool recorded = Record([&] {
    if (found) {
      s_.Dm().EditarRetornoApply(found, CancellationFields());
      if (outgoing && registered && foundOrder > 0) s_.Dm().DeleteOrder(foundOrder);
      return;
    }
    // A new record carries the note's identity from the key and the prompts, followed by the seven
    // cancellation fields.
    erp::Fields fields = {
        {"NFSR_NF_NUMERO", pending_.NoteNumber},
        {"NFSR_RECIBO_PROTOCOLO", pending_.AuthorizationProtocol},
        {"NFSR_NF_SERIE", pending_.Series},
        {"NFSR_NF_MODELO", std::string(outgoing && s_.Model() == moNFCe ? "65" : "55")},
        {"NFSR_NUM_LOTE", pending_.LotId},
        {"NFSR_AMBIENTE", pending_.EnvironmentCode},
        {"NFSR_CHAVEACESSO", pending_.AccessKey},
    };
    for (auto& field : CancellationFields()) fields.push_back(std::move(field));
    if (outgoing) fields.emplace_back("NFSR_PED_NUMERO", std::to_string(pending_.OrderNumber));
    s_.Dm().NFSRetornoAppend(fields);
    // Here the order deleted is the typed one, not one read from a record.
    if (outgoing && registered) s_.Dm().DeleteOrder(pending_.OrderNumber);
  });
  return recorded;
}

bool Cancellation::Record(const std::function<void()>& writes) {
  WaitOverlayGuard wait(s_.Op());
  try {
    erp::atomically(s_.Dm().Connection(), writes);
    return true;
  } catch (const std::exception& e) {
    if (!webservices::EventoRegistrado(pending_.StatusCode)) throw; // nothing the authority holds is lost
    // Only a registered cancellation whose writes failed reaches here: the overlay is closed
    // before the operator is told, and false marks it unrecorded.
    s_.Op().CloseWaitOverlay();
    TellEventNotRecorded(s_, QStringLiteral("O cancelamento"), pending_.EventProtocol, e);
    return false;
  }
}

erp::Fields Cancellation::CancellationFields() const {
  // StatusCode is written as decimal text; the justification and reason pass through Truncated
  // with 300 and 255.
  return {
      {"NFSR_CANCELA_TIPO", pending_.Kind},
      {"NFSR_CANCELA_DATA", DateValue(pending_.EventDate)},
      {"NFSR_CANCELA_HORA", TimeValue(pending_.EventTime)},
      {"NFSR_CANCELA_PROTOCOLO", pending_.EventProtocol},
      {"NFSR_CANCELA_JUSTIF", Truncated(pending_.Justification, 300)},
      {"NFSR_CANCELA_CODSTATUS", std::to_string(pending_.StatusCode)},
      {"NFSR_CANCELA_DESCSTATUS", Truncated(pending_.StatusReason, 255)},
  };
}

void Cancellation::PrintEvent() { Printing(s_).PrintSentEvents(); }

EventOutcome Cancellation::Outcome(bool recorded) const {
  EventOutcome o;
  // True after a failed batch; otherwise true only when a send step set Kind, which happens just
  // before Send, so an abandoned prompt gives false.
  o.Sent = compositionFailed_.empty() ? !pending_.Kind.empty() : true;
  o.Registered = webservices::EventoRegistrado(pending_.StatusCode);
  o.Recorded = recorded;
  o.StatusCode = pending_.StatusCode;
  o.StatusReason = pending_.StatusReason;
  o.Protocol = pending_.EventProtocol;
  o.ReturnId = currentReturnId_;
  return o;
}

// --- send steps ---

bool Cancellation::btnCancNFClick(const SelectedRow& note) {
  return SendWithXml(note, QStringLiteral("Erro de digitação da NF-e."));
}

// No text of the program's own in the box: OK would send it as the legal reason.
bool Cancellation::CancNFDev(const SelectedRow& note) { return SendWithXml(note, QString()); }

bool Cancellation::LoadNote(const SelectedRow& note) {
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  // Cleared first, so a note from an earlier run is never the one cancelled.
  notas.Clear();
  const auto& arquivos = s_.Engine().Configuracoes().Arquivos();
  // Without a row or a valid authorization date the monthly folder is skipped and the operator
  // picks a file.
  const QDate authorized = note ? note->Value(QStringLiteral("DT_AUT")).toDate() : QDate();
  if (authorized.isValid()) {
    // The folder of the authorization's year and month, joined with a file name built from the
    // row's key; an empty result goes on to the file dialog.
    const std::string file =
        ExistingFile(MonthlyFolder(arquivos.PathNFe, authorized.year(), authorized.month()) +
                     NoteFileName(note->Text(QStringLiteral("CHAVE_NOTA")).trimmed().toStdString()));
    if (!file.empty()) {
      try {
        notas.LoadFromFile(file);
        if (notas.Count() > 0) return true;
      } catch (const SilentAbort&) {
        // SilentAbort is passed on; any other load error clears the notes and falls back to the
        // dialog.
        throw;
      } catch (const std::exception&) {
        notas.Clear();
      }
    }
  }
  const std::optional<QString> chosen =
      s_.Op().OpenFile({QStringLiteral("Selecione a NFE"), QString::fromStdString(arquivos.PathSalvar()), kXmlFilter,
                        QStringLiteral("*.XML")});
  // Without a note there is nothing to cancel: the step ends with nothing sent.
  if (!chosen) return false;
  // Errors while loading the picked file are not caught here.
  notas.LoadFromFile(chosen->toStdString());
  return notas.Count() > 0;
}

bool Cancellation::SendWithXml(const SelectedRow& note, const QString& defaultJustification) {
  // Reset so an answer or failure from an earlier run is never recorded for this one.
  pending_ = {};
  compositionFailed_.clear();
  if (!LoadNote(note)) return false;
  const std::optional<QString> justification =
      AskJustification(s_, kTitle, QStringLiteral("Justificativa"), defaultJustification);
  if (!justification) return false;

  EventoNFe& eventos = s_.Engine().EventoNFe();
  eventos.Clear();
  // The lot is read from the row's NUM_LOTE text, so a row must be present here.
  const long long lot = IntegerOf(note->Text(QStringLiteral("NUM_LOTE")), "número de lote");
  eventos.idLote = lot;
  ItemEvento item;
  item.InfEvento.dhEvento = s_.Now();
  item.InfEvento.tpEvento = teCancelamento;
  item.InfEvento.detEvento.xJust = justification->toStdString();
  item.InfEvento.versaoEvento = "1.00";
  eventos.Evento.push_back(item);

  // Kind is set only once every prompt is answered, and Outcome's Sent reads it.
  pending_.Kind = kCancelWithXml;
  pending_.Justification = justification->toStdString();
  return Send(lot);
}

bool Cancellation::btnCancelarChaveClick(const SelectedRow& note) {
  pending_ = {};
  compositionFailed_.clear();
  // The answers start from the selected row, when there is one.
  const auto rowText = [&](const char* field) {
    return note ? note->Text(QString::fromLatin1(field)).trimmed() : QString();
  };
  const auto ask = [&](const char* label, const QString& value, const PromptCheck& check) {
    return InputChecked(s_.Op(), kTitle, QString::fromUtf8(label), value, check);
  };
  const auto integer = [](const char* what) {
    return [what](const QString& text) { return IntegerRefusal(text, what); };
  };
  const std::optional<QString> key = ask("Chave da NF-e", rowText("CHAVE_NOTA"), KeyRefusal);
  if (!key) return false;
  // Only what SomenteNumeros keeps goes on; the offsets below index into it.
  const std::string accessKey = SomenteNumeros(key->trimmed().toStdString());
  const std::optional<QString> lotText =
      ask("Identificador de controle do Lote de envio do Evento (Sugestão: Nº do Pedido)", rowText("NUM_LOTE"),
          integer("número de lote"));
  if (!lotText) return false;
  const long long lot = lotText->trimmed().toLongLong();
  const std::optional<QString> author =
      ask("CNPJ ou o CPF do autor do Evento", QString::fromStdString(accessKey.substr(6, 14)), AuthorRefusal);
  if (!author) return false;
  const std::optional<QString> protocol = ask("Protocolo de Autorização", rowText("REC_PROT"), ProtocolRefusal);
  if (!protocol) return false;
  // Empty: a text of the program's own in the box would be sent as the legal reason.
  const std::optional<QString> justification =
      AskJustification(s_, kTitle, QStringLiteral("Justificativa do Cancelamento"), QString());
  if (!justification) return false;
  const std::optional<QString> orderText = ask("Número do Pedido", rowText("NFS_ID"), integer("número de pedido"));
  if (!orderText) return false;
  const long long order = orderText->trimmed().toLongLong();

  NFeEngine& engine = s_.Engine();
  // Clears any loaded note, so the event rests on the typed key alone.
  engine.NotasFiscais().Clear();
  EventoNFe& eventos = engine.EventoNFe();
  eventos.Clear();
  eventos.idLote = lot;
  ItemEvento item;
  item.InfEvento.chNFe = accessKey;
  item.InfEvento.CNPJ = SomenteNumeros(author->toStdString());
  item.InfEvento.dhEvento = s_.Now();
  item.InfEvento.tpEvento = teCancelamento;
  item.InfEvento.detEvento.xJust = justification->toStdString();
  item.InfEvento.detEvento.nProt = protocol->trimmed().toStdString();
  item.InfEvento.versaoEvento = "1.00";
  eventos.Evento.push_back(item);

  pending_.Kind = kCancelByKey;
  pending_.AccessKey = accessKey;
  pending_.Justification = justification->toStdString();
  // With the key's characters numbered from 0, the note number is characters 25 to 33 and the
  // series characters 22 to 24.
  pending_.NoteNumber = accessKey.substr(25, 9);
  pending_.Series = accessKey.substr(22, 3);
  pending_.AuthorizationProtocol = protocol->trimmed().toStdString();
  pending_.LotId = std::to_string(lot);
  pending_.OrderNumber = order;
  const bool sent = Send(lot);
  // Read once the batch has been sent: "1" for production, "2" otherwise.
  pending_.EnvironmentCode = engine.WebServices().EnvEvento.TpAmb == taProducao ? "1" : "2";
  return sent;
}

bool Cancellation::Send(long long lot) {
  // Every answer field is kept even after a failure, so the record step and Outcome see what came
  // back.
  const EventAnswer answer = SendEventBatch(s_, lot);
  pending_.EventDate = answer.Date;
  pending_.EventTime = answer.Time;
  pending_.EventProtocol = answer.nProt;
  pending_.StatusCode = answer.cStat;
  pending_.StatusReason = answer.xMotivo;
  // Both paths return true; a failure shows only through compositionFailed_.
  if (!answer.Raised) return true;
  // The authority's refusal is kept on the selected record; a batch without an answer leaves it as
  // it was. The record step stops.
  if (answer.Answered && currentReturnId_ > 0 && !CancellationRecorded(s_.Dm(), currentReturnId_))
    s_.Dm().EditarRetornoApply(currentReturnId_, {{"NFSR_CANCELA_CODSTATUS", std::to_string(answer.cStat)},
                                                  {"NFSR_CANCELA_DESCSTATUS", Truncated(answer.xMotivo, 255)}});
  compositionFailed_ = "Sim";
  // The operator is told of the failure after the refusal has been written.
  TellSendFailure(s_, answer);
  return true;
}

} // namespace pravex::workflows
