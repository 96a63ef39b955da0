/*
 * Turns a selected order into a signed note and sends it, or sends a note already stored on disk,
 * and records what the authority answered. The buttons pass through GenerateFromSelectedOrder,
 * which checks the value and the number, then into RunEmissionWorkflow, where one of three actions
 * runs: generate only, generate and send (or keep an off-line NFC-e, or register an EPEC), or send
 * the stored XML. The workflow's state lives in state_, shared by records_ (the database writes),
 * collector_ (the answer's values) and consultation_. Before anything is sent, an order whose last
 * send has no known outcome is consulted first, and an order with a pending EPEC record is sent as
 * that stored note in the normal form. Printing happens only after the outcome is recorded, and
 * scope guards restore the emission form and refresh the lists on every exit.
 */
#include "workflows/Emission.h"

#include "composition/Messages.h"
#include "composition/RandomCode.h"
#include "composition/RowView.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/CodigosStatus.h"
#include "erp/Sql.h"
#include "workflows/ComposeOrder.h"
#include "workflows/Contingency.h"
#include "workflows/EmailDelivery.h"
#include "workflows/EnvironmentMismatch.h"
#include "workflows/EpecRegistration.h"
#include "workflows/EpecStatus.h"
#include "workflows/NoteFolders.h"
#include "workflows/OrderValue.h"
#include "workflows/OutcomeNotice.h"
#include "workflows/OutcomeTexts.h"
#include "workflows/RecordTexts.h"
#include "workflows/SelectionRequired.h"
#include "workflows/SendAnswer.h"
#include "workflows/TokenRefusal.h"
#include "workflows/WorkflowEnd.h"

#include <QScopeGuard>

#include <chrono>

