/*
 * Drives the issuer's note of entry for a selected entry, from the button press to the stored
 * record. Each button first checks the row (Accepts), the NF-e model and the referenced key, then
 * secures the entry's number (NumberLinked) before composing. Generation signs and validates.
 * Generate-and-send and the stored-XML send go through Send, which turns to a consultation when
 * the answer leaves the outcome unknown. All steps share state_ (entry id, access key, lot, last
 * failure, return values), which records_ and collector_ also hold. Outcome copies state_ at the
 * end, and printing comes only after the records are written.
 */
#include "workflows/EntryEmission.h"

#include "composition/ComposeReturnNFe.h"
#include "composition/Messages.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "erp/ErpError.h"
#include "erp/Sql.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/ComposeOrder.h"
#include "workflows/EnvironmentMismatch.h"
#include "workflows/NoteFolders.h"
#include "workflows/OrderValue.h"
#include "workflows/OutcomeNotice.h"
#include "workflows/OutcomeTexts.h"
#include "workflows/Printing.h"
#include "workflows/RecordTexts.h"
#include "workflows/ReturnReference.h"
#include "workflows/SelectionRequired.h"
#include "workflows/SendAnswer.h"
#include "workflows/TokenRefusal.h"
#include "workflows/WorkflowEnd.h"

#include <QDate>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>

