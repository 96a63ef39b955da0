#include "workflows/CorrectionLetter.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "erp/Sql.h"
#include "operator/CheckedPrompt.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/Consultations.h"
#include "workflows/EmailDelivery.h"
#include "workflows/OutcomeNotice.h"
#include "workflows/OutcomeTexts.h"
#include "workflows/Printing.h"
#include "workflows/ProtocolAttachment.h"
#include "workflows/RecordTexts.h"
#include "workflows/SelectionRequired.h"
#include "workflows/WorkflowEnd.h"

namespace pravex::workflows {

namespace {

const QString kTitle = QStringLiteral("WebServices Eventos: Carta de Correção");
// Shown above the box, never in it: OK on a text of the program's own would send it to the authority.
const QString kGuidance =
    QStringLiteral("Correção a ser considerada, texto livre. A correção mais recente substitui as anteriores.");
constexpr int kMinimumCorrection = 15;
constexpr int kMaximumCorrection = 1000; // the layout's limit of xCorrecao

// Why the authority would refuse a correction (15 to 1000 characters); empty when it would not.
QString CorrectionRefusal(const QString& text) {
  // The engine sends the text trimmed.
  if (text.trimmed().size() < kMinimumCorrection)
    return QStringLiteral("A correção precisa ter pelo menos 15 caracteres.");
  if (text.size() > kMaximumCorrection)
    return QStringLiteral("A correção pode ter no máximo %1 caracteres; o texto digitado tem %2.")
        .arg(kMaximumCorrection)
        .arg(text.size());
  return {};
}

} // namespace

EventOutcome CorrectionLetter::btnCartaCorrecaoClick(const SelectedRow& note) { return Run(Direction::Outgoing, note); }

EventOutcome CorrectionLetter::btnCartaCorrecaoDevClick(const SelectedRow& note) {
  return Run(Direction::Entries, note);
}

EventOutcome CorrectionLetter::Run(Direction direction, const SelectedRow& note) {
  const bool outgoing = direction == Direction::Outgoing;
  const List list = outgoing ? List::NFs : List::NfsEntradas;
  if (!RowSelected(s_, note, RowKind::Note)) return {};
  // SVC takes no correction letter: the operator is told before typing one.
  if (const std::string refusal =
          webservices::RecusaForaDaSVC(s_.Engine().Configuracoes().Geral().FormaEmissao, "A Carta de Correção");
      !refusal.empty()) {
    s_.Op().ShowMessage(QString::fromStdString(refusal));
    return {};
  }
  currentOrderId_ = note->Value(outgoing ? QStringLiteral("NFS_ID") : QStringLiteral("NFE_ID")).toLongLong();
  currentReturnId_ = note->Value(QStringLiteral("CODIGO")).toLongLong();
  if (!note->Text(QStringLiteral("CANCELA_PROT")).isEmpty() &&
      !note->Text(QStringLiteral("CANCELA_CODSTATUS")).isEmpty()) {
    s_.Op().ShowMessage(QStringLiteral("Essa Nota Fiscal encontra-se permanentemente cancelada!"));
    s_.View().Focus(outgoing ? Button::AtualizarNFe : Button::AtualizarNfeEntradas);
    return {};
  }
  s_.Paths();
  WorkflowEnd end(s_);
  Consultations(s_).btnStatusServClick();
  const bool sent = outgoing ? btnCartadeCorrecaoClick(note) : CartadeCorrecaoDev(note);
  EventOutcome outcome;
  outcome.Sent = sent;
  outcome.ReturnId = currentReturnId_;
  if (!sent || !compositionFailed_.empty()) {
    s_.View().Refresh(list);
    return outcome;
  }
  outcome.StatusCode = pending_.CorrectionStatusCode;
  outcome.StatusReason = pending_.CorrectionReason;
  outcome.Protocol = pending_.CorrectionProtocol;
  outcome.Registered = webservices::EventoRegistrado(pending_.CorrectionStatusCode);
  {
    WaitOverlayGuard wait(s_.Op());
    try {
      erp::atomically(s_.Dm().Connection(), [&] {
        s_.Dm().EditarRetornoApply(currentReturnId_,
                                   {{"NFSR_CORR_CODSTATUS", std::to_string(pending_.CorrectionStatusCode)},
                                    {"NFSR_CORR_DESCSTATUS", Truncated(pending_.CorrectionReason, 255)},
                                    {"NFSR_CORR_DESCRICAO", Truncated(pending_.CorrectionText, 300)},
                                    {"NFSR_CORR_PROTOCOLO", pending_.CorrectionProtocol},
                                    {"NFSR_CORR_DATA", DateValue(pending_.CorrectionDate)},
                                    {"NFSR_CORR_HORA", TimeValue(pending_.CorrectionTime)},
                                    {"NFSR_NUM_SEQEVENTO", static_cast<long long>(pending_.CorrectionSequence)}});
      });
      outcome.Recorded = true;
    } catch (const std::exception& e) {
      if (!outcome.Registered) throw;
      s_.Op().CloseWaitOverlay();
      TellEventNotRecorded(s_, QStringLiteral("A carta de correção"), pending_.CorrectionProtocol, e);
    }
  }
  // Printed after the record, whatever the status: the printout shows the authority's answer. The
  // operator reads the outcome first, then what became of the printout.
  PrintThenTell(s_,
                EventOutcomeText(QStringLiteral("Carta de correção"), SentEventKey(s_), pending_.CorrectionStatusCode,
                                 pending_.CorrectionReason, pending_.CorrectionProtocol),
                [&] {
                  if (outgoing) Printing(s_).PrintSentEvents();
                });
  // After the record, so that a failing consultation there never leaves the letter unrecorded.
  ProtocolAttachment(s_).AfterEvent(note, !outgoing);
  if (outgoing && outcome.Registered && outcome.Recorded)
    EmailDelivery(s_).OfferAfterEvent(currentOrderId_, currentReturnId_);
  s_.Engine().EventoNFe().Clear();
  pending_ = {};
  s_.View().Refresh(list);
  return outcome;
}

bool CorrectionLetter::btnCartadeCorrecaoClick(const SelectedRow& note) {
  pending_ = {};
  compositionFailed_.clear();
  pending_.CorrectionSequence =
      static_cast<int>(note->Text(QStringLiteral("NUM_SEQEVENTO")).trimmed().toLongLong()) + 1;
  const auto ask = [&](const QString& value) {
    return s_.Op().MemoInputQuery(kTitle, kGuidance, value, kMaximumCorrection);
  };
  // A refused text comes back as typed: the operator corrects it rather than typing it again.
  const std::optional<QString> text = AskChecked(s_.Op(), ask, QString(), CorrectionRefusal);
  if (!text) throw SilentAbort();
  s_.Engine().NotasFiscais().Clear();
  return Send(note, *text);
}

bool CorrectionLetter::CartadeCorrecaoDev(const SelectedRow& note) {
  pending_ = {};
  compositionFailed_.clear();
  pending_.CorrectionSequence =
      static_cast<int>(note->Text(QStringLiteral("NUM_SEQEVENTO")).trimmed().toLongLong()) + 1;
  // The same check as the outgoing letter's: the layout takes no shorter correction.
  const std::optional<QString> text = InputChecked(s_.Op(), kTitle, QStringLiteral("Correção a ser considerada"),
                                                   QString(), CorrectionRefusal);
  if (!text) return false;
  return Send(note, *text);
}

bool CorrectionLetter::Send(const SelectedRow& note, const QString& text) {
  const std::string key = SomenteNumeros(note->Text(QStringLiteral("CHAVE_NOTA")).trimmed().toStdString());
  EventoNFe& eventos = s_.Engine().EventoNFe();
  eventos.Clear();
  const long long lot = IntegerOf(note->Text(QStringLiteral("NUM_LOTE")), "número de lote");
  eventos.idLote = lot;
  ItemEvento item;
  item.InfEvento.chNFe = key;
  item.InfEvento.CNPJ = key.size() >= 20 ? key.substr(6, 14) : std::string();
  item.InfEvento.dhEvento = s_.Now();
  item.InfEvento.tpEvento = teCCe;
  item.InfEvento.nSeqEvento = pending_.CorrectionSequence;
  item.InfEvento.detEvento.xCorrecao = text.toStdString();
  item.InfEvento.versaoEvento = "1.00";
  eventos.Evento.push_back(item);

  const EventAnswer answer = SendEventBatch(s_, lot);
  if (answer.Raised) {
    // Only the authority's status is kept: the sequence stays, the letter was not registered. A
    // batch without an answer leaves the record as it was.
    if (answer.Answered)
      s_.Dm().EditarRetornoApply(currentReturnId_, {{"NFSR_CORR_CODSTATUS", std::to_string(answer.cStat)},
                                                    {"NFSR_CORR_DESCSTATUS", Truncated(answer.xMotivo, 255)}});
    compositionFailed_ = "Sim";
    TellSendFailure(s_, answer);
    return true;
  }
  pending_.CorrectionStatusCode = answer.cStat;
  pending_.CorrectionReason = answer.xMotivo;
  pending_.CorrectionProtocol = answer.nProt;
  pending_.CorrectionText = text.toStdString();
  pending_.CorrectionDate = answer.Date;
  pending_.CorrectionTime = answer.Time;
  return true;
}

} // namespace pravex::workflows
