/*
 * Sends an event batch and turns its outcome, whether a reply or a raised failure, into an
 * EventAnswer. It also holds the input checks and operator messages that the event workflows
 * share. The caller fills the engine's event batch first. The answer then feeds TellSendFailure
 * when the send failed or was refused, and TellEventNotRecorded when the event was registered but
 * the database write failed. Each refusal function returns an empty text when the input passes, so
 * a prompt can ask again and show the reason.
 */
#include "workflows/EventSend.h"

#include "engine/core/EDFeException.h"
#include "operator/CheckedPrompt.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/RecordTexts.h"

namespace pravex::workflows {

namespace {

// The shortest justification accepted, counted after trimming.
constexpr int kMinimumJustification = 15;
constexpr int kMaximumJustification = 255; // the layout's limit of xJust

} // namespace

// The wait overlay's scope ends before the response panes are filled, so the overlay is already
// gone when the answer is shown.
EventAnswer SendEventBatch(IssuerSession& s, long long lot) {
  NFeEngine& engine = s.Engine();
  auto& envio = engine.WebServices().EnvEvento;
  EventAnswer answer;
  {
    WaitOverlayGuard wait(s.Op());
    try {
      engine.EnviarEvento(lot);
    } catch (const SilentAbort&) {
      throw;
    } catch (const std::exception& e) {
      answer.Raised = true;
      answer.Failure = QString::fromUtf8(e.what()).simplified().toStdString();
    }
  }
  s.View().ShowResponse(envio.RetWS, envio.RetornoWS);
  answer.RequestLeft = envio.RequisicaoEnviada;
  // The first event's answer wins. Without one, the batch's own status is used. Without either,
  // the failure text goes into xMotivo and Answered stays false.
  const auto& retornos = envio.EventoRetorno.retEvento;
  if (!retornos.empty()) {
    answer.Answered = true;
    answer.cStat = retornos.front().cStat;
    answer.xMotivo = retornos.front().xMotivo;
    answer.nProt = retornos.front().nProt;
  } else if (envio.cStat > 0) {
    // No answer to the event itself: the batch's status.
    answer.Answered = true;
    answer.cStat = envio.cStat;
    answer.xMotivo = envio.xMotivo;
  } else {
    answer.xMotivo = answer.Failure;
  }
  // The date and time are stamped whether or not the send succeeded.
  const DateTime now = s.Now();
  answer.Date = DateText(now);
  answer.Time = TimeText(now);
  return answer;
}

// Trims before parsing but quotes the text as typed. For example, " 12a" with "número de pedido"
// gives "' 12a' não é um número de pedido válido.".
QString IntegerRefusal(const QString& text, const char* what) {
  bool ok = false;
  text.trimmed().toLongLong(&ok);
  if (ok) return {};
  return QStringLiteral("'") + text + QStringLiteral("' não é um ") + QString::fromUtf8(what) +
         QStringLiteral(" válido.");
}

// " 42 " gives 42. Any text that IntegerRefusal rejects raises an EDFeException carrying that
// refusal.
long long IntegerOf(const QString& text, const char* what) {
  const QString refusal = IntegerRefusal(text, what);
  if (!refusal.isEmpty()) throw EDFeException(refusal.toStdString());
  return text.trimmed().toLongLong();
}

QString JustificationRefusal(const QString& text) {
  // Counting trimmed lengths, 14 is refused, 15 and 255 pass, and 256 is refused with both counts
  // in the message.
  const qsizetype size = text.trimmed().size();
  if (size < kMinimumJustification) return QStringLiteral("A justificativa deve conter mais de 15 caracteres!");
  if (size > kMaximumJustification)
    return QStringLiteral("A justificativa pode ter no máximo %1 caracteres; o texto digitado tem %2.")
        .arg(kMaximumJustification)
        .arg(size);
  return {};
}

std::optional<QString> AskJustification(IssuerSession& s, const QString& title, const QString& label,
                                        const QString& value) {
  return InputChecked(s.Op(), title, label, value, JustificationRefusal);
}

void TellSendFailure(IssuerSession& s, const EventAnswer& answer) {
  const QString failure = QString::fromStdString(answer.Failure);
  // The branches run in order. Any answer shows "cStat - xMotivo". Otherwise a batch that left
  // warns that the event may be registered. Otherwise the local failure is shown.
  if (answer.Answered)
    s.Op().ShowMessage(QString::number(answer.cStat) + QStringLiteral(" - ") + QString::fromStdString(answer.xMotivo));
  else if (answer.RequestLeft)
    s.Op().ShowMessage(QStringLiteral("A SEFAZ não respondeu e pode ter registrado o evento: consulte a NF-e "
                                      "(\"CONSULTAR XML\") para gravá-lo. Falha: ") +
                       failure);
  else s.Op().ShowMessage(QStringLiteral("O evento não foi enviado à SEFAZ: ") + failure);
}

void TellEventNotRecorded(IssuerSession& s, const QString& what, const std::string& protocol,
                          const std::exception& failure) {
  s.Op().ShowError(what + QStringLiteral(" foi registrado(a) na SEFAZ (protocolo ") + QString::fromStdString(protocol) +
                   QStringLiteral("), mas o banco de dados recusou a gravação: ") +
                   QString::fromUtf8(failure.what()).simplified() +
                   QStringLiteral(". Consulte a NF-e (\"CONSULTAR XML\") para gravar o registro."));
}

} // namespace pravex::workflows