namespace pravex::workflows {

namespace {

// The order's last attempt ended with such an answer ("0 - …", "204 - …", "105 - …").
bool OutcomeUnknown(const erp::Rows& order) {
  // True only when the order holds a key and NFS_NF_RET is an answer StatusLeavesOutcomeUnknown
  // reports.
  return !order.empty() && !order.front().text("NFS_NF_CHAVEACESSO").empty() &&
         StatusLeavesOutcomeUnknown(order.front().text("NFS_NF_RET"));
}

// A return record of the order's key says the authority authorized its note.
bool AlreadyAuthorized(erp::Dm_NFe& dm, const erp::Rows& order) {
  // Without a key there is no note whose authorization could be looked up.
  if (order.empty() || order.front().text("NFS_NF_CHAVEACESSO").empty()) return false;
  // One return record of that key whose status falls in the authorized class is enough.
  for (const erp::Row& record : dm.NFSRetornoByKey(order.front().text("NFS_NF_CHAVEACESSO")))
    if (webservices::ClasseDoStatus(static_cast<int>(record.integer("NFSR_RECIBO_CODSTATUS"))) ==
        webservices::ClasseStatus::Autorizado)
      return true;
  return false;
}

} // namespace

// consultation_ is given the same state_, records_, collector_ and response_ as the workflow, so a
// consultation writes through the same helpers.
Emission::Emission(IssuerSession& s)
    : s_(s), numbering_(s), records_(s, state_), collector_(s, state_), response_(s), deadline_(s),
      consultation_(s, state_, records_, collector_, response_) {}

// --- the buttons ---

EmissionOutcome Emission::GenerateFromSelectedOrder(EmissionAction action, const SelectedRow& order) {
  // Cleared so additional information composed for an earlier order never reaches this one.
  state_.Composition.ComposedAdditionalInfo.clear();
  s_.Paths();
  // SilentAbort is caught by btnGerarClick; btnGerarEnviarNFeClick lets it reach its own caller.
  if (!RowSelected(s_, order, RowKind::Order)) throw SilentAbort();
  const long long orderId = order->Value(QStringLiteral("CODIGO")).toLongLong();
  // Both the list row's value and the note value in the database must be positive.
  if (OrderValue(*order) <= 0 || !NoteValuePositive(s_.Dm(), orderId)) {
    s_.Op().ShowMessage(QString::fromUtf8(composition::msg::kOrderValueZero));
    throw SilentAbort();
  }
  const ModeloDF model = s_.Model();
  // A number already linked to the order is kept; a new one is reserved only when there is none.
  if (!numbering_.CheckLinkedNumber(orderId, model)) numbering_.ReserveInvoiceNumber(orderId, model);
  return RunEmissionWorkflow(model, action, orderId);
}

EmissionOutcome Emission::btnGerarClick(const SelectedRow& order) {
  EmissionOutcome outcome;
  try {
    outcome = GenerateFromSelectedOrder(EmissionAction::Generate, order);
  } catch (const SilentAbort&) {
    // An empty outcome with no refresh: the operator has already been told why, or chose to stop.
    return {};
  } catch (const std::exception& e) {
    s_.Op().ShowMessage(QStringLiteral("Erro ao gerar XML: ") + QString::fromStdString(e.what()));
    s_.View().Refresh(List::Saidas);
    // The note was not recorded, so the outcome carries return id 0.
    return Outcome(0);
  }
  s_.View().Refresh(List::Saidas);
  // A stopped composition leaves the operator on "Saídas" rather than on the XML list.
  if (outcome.Stopped) return outcome;
  s_.View().Refresh(List::XmlSaidas);
  s_.View().BringToFront(pgXmlSaidas);
  return outcome;
}

EmissionOutcome Emission::btnGerarEnviarNFeClick(const SelectedRow& order) {
  // The lists follow the database whatever fails after the record (a printer, a refusal).
  const auto refresh = qScopeGuard([this] {
    s_.View().Refresh(List::Saidas);
    s_.View().Refresh(List::XmlSaidas);
    s_.View().Refresh(List::NFs);
  });
  const EmissionOutcome outcome = GenerateFromSelectedOrder(EmissionAction::GenerateAndSend, order);
  if (outcome.Stopped) return outcome;
  const bool offline = s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine;
  // OfferAfterAuthorization itself checks that the return record holds an authorization.
  EmailDelivery(s_).OfferAfterAuthorization(outcome.OrderId, outcome.ReturnId);
  s_.View().BringToFront(offline ? pgXmlSaidas : pgNFs);
  return outcome;
}

EmissionOutcome Emission::btnEnviarClick(const SelectedRow& xml) {
  if (!RowSelected(s_, xml, RowKind::Note)) return {};
  if (xml->Text(QStringLiteral("NFS_ID")).isEmpty()) return {};  // a voiding row
  const long long orderId = xml->Value(QStringLiteral("NFS_ID")).toLongLong();
  const long long generationId = xml->Value(QStringLiteral("CODIGO")).toLongLong();
  // A row with COD_INUT "102" is a number the message below calls permanently voided; nothing is
  // sent for it.
  if (xml->Text(QStringLiteral("COD_INUT")) == QLatin1String("102")) {
    s_.Op().ShowMessage(QStringLiteral("Essa numeração encontra-se permanentemente inutilizada!"));
    s_.View().Focus(Button::AtualizarXML);
    return {};
  }
  const ModeloDF model = s_.Model();
  // An NFC-e is checked against its off-line deadline before any work starts.
  if (model == moNFCe && !deadline_.CheckOfflineDeadline(xml)) return {};
  const auto refresh = qScopeGuard([this] {
    s_.View().Refresh(List::XmlSaidas);
    s_.View().Refresh(List::NFs);
  });
  const EmissionOutcome outcome = RunEmissionWorkflow(model, EmissionAction::SendStored, orderId, generationId, xml);
  // No e-mail is offered for a stopped send.
  if (!outcome.Stopped) EmailDelivery(s_).OfferAfterAuthorization(outcome.OrderId, outcome.ReturnId);
  s_.View().BringToFront(pgNFs);
  return outcome;
}

EmissionOutcome Emission::SendPendingEpec(long long orderId, long long epecReturnId) {
  // The note goes to the state whatever form the session is in: SVC does not take a note issued in EPEC.
  auto& geral = s_.Engine().Configuracoes().Geral();
  const TpEmis form = geral.FormaEmissao;
  geral.FormaEmissao = teNormal;
  // The previous form comes back on every exit, exceptions included.
  const auto restore = qScopeGuard([&] { geral.FormaEmissao = form; });
  const auto refresh = qScopeGuard([this] {
    s_.View().Refresh(List::XmlSaidas);
    s_.View().Refresh(List::NFs);
  });
  s_.Paths();
  // Always the NF-e model: IssuedInEpec registers an EPEC only for moNFe.
  return RunEmissionWorkflow(moNFe, EmissionAction::SendStored, orderId, epecReturnId);
}

void Emission::Btn_ConsultarXmlPedidoClick(const SelectedRow& order) {
  consultation_.ConsultOrderXml(order);
  s_.View().Refresh(List::Saidas);
  s_.View().Refresh(List::NFs);
}

// --- the workflow: generate, generate and send, or send the stored XML ---

EmissionOutcome Emission::RunEmissionWorkflow(ModeloDF model, EmissionAction action, long long orderId,
                                              long long generationReturnId, const SelectedRow& xml) {
  state_.CurrentOrderId = orderId;
  state_.CurrentReturnId = generationReturnId;
  // Reset so values and the sent flag of an earlier run never reach this order's record.
  state_.ResetReturnValues();
  sent_ = false;
  // A failure before the authority answers must not be recorded with an earlier note's answer.
  s_.Engine().WebServices().Enviar.Clear();
  s_.Engine().WebServices().Retorno.Clear();
  long long returnId = 0;
  // The workflow's reads share transactions between its writes (each write commits on its own).
  erp::ReadBatch reads(s_.Dm().Connection());
  const DateTime today = s_.Now();
  // The folder month of the note's files is taken from today and handed on through s_.Last by the
  // guard below.
  folderYear_ = today.year;
  folderMonth_ = today.month;
  const auto remember = qScopeGuard([&] {
    s_.Last = {state_.AccessKey, folderYear_, folderMonth_};
    state_.KeyToRecord = false;  // a key no write took is never written on another order
  });
  const bool synchronous = s_.Settings().Sincrono;
  state_.Identification = s_.Dm().IDNFe(orderId);
  const composition::RowView id = composition::RowView::First(state_.Identification);
  // The lot number is the digits of the identification's NUMERO.
  state_.Lot = SomenteNumeros(id.Text("NUMERO"));

  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  // A code recorded on the order is reused, so a note composed again keeps the same code.
  if (!order.empty() && !order.front().isNull("NFS_NF_CNF"))
    state_.RandomCode = order.front().text("NFS_NF_CNF");
  else
    state_.RandomCode =
        composition::GerarCNf8Valid(static_cast<std::uint32_t>(std::stoll("0" + SomenteNumeros(id.Text("NF_NUM")))), 20);

  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Clear();
  WorkflowEnd end(s_);
  // An authorized note is never sent again, nor its record overwritten by a later answer.
  if (action != EmissionAction::Generate && AlreadyAuthorized(s_.Dm(), order)) {
    s_.Op().ShowMessage(QStringLiteral("Este pedido já possui NF-e autorizada (chave ") +
                        QString::fromStdString(order.front().text("NFS_NF_CHAVEACESSO")) +
                        QStringLiteral("): ela não será enviada de novo."));
    throw SilentAbort();
  }
  bool authorizedToPrint = false, pendingToPrint = false, epecToPrint = false;
  epecProtocol_.clear();
  // A note issued in EPEC stands for the order: that note, never a new one, goes to the state, and
  // to the state itself, not to SVC.
  const long long epecRecord = action == EmissionAction::Generate ? 0 : PendingEpecRecord(order);
  auto& geral = s_.Engine().Configuracoes().Geral();
  const TpEmis form = geral.FormaEmissao;
  const auto restoreForm = qScopeGuard([&] { geral.FormaEmissao = form; });
  // The workflow turns into sending that stored note, on the EPEC's return record, in the normal
  // form; restoreForm puts the session's form back.
  if (epecRecord != 0) {
    action = EmissionAction::SendStored;
    state_.CurrentReturnId = generationReturnId = epecRecord;
    geral.FormaEmissao = teNormal;
  }
  try {
    switch (action) {
      case EmissionAction::Generate:
        // A failed composition gives an outcome marked Stopped with return id 0.
        if (!ComposeAndGenerate(model)) return Outcome(0);
        notas.Assinar();
        notas.Validar();
        notas[0].GravarXML();
        // The record is made from the generation's own values, with nothing sent.
        response_.ShowSendResponse(ResponseOfModel(model), synchronous);
        // An off-line NFC-e has a day to be sent, not the five minutes of a generated one.
        collector_.CollectReturnValues(model, state_.Lot,
                                       IssuedOffLine(model) ? ReturnKind::OffLine : ReturnKind::Generated, 0);
        records_.SaveCopy(InProcessingFolder(s_.ExecutableFolder(), model), false);
        returnId = records_.RecordOutcome();
        break;
      case EmissionAction::GenerateAndSend:
        // An order whose last send has no known outcome is consulted first; an authorization found
        // there is recorded and printed without a new send.
        if (ResolvedBeforeSending(model, order, returnId)) {
          authorizedToPrint = true;
          break;
        }
        if (!ComposeAndGenerate(model)) return Outcome(0);
        // An off-line NFC-e is signed, kept and recorded, and sent later.
        if (IssuedOffLine(model)) {
          returnId = RecordOffLine();
          pendingToPrint = true;
          break;
        }
        // In EPEC the note is kept and its EPEC registered; the note itself goes later through
        // SendPendingEpec.
        if (IssuedInEpec(model)) {
          returnId = RecordEpec();
          epecToPrint = true;
          break;
        }
        returnId = SendAndRecord(model, synchronous, ReturnKind::Sent);
        authorizedToPrint = true;
        break;
      case EmissionAction::SendStored: {
        // The order keeps the key of its stored XML also when that file cannot be sent.
        if (!order.empty()) state_.AccessKey = order.front().text("NFS_NF_CHAVEACESSO");
        if (ResolvedBeforeSending(model, order, returnId)) {
          authorizedToPrint = true;
          break;
        }
        const std::string path = records_.StoredXmlPath(orderId);
        // The exception is recorded below as a send failure of this order.
        if (path.empty()) throw EDFeException("XML da nota não encontrado para o pedido " + std::to_string(orderId));
        notas.LoadFromFile(path);
        // Sent to the other environment's authority it would be refused, or worse: it stays here.
        if (notas[0].NFe.ide.tpAmb != s_.Engine().Configuracoes().WebServices().Ambiente)
          EnvironmentMismatch(s_).Refuse(orderId, generationReturnId, notas[0].NFe.ide.tpAmb);
        notas.Validar();
        // Checked again for the NFC-e, now with the stored XML loaded.
        if (model == moNFCe && !deadline_.CheckOfflineDeadline(xml)) return Outcome(0);
        state_.AccessKey = notas[0].NumID();
        collector_.LabelsFromGeneration(notas[0].NFe);
        collector_.AdditionalInfoOfOrder(orderId, notas[0].NFe);
        // A stored note is always sent synchronously, whatever the settings say.
        returnId = SendAndRecord(model, true, ReturnKind::SentStored);
        authorizedToPrint = true;
        break;
      }
    }
  } catch (const SilentAbort&) {
    // A SilentAbort passes through without a failure record.
    throw;
  } catch (const std::exception& e) {
    // 0 when the authority gave no answer.
    const int answered = AnswerOfSend(s_.Engine()).cStat;
    // A PIN the token refused stops the signature inside the send, before anything leaves.
    const bool unknown = sent_ && !TokenRefused(e) && AnswerLeavesOutcomeUnknown(answered);
    bool resolved = false;
    if (unknown) {
      try {
        // The note may have been authorized: a consultation settles it before a failure is
        // recorded.
        resolved = RecordIfAuthorized(model, returnId);
      } catch (const std::exception&) {
        // The authority cannot be reached for the consultation either: the outcome stays unknown.
      }
    }
    if (resolved) {
      authorizedToPrint = true;
    } else {
      state_.LastFailure = records_.LastSendStatus(&e);
      records_.RecordSendFailure(orderId, model, state_.RandomCode, state_.AccessKey);
      TellTokenRefusal(s_, e);
      // A definite rejection of the EPEC note gets the instructions for its deadline.
      if (epecRecord != 0 && answered != 0 && !unknown) TellEpecRefused(state_.LastFailure);
      // No answer at all: the operator is told that the next attempt will consult first.
      if (unknown && answered == 0)
        s_.Op().ShowMessage(QStringLiteral("A SEFAZ não respondeu ao envio desta NF-e (") +
                            QString::fromUtf8(e.what()).simplified() +
                            QStringLiteral("). Ela pode ter sido autorizada: o próximo envio deste pedido "
                                           "consultará a SEFAZ antes de enviar de novo."));
    }
  }
  // Printed once the outcome is recorded: a printer failure must not turn an authorized note
  // into a failed send. The operator reads the outcome first, then what became of the DANFE.
  if (authorizedToPrint || pendingToPrint || epecToPrint)
    PrintThenTell(s_, SendOutcomeText(Outcome(returnId), model), [&] {
      // An authorized note prints its DANFE, an EPEC note its DANFE with the registration, and an
      // off-line NFC-e its own DANFE.
      if (authorizedToPrint) PrintAuthorized();
      else if (epecToPrint) PrintEpec();
      else if (s_.Engine().DANFE) s_.Engine().DANFE->ImprimirDANFE(notas[0]);
    });
  // Return id 0 when nothing was recorded.
  return Outcome(returnId);
}

EmissionOutcome Emission::Outcome(long long returnId) const {
  // Stopped is true exactly when the composition left a failure message.
  return {!state_.Composition.CompositionFailed.empty(), state_.CurrentOrderId, state_.AccessKey, state_.LastFailure,
          returnId, folderYear_, folderMonth_, state_.Composition.NoteNumberText, state_.Values.CODSTATUS,
          state_.Values.DESCSTATUS, state_.Values.PROTOCOLO};
}

void Emission::Compose(ModeloDF model) {
  // The order id is also given as the order's value text.
  ComposeOrder(s_, state_.Composition, model, state_.Identification, state_.CurrentOrderId,
               std::to_string(state_.CurrentOrderId), state_.RandomCode);
}

bool Emission::ComposeAndGenerate(ModeloDF model) {
  Compose(model);
  if (!state_.Composition.CompositionFailed.empty()) return false;
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.GerarNFe();
  // The key is taken from the generated note, before signing.
  state_.AccessKey = notas[0].NumID();
  // Recorded with the send's start or the outcome: one commit fewer than a write of its own.
  state_.KeyToRecord = true;
  return true;
}

bool Emission::IssuedOffLine(ModeloDF model) const {
  return model == moNFCe && s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine;
}

void Emission::SignAndKeep(ModeloDF model) {
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Assinar();
  notas.Validar();
  notas[0].GravarXML();
  // A copy goes to the processing folder, from where an unknown outcome can later be consulted.
  records_.SaveCopy(InProcessingFolder(s_.ExecutableFolder(), model), false);
}

long long Emission::RecordOffLine() {
  SignAndKeep(moNFCe);
  // An off-line NFC-e is recorded from its generation, with no answer from the authority.
  collector_.CollectReturnValues(moNFCe, state_.Lot, ReturnKind::OffLine, 0);
  return records_.RecordOutcome();
}

bool Emission::IssuedInEpec(ModeloDF model) const {
  return model == moNFe && s_.Engine().Configuracoes().Geral().FormaEmissao == teDPEC;
}

long long Emission::RecordEpec() {
  // The note is on disk before its EPEC leaves: whatever stops the program after the registration,
  // the note it stands for can still be sent.
  SignAndKeep(moNFe);
  // The order shows the EPEC as awaiting an answer, and keeps the key and code, before the
  // registration leaves.
  s_.Dm().EditarPedidoApply(
      state_.CurrentOrderId,
      {{"NFS_NF_RET", std::string("0 - EPEC enviado ao Ambiente Nacional, aguardando a resposta")},
       {"NFS_NF_CHAVEACESSO", state_.AccessKey},
       {"NFS_NF_CNF", state_.RandomCode}});
  // The key was just written, so the outcome's record does not write it again.
  state_.KeyToRecord = false;
  const RetInfEvento epec = EpecRegistration(s_).Register(state_.Lot);
  epecProtocol_ = epec.nProt;
  collector_.CollectReturnValues(moNFe, state_.Lot, ReturnKind::Epec, 0);
  // The EPEC's protocol stands where an authorization's would be, with status "0".
  state_.Values.PROTOCOLO = epec.nProt;
  state_.Values.CODSTATUS = "0";
  // Without a registration time, the date and time are left as the collector set them.
  if (!epec.dhRegEvento.isNull()) {
    const DateTime registered = s_.OnIssuerClock(epec.dhRegEvento);
    state_.Values.DATA_AUTORIZACAO = DateText(registered);
    state_.Values.HORA_AUTORIZACAO = TimeText(registered);
  }
  return records_.RecordOutcome();
}

void Emission::PrintEpec() {
  NFeEngine& engine = s_.Engine();
  if (!engine.DANFE) return;
  // The DANFE carries the EPEC's registration where an authorized one has its protocol.
  std::string& protocol = s_.Reports.DANFeReport1.Opcoes.ProtocoloNFe;
  protocol = epecProtocol_;
  // Cleared on every exit, so a later DANFE never shows this EPEC's protocol.
  const auto clear = qScopeGuard([&] { protocol.clear(); });
  engine.DANFE->ImprimirDANFE(engine.NotasFiscais()[0]);
}

long long Emission::PendingEpecRecord(const erp::Rows& order) {
  // Without a key no EPEC record can belong to the order.
  if (order.empty() || order.front().text("NFS_NF_CHAVEACESSO").empty()) return 0;
  for (const erp::Row& r : s_.Dm().PendingRecords(kEpecStatus))
    if (r.text("NFSR_CHAVEACESSO") == order.front().text("NFS_NF_CHAVEACESSO")) return r.integer("NFSR_ID");
  return 0;
}

void Emission::TellEpecRefused(const std::string& failure) {
  s_.Op().ShowMessage(
      QStringLiteral("A SEFAZ rejeitou a NF-e emitida em EPEC (chave ") + QString::fromStdString(state_.AccessKey) +
      QStringLiteral("): ") + QString::fromStdString(failure) +
      QStringLiteral(".\n\nO EPEC continua registrado e a NF-e continua pendente em \"Xml Saídas\". Ela deve ser "
                     "autorizada em até 168 horas da emissão, sem mudar valores, destinatário nem data registrados no "
                     "EPEC: resolva o motivo da rejeição (cadastro, inscrição, configuração) e envie-a de novo "
                     "(\"ENVIAR XML\" ou \"pravexnfe-cli pendentes --enviar\"). Se ela não puder ser autorizada sem "
                     "mudar esses dados, procure a SEFAZ do estado antes do prazo."));
}

long long Emission::SendAndRecord(ModeloDF model, bool synchronous, ReturnKind kind) {
  {
    // The object returned here lives only through the send; the block ends before the answer is
    // read.
    const auto recorded = records_.RecordSendWhenItLeaves(model);
    Send(synchronous);
  }
  response_.ShowSendResponse(ResponseOfModel(model), synchronous);
  // The elapsed time of the send, in milliseconds, goes with the answer's values.
  collector_.CollectReturnValues(model, state_.Lot, kind, state_.Elapsed);
  // The copy goes to the authorized folder.
  records_.SaveCopy(AuthorizedFolder(s_.ExecutableFolder(), model), true);
  const long long returnId = records_.RecordOutcome();
  records_.RecordSendEnded();
  return returnId;
}

bool Emission::ResolvedBeforeSending(ModeloDF model, const erp::Rows& order, long long& returnId) {
  // Only an order whose last answer is unknown, and whose XML is still in the processing folder,
  // is consulted.
  if (!OutcomeUnknown(order)) return false;
  const std::string pending = ExistingFile(InProcessingFolder(s_.ExecutableFolder(), model) +
                                           NoteFileName(order.front().text("NFS_NF_CHAVEACESSO")));
  if (pending.empty()) return false;
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(pending);
  // The note number comes from the order, since nothing was composed.
  state_.Composition.NoteNumberText = order.front().text("NFS_NF_NUM");
  collector_.AdditionalInfoOfOrder(state_.CurrentOrderId, notas[0].NFe);
  bool authorized = false;
  try {
    authorized = RecordIfAuthorized(model, returnId);
  } catch (const std::exception&) {
    // The state is down: that is why the session issues in contingency. The earlier attempt stays
    // in "emProcessamento" for its consultation once the state is back.
    if (!Contingency(s_).InContingency()) throw;
  }
  if (authorized) return true;
  // Cleared so the send path loads or composes its note afresh.
  notas.Clear();
  return false;
}

bool Emission::RecordIfAuthorized(ModeloDF model, long long& returnId) {
  NFeEngine& engine = s_.Engine();
  engine.Consultar();
  const auto& consulta = engine.WebServices().Consulta;
  s_.View().ShowResponse(consulta.RetWS, consulta.RetornoWS);
  NotaFiscal& nota = engine.NotasFiscais()[0];
  // An authorization needs both a protocol and a confirmed note.
  if (nota.NFe.procNFe.nProt.empty() || !nota.Confirmada()) return false;
  state_.AccessKey = nota.NumID();
  collector_.CollectReturnValues(model, state_.Lot, ReturnKind::SentAndConsulted, 0);
  records_.SaveCopy(AuthorizedFolder(s_.ExecutableFolder(), model), true);
  returnId = records_.RecordOutcome();
  records_.RecordSendEnded();
  s_.Op().ShowMessage(QStringLiteral("A SEFAZ já havia autorizado esta NF-e (protocolo ") +
                      QString::fromStdString(nota.NFe.procNFe.nProt) +
                      QStringLiteral("): a autorização foi registrada sem novo envio."));
  return true;
}

void Emission::Send(bool synchronous) {
  // Set before Enviar, so a failure during the send counts as a note that may have left.
  sent_ = true;
  const auto start = std::chrono::steady_clock::now();
  s_.Engine().Enviar(state_.Lot, false, synchronous, false);
  // E.g. a send that took 1.2 s records 1200.
  state_.Elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

void Emission::PrintAuthorized() {
  NFeEngine& engine = s_.Engine();
  if (!engine.DANFE) return;
  // Only confirmed notes of the batch are printed.
  for (int i = 0; i < engine.NotasFiscais().Count(); ++i)
    if (engine.NotasFiscais()[i].Confirmada()) engine.DANFE->ImprimirDANFE(engine.NotasFiscais()[i]);
}

} // namespace pravex::workflows