namespace pravex::workflows {

namespace {

constexpr char kDatabaseError[] = "Atenção: Erro de comunição com o Banco de Dados. Favor tente novamente!";
constexpr char kWrongLink[] = "Atenção: Vínculo incorreto! Favor tente novamente.";
constexpr char kOffline[] =
    "ATENÇÃO: EMISSÃO = OFFLINE! - Verifique a conexão com a internet e altere para \"NORMAL\".";

} // namespace

// The numbering, records, collector, response and signature helpers all share the session;
// records_ and collector_ also get state_, so they see what each step leaves there.
EntryEmission::EntryEmission(IssuerSession& s)
    : s_(s), numbering_(s, erp::NoteSource::Entry), records_(s, state_), collector_(s, state_), response_(s),
      signature_(s) {
  // Marks the state as an entry's note, so CurrentOrderId holds the entry's NFE_ID rather than an
  // order's id.
  state_.Source = erp::NoteSource::Entry;
}

// --- the buttons of "Entradas" ---

bool EntryEmission::Accepts(const SelectedRow& entry, bool offlineRefused) {
  // The buttons keep one EntryEmission: nothing of the last press may reach this one's outcome.
  state_.ResetReturnValues();
  // Ends with no message of its own when RowSelected refuses the row; the caller then returns an
  // empty EmissionOutcome.
  if (!RowSelected(s_, entry, RowKind::Order)) return false;
  // A zero or negative entry value ends the button before any number is reserved.
  if (OrderValue(*entry) <= 0) {
    s_.Op().ShowMessage(QString::fromUtf8(composition::msg::kOrderValueZero));
    return false;
  }
  // Only the generate button passes offlineRefused. In offline emission it shows the message and
  // opens the settings page, while the generate-and-send button goes on and skips the DANFE later.
  if (offlineRefused && s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine) {
    s_.Op().ShowMessage(QString::fromUtf8(kOffline));
    s_.View().BringToFront(pgConfiguracoes);
    return false;
  }
  // From here every step works on this id; ResetReturnValues above leaves the id alone, so only a
  // row that passed every check replaces it.
  state_.CurrentOrderId = entry->Value(QStringLiteral("CODIGO")).toLongLong();
  return true;
}

EmissionOutcome EntryEmission::btnGerarEntradaClick(const SelectedRow& entry, const std::string& referenceKey) {
  // A refused row gives an empty outcome, unlike Outcome(0) below, which carries the entry id and
  // sets its first field because no return record was made.
  if (!Accepts(entry, true)) return {};
  // Entries are issued as NF-e only: in NFC-e mode the button has nothing to do.
  if (s_.Model() != moNFe) return Outcome(0);
  // Read before the reference is chosen, since ReferenceChosen reads FINALIDADE from this query.
  state_.Identification = s_.Dm().IDNFeEntrada(state_.CurrentOrderId);
  if (!ReferenceChosen(referenceKey)) return Outcome(0);
  // The wait overlay shows before the number work; the failure paths of NumberLinked and Compose
  // close it themselves.
  s_.Op().MyFormAguarde();
  // Declared here so it is destroyed on every return below, the early ones included.
  WorkflowEnd end(s_);
  s_.Paths();
  // Generation reserves a number for an entry that has none, but does not check an existing number
  // against the recorded notes.
  if (!NumberLinked(false)) return Outcome(0);
  btnGerarDevolucaoClick();
  // A composer stop ends here; the list is refreshed so the entry's current state shows.
  if (!state_.Composition.CompositionFailed.empty()) {
    s_.View().Refresh(List::Entradas);
    return Outcome(0);
  }
  // The signature check's text goes into NFSR_ASSINATURA of the record written next.
  state_.Signature = signature_.btnValidarAssinaturaClick();
  // Outcome takes this record's id; an id of zero sets Outcome's first field.
  const long long returnId = records_.RecordOutcome();
  s_.View().Refresh(List::Entradas);
  s_.View().Refresh(List::XmlEntradas);
  s_.View().BringToFront(pgXmlEntradas);
  return Outcome(returnId);
}

EmissionOutcome EntryEmission::btnGerarEnviarEntradaClick(const SelectedRow& entry, const std::string& referenceKey) {
  if (!Accepts(entry, false)) return {};
  if (s_.Model() != moNFe) return Outcome(0);
  state_.Identification = s_.Dm().IDNFeEntrada(state_.CurrentOrderId);
  if (!ReferenceChosen(referenceKey)) return Outcome(0);
  // Runs on every exit from here, returns and exceptions alike, so the three lists always show
  // what was written.
  const auto refresh = qScopeGuard([this] {
    s_.View().Refresh(List::Entradas);
    s_.View().Refresh(List::XmlEntradas);
    s_.View().Refresh(List::NfsEntradas);
  });
  long long returnId = 0;
  {
    // Scoped to this block so it ends before the DANFE is printed and the outcome is told.
    WorkflowEnd end(s_);
    s_.Paths();
    s_.Op().MyFormAguarde();
    // The send path checks an existing number against the recorded notes, so a number already used
    // by a recorded note is not sent.
    if (!NumberLinked(true)) return Outcome(0);
    btnCriarEnviarDevClick();
    if (!state_.Composition.CompositionFailed.empty()) return Outcome(0);
    // The sent note gets the fixed signature text instead of a fresh check.
    state_.Signature = "Assinatura Válida";
    returnId = records_.RecordOutcome();
    // In order: the return record, then RecordSendEnded, then a copy of the note in the authorized
    // folder of the NF-e model.
    records_.RecordSendEnded();
    records_.SaveCopy(AuthorizedFolder(s_.ExecutableFolder(), moNFe), true);
    const DateTime now = s_.Now();
    // The folder date comes from the session clock and goes both into the members, for Outcome,
    // and into s_.Last with the access key.
    folderYear_ = now.year;
    folderMonth_ = now.month;
    s_.Last = {state_.AccessKey, folderYear_, folderMonth_};
  }
  // Read after the block. Offline emission skips the DANFE and ends on the XML list instead of the
  // sent list.
  const bool offline = s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine;
  // The DANFE once the outcome is recorded: a printer failure must not undo an authorization. The
  // operator reads the outcome first, then what became of the DANFE.
  const EmissionOutcome outcome = Outcome(returnId);
  PrintThenTell(s_, SendOutcomeText(outcome, moNFe), [&] {
    if (!offline) Printing(s_).btnGerarPDFClick();
  });
  s_.View().BringToFront(offline ? pgXmlEntradas : pgNfsEntradas);
  return outcome;
}

// A key given from outside wins and must parse; a bad one throws instead of returning false, so
// the caller gets an error rather than a silent stop.
bool EntryEmission::ReferenceChosen(const std::string& given) {
  // Cleared first so a key from an earlier press never reaches this composition.
  referenceKey_.clear();
  if (!given.empty()) {
    const std::optional<std::string> key = ReferenceKeyOf(given);
    if (!key) throw EDFeException("Chave de acesso referenciada inválida: " + given);
    referenceKey_ = *key;
    return true;
  }
  const std::string purpose = composition::RowView::First(state_.Identification).Text("FINALIDADE");
  // A purpose that refers to no note needs no key: referenceKey_ stays empty and the button goes
  // on.
  if (!composition::ReturnRefersToANote(purpose)) return true;
  const std::optional<std::string> key = ReturnReference(s_).Ask(state_.CurrentOrderId);
  // When the operator gives no key, the button ends with Outcome(0) before any number is taken.
  if (!key) return false;
  referenceKey_ = *key;
  return true;
}

// --- the number of the entry ---

bool EntryEmission::NumberLinked(bool checkLink) {
  // Only ErpError is caught here; the EDFeException for a missing entry leaves this method and the
  // button.
  try {
    const erp::Rows entry = s_.Dm().EditarEntrada(state_.CurrentOrderId);
    if (entry.empty()) throw EDFeException("Entrada não encontrada: " + std::to_string(state_.CurrentOrderId));
    // An empty NFE_NF_NUM means no number yet. A successful reservation is enough, and a refused
    // one falls through to the database message below.
    if (entry.front().text("NFE_NF_NUM").empty()) {
      if (numbering_.ReserveInvoiceNumber(state_.CurrentOrderId, moNFe)) return true;
    } else {
      // With a number already set, the generate button accepts it as it is; the send button
      // refuses it when LinkIsWrong finds a match.
      return !checkLink || !LinkIsWrong(entry.front());
    }
  } catch (const erp::ErpError&) {
  }
  // Reached after a refused reservation or a database error: the overlay closes, the message
  // shows, the list is refreshed and false is returned.
  s_.Op().CloseWaitOverlay();
  s_.Op().ShowMessage(QString::fromUtf8(kDatabaseError));
  s_.View().Refresh(List::Entradas);
  return false;
}

bool EntryEmission::LinkIsWrong(const erp::Row& entry) {
  // The number is cut to its digits and prefixed with 0, so an empty number parses as 0, then
  // padded to nine. For example "NF-1234" gives 1234, then "000001234", the form compared with
  // NFSR_NF_NUMERO.
  const std::string number = ZeroPadded(std::stoll("0" + SomenteNumeros(entry.text("NFE_NF_NUM"))), 9);
  // Only recorded notes of the entry's model are searched.
  const erp::Rows recorded = s_.Dm().CorreDup(entry.text("NFE_NF_MOD"));
  const auto used = std::find_if(recorded.begin(), recorded.end(),
                                 [&](const erp::Row& r) { return r.text("NFSR_NF_NUMERO") == number; });
  // No recorded note has this number, so the link holds.
  if (used == recorded.end()) return false;
  // The number went to another note: the entry is released and takes a new one next time.
  if (used->integer("NFSR_FKNFE_ID") != state_.CurrentOrderId) {
    // The number, model and status are cleared, so the next press finds NFE_NF_NUM empty and
    // reserves a new number through NumberLinked.
    s_.Dm().EditarEntradaApply(state_.CurrentOrderId, {{"NFE_NF_MSG", std::string("Pedido Livre")},
                                                       {"NFE_NF_NUM", erp::Value()},
                                                       {"NFE_NF_MOD", erp::Value()},
                                                       {"NFE_NF_RET", erp::Value()}});
    s_.View().Refresh(List::Entradas);
  }
  // Any match ends the send with the wrong-link message, even one recorded for this same entry;
  // only a match for another entry changes the entry above.
  s_.Op().CloseWaitOverlay();
  s_.Op().ShowMessage(QString::fromUtf8(kWrongLink));
  return true;
}

// --- the steps ---

bool EntryEmission::Compose() {
  // Each composition starts from empty values; the entry id and the return id survive.
  state_.ResetReturnValues();
  // The lot is the digits of the identification's NUMERO; the send and the collector both use it.
  state_.Lot = SomenteNumeros(composition::RowView::First(state_.Identification).Text("NUMERO"));
  // Emptied so the composed note is the only one loaded; the later steps use notas[0].
  s_.Engine().NotasFiscais().Clear();
  s_.Op().MyFormAguarde();
  const erp::Rows issuer = s_.Dm().Emitente();
  composition::ReturnSources sources{s_.Dm(),
                                     s_.Engine(),
                                     s_.Op(),
                                     state_.Composition,
                                     ChoicesOf(s_.Settings()),
                                     composition::RowView::First(state_.Identification),
                                     composition::RowView::First(issuer),
                                     state_.CurrentOrderId,
                                     [this] { return s_.Now(); },
                                     referenceKey_};
  {
    // The composer only reads: one transaction and prepared statements for all its queries.
    erp::ReadBatch batch(s_.Dm().Connection());
    composition::ComposeReturnNFe(sources);
  }
  // A stop leaves CompositionFailed non-empty, which the callers check; the overlay is closed
  // here.
  if (state_.Composition.CompositionFailed.empty()) return true;
  s_.Op().CloseWaitOverlay();
  return false;
}

void EntryEmission::btnGerarDevolucaoClick() {
  if (!Compose()) return;
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  try {
    // The access key is read after signing and before validation, so a validation failure is
    // recorded with the key.
    notas.Assinar();
    state_.AccessKey = notas[0].NumID();
    notas.Validar();
  } catch (const SilentAbort&) {
    throw; // the token's PIN was not given: nothing to record
  } catch (const std::exception& e) {
    s_.Op().CloseWaitOverlay();
    // The note's full validation text is preferred over the exception message when it is present.
    RecordFailure(notas[0].ErroValidacaoCompleto.empty() ? e.what() : notas[0].ErroValidacaoCompleto);
    TellTokenRefusal(s_, e);
    return;
  }
  s_.Op().CloseWaitOverlay();
  // Only a note that signed and validated is written to disk and shown on the answer page.
  notas[0].GravarXML();
  const std::string line = "Arquivo gerado em: " + notas[0].NomeArq;
  s_.Op().ShowMessage(QString::fromStdString(line));
  s_.View().AppendDados({line});
  s_.View().LoadRespostas(notas[0].NomeArq);
  s_.View().BringToFront(ResponsePage::XmlResposta);
  // Elapsed is 0 because nothing was sent; the values come from the generated note.
  collector_.CollectReturnValues(moNFe, state_.Lot, ReturnKind::Generated, 0);
}

void EntryEmission::btnCriarEnviarDevClick() {
  if (!Compose()) return;
  // A pending send that turns out authorized takes the place of the new one, so nothing is
  // generated or sent again.
  if (SettledByPendingSend()) {
    s_.Op().CloseWaitOverlay();
    collector_.CollectReturnValues(moNFe, state_.Lot, sentAs_, 0);
    return;
  }
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  if (notas.Count() == 0 && !Compose()) return; // the pending note had taken its place
  notas.GerarNFe();
  state_.AccessKey = notas[0].NumID();
  // Written on the entry before the send, so that if the outcome is never recorded,
  // SettledByPendingSend can find the file by this key.
  s_.Dm().EditarEntradaApply(state_.CurrentOrderId, {{"NFE_NF_CHAVEACESSO", state_.AccessKey}});
  bool authorized = false;
  {
    // The returned object lives only while Send runs; the block closes before the overlay does.
    const auto recorded = records_.RecordSendWhenItLeaves(moNFe);
    authorized = Send(s_.Settings().Sincrono);
  }
  s_.Op().CloseWaitOverlay();
  // A refusal or an unknown outcome is recorded with the text Send left in LastFailure.
  if (!authorized) return RecordFailure(state_.LastFailure);
  // A consulted result was already shown by the consultation, so only a plain send shows its send
  // answer.
  if (sentAs_ == ReturnKind::Sent) response_.ShowSendResponse(ResponseOf::NFe, s_.Settings().Sincrono);
  collector_.CollectReturnValues(moNFe, state_.Lot, sentAs_, state_.Elapsed);
}

bool EntryEmission::SettledByPendingSend() {
  const erp::Rows entry = s_.Dm().EditarEntrada(state_.CurrentOrderId);
  // Only a status that leaves the outcome unknown can point to a pending send.
  if (entry.empty() || !StatusLeavesOutcomeUnknown(entry.front().text("NFE_NF_RET"))) return false;
  const std::string pending = ExistingFile(InProcessingFolder(s_.ExecutableFolder(), moNFe) +
                                           NoteFileName(entry.front().text("NFE_NF_CHAVEACESSO")));
  // No XML is left under this key in the in-processing folder, so there is nothing to settle.
  if (pending.empty()) return false;
  NFeEngine& engine = s_.Engine();
  engine.NotasFiscais().Clear();
  engine.NotasFiscais().LoadFromFile(pending);
  try {
    engine.Consultar();
    const auto& consulta = engine.WebServices().Consulta;
    s_.View().ShowResponse(consulta.RetWS, consulta.RetornoWS);
    const NotaFiscal& nota = engine.NotasFiscais()[0];
    // Settled only with a protocol number and a confirmed note; anything else falls through to a
    // new send.
    if (!nota.NFe.procNFe.nProt.empty() && nota.Confirmada()) {
      state_.AccessKey = nota.NumID();
      sentAs_ = ReturnKind::SentAndConsulted;
      return true;
    }
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception&) {
    // Not settled: the note is composed and sent again, and its answer decides.
  }
  // The pending note is removed, so btnCriarEnviarDevClick composes again before generating.
  engine.NotasFiscais().Clear();
  return false;
}

bool EntryEmission::Send(bool synchronous) {
  NFeEngine& engine = s_.Engine();
  // Both web-service answers are cleared so AnswerOfSend reads this send's answer, not an earlier
  // one.
  engine.WebServices().Enviar.Clear();
  engine.WebServices().Retorno.Clear();
  // Starts as a plain send; only an authorized consultation turns it into SentAndConsulted.
  sentAs_ = ReturnKind::Sent;
  const auto start = std::chrono::steady_clock::now();
  // Milliseconds on the steady clock, taken on success and on failure alike.
  const auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  try {
    engine.Enviar(state_.Lot, false, synchronous, false);
    state_.Elapsed = elapsed();
    return true;
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    state_.Elapsed = elapsed();
    state_.LastFailure = records_.LastSendStatus(&e);
    TellTokenRefusal(s_, e);
    // A clear refusal returns false here; no answer or a duplicity goes on to the consultation.
    if (!AnswerLeavesOutcomeUnknown(AnswerOfSend(engine).cStat)) return false;
  }
  // No answer, or a duplicity: the authority may have the note authorized all the same.
  try {
    engine.Consultar();
  } catch (const std::exception& e) {
    // The outcome stays unknown; the record says why the consultation did not settle it.
    state_.LastFailure += " (consulta: " + QString::fromUtf8(e.what()).simplified().toStdString() + ")";
    return false;
  }
  const auto& consulta = engine.WebServices().Consulta;
  s_.View().ShowResponse(consulta.RetWS, consulta.RetornoWS);
  const NotaFiscal& nota = engine.NotasFiscais()[0];
  // Without a protocol or a confirmation, the send counts as failed and keeps the send's failure
  // text.
  if (nota.NFe.procNFe.nProt.empty() || !nota.Confirmada()) return false;
  sentAs_ = ReturnKind::SentAndConsulted;
  return true;
}

void EntryEmission::RecordFailure(const std::string& status) {
  // RecordSendFailure gets the id, model, random code and access key; the text reaches it through
  // state_.LastFailure.
  state_.LastFailure = status;
  records_.RecordSendFailure(state_.CurrentOrderId, moNFe, state_.RandomCode, state_.AccessKey);
}

// --- "ENVIAR XML" of "Xml Entradas" ---

EmissionOutcome EntryEmission::btn_EnviarDevClick(const SelectedRow& xml) {
  if (!xml || xml->Text(QStringLiteral("NFE_ID")).isEmpty()) return {}; // a voiding row
  // The entry id and its generation record's id both come from the XML row; that record is the one
  // updated below.
  state_.CurrentOrderId = xml->Value(QStringLiteral("NFE_ID")).toLongLong();
  state_.CurrentReturnId = xml->Value(QStringLiteral("CODIGO")).toLongLong();
  // A row whose COD_INUT is "102" is refused with the message, and focus moves to the update
  // button.
  if (xml->Text(QStringLiteral("COD_INUT")) == QLatin1String("102")) {
    s_.Op().ShowMessage(QStringLiteral("Essa numeração encontra-se permanentemente inutilizada!"));
    s_.View().Focus(Button::AtualizarXMLEntradas);
    return {};
  }
  // Refreshes both lists on every exit, including the early returns and exceptions.
  const auto refresh = qScopeGuard([this] {
    s_.View().Refresh(List::XmlEntradas);
    s_.View().Refresh(List::NfsEntradas);
  });
  EmissionOutcome outcome;
  {
    WorkflowEnd end(s_);
    s_.Paths();
    state_.Identification = s_.Dm().IDNFeEntrada(state_.CurrentOrderId);
    // Loads and sends the note; a failure or a cancelled file choice sets CompositionFailed and
    // ends the button with Outcome(0).
    CarregarXMLDevEnviar(xml);
    if (!state_.Composition.CompositionFailed.empty()) return Outcome(0);
    {
      WaitOverlayGuard wait(s_.Op());
      const ReturnValues& v = state_.Values;
      // The authorization fields come from the collected values; the status text is cut to 255
      // characters here and to 300 on the entry.
      erp::Fields record = {{"NFSR_DATA_AUTORIZACAO", DateValue(v.DATA_AUTORIZACAO)},
                            {"NFSR_HORA_AUTORIZACAO", TimeValue(v.HORA_AUTORIZACAO)},
                            {"NFSR_RECIBO_CODSTATUS", v.CODSTATUS},
                            {"NFSR_RECIBO_DESCSTATUS", Truncated(v.DESCSTATUS, 255)},
                            {"NFSR_RECIBO_PROTOCOLO", v.PROTOCOLO},
                            {"NFSR_NUM_LOTE", v.NUM_LOTE},
                            {"NFSR_RECIBO_NUMERO", v.RECIBO_NUMERO}};
      // Without a check in this run the record keeps the signature's earlier result.
      if (!s_.SignatureResult.empty()) record.emplace_back("NFSR_ASSINATURA", Truncated(s_.SignatureResult, 30));
      // The entry status and the return record change in one transaction, so neither is written
      // without the other.
      erp::atomically(s_.Dm().Connection(), [&] {
        s_.Dm().EditarEntradaApply(state_.CurrentOrderId, {{"NFE_NF_RET", Truncated(v.DESCSTATUS, 300)}});
        s_.Dm().EditarRetornoApply(state_.CurrentReturnId, record);
      });
      // Outcome is taken before Values is emptied, because it reads the status and protocol from
      // Values.
      records_.RecordSendEnded();
      outcome = Outcome(state_.CurrentReturnId);
      state_.Values = ReturnValues{};
    }
  }
  // Printed once recorded, the outcome first, then the DANFE. "Gerar PDF" loads the stored note,
  // which is printed and stays loaded for the engine-operations panel.
  PrintThenTell(s_, SendOutcomeText(outcome, moNFe), [&] {
    Printing(s_).btnGerarPDFClick();
    PrintAuthorized();
  });
  s_.View().BringToFront(pgNfsEntradas);
  return outcome;
}

void EntryEmission::CarregarXMLDevEnviar(const SelectedRow& xml) {
  state_.ResetReturnValues();
  // The same lot rule as Compose: the digits of the identification's NUMERO.
  state_.Lot = SomenteNumeros(composition::RowView::First(state_.Identification).Text("NUMERO"));
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Clear();
  try {
    // The stored file is searched for in the monthly folder of REC_DT_ENTREGA's year and month,
    // under a name built from CHAVE_NOTA.
    const QDate generated = xml->Value(QStringLiteral("REC_DT_ENTREGA")).toDate();
    const std::string file = ExistingFile(
        MonthlyFolder(s_.Engine().Configuracoes().Arquivos().PathNFe, generated.year(), generated.month()) +
        NoteFileName(xml->Text(QStringLiteral("CHAVE_NOTA")).toStdString()));
    // A missing or unloadable file throws to the handler below, which asks the operator for a
    // file.
    if (file.empty() || !notas.LoadFromFile(file)) throw EDFeException("Arquivo não encontrado");
  } catch (const std::exception&) {
    const std::optional<QString> chosen = s_.Op().OpenFile(
        {QStringLiteral("Selecione a NFE - Enviar XML"),
         QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
         QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"), QStringLiteral("*.XML")});
    // Nothing chosen, nothing sent: the generation record stays as it was.
    if (!chosen) {
      state_.Composition.CompositionFailed = "Sim";
      return;
    }
    notas.Clear();
    // An empty load is caught by the count check below.
    notas.LoadFromFile(chosen->toStdString());
  }
  // Throws out of the button with no record touched.
  if (notas.Count() == 0) throw EDFeException("NFe não encontrada no XML");
  // Sent to the other environment's authority it would be refused, or worse: it stays here.
  if (notas[0].NFe.ide.tpAmb != s_.Engine().Configuracoes().WebServices().Ambiente)
    EnvironmentMismatch(s_, erp::NoteSource::Entry)
        .Refuse(state_.CurrentOrderId, state_.CurrentReturnId, notas[0].NFe.ide.tpAmb);
  // The key and labels come from the loaded note, not from the entry.
  state_.AccessKey = notas[0].NumID();
  collector_.LabelsFromGeneration(notas[0].NFe);
  bool authorized = false;
  {
    WaitOverlayGuard wait(s_.Op());
    notas.GerarNFe();
    // A stored note is always sent asynchronously, whatever the synchronous setting says.
    authorized = Send(false);
  }
  if (!authorized) {
    // The generation record keeps its status code; its text tells why the send failed.
    s_.Dm().EditarRetornoApply(state_.CurrentReturnId,
                               {{"NFSR_RECIBO_DESCSTATUS", Truncated(state_.LastFailure, 255)}});
    // Marks the button failed, so btn_EnviarDevClick writes no authorization fields.
    state_.Composition.CompositionFailed = "Sim";
    return;
  }
  if (sentAs_ == ReturnKind::Sent) response_.ShowSendResponse(ResponseOf::StoredEntry, false);
  collector_.CollectReturnValues(moNFe, state_.Lot, sentAs_, state_.Elapsed);
  // The receipt number is taken from the return web service after collection, overwriting any
  // value collected.
  state_.Values.RECIBO_NUMERO = s_.Engine().WebServices().Retorno.Recibo;
  const DateTime now = s_.Now();
  // s_.Last holds the key with the current year and month.
  s_.Last = {state_.AccessKey, now.year, now.month};
}

void EntryEmission::PrintAuthorized() {
  NFeEngine& engine = s_.Engine();
  // With no DANFE component, nothing is printed.
  if (!engine.DANFE) return;
  // Only confirmed notes among those loaded are printed.
  for (int i = 0; i < engine.NotasFiscais().Count(); ++i)
    if (engine.NotasFiscais()[i].Confirmada()) engine.DANFE->ImprimirDANFE(engine.NotasFiscais()[i]);
}

EmissionOutcome EntryEmission::Outcome(long long returnId) const {
  // The first field is set when composition stopped or when no return record was made (id 0).
  return {!state_.Composition.CompositionFailed.empty() || returnId == 0,
          state_.CurrentOrderId,
          state_.AccessKey,
          state_.LastFailure,
          returnId,
          folderYear_,
          folderMonth_,
          state_.Composition.NoteNumberText,
          state_.Values.CODSTATUS,
          state_.Values.DESCSTATUS,
          state_.Values.PROTOCOLO,
          true};
}

} // namespace pravex::workflows
