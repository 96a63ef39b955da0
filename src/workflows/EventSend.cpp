#include "workflows/EventSend.h"

#include "engine/core/EDFeException.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/RecordTexts.h"

namespace pravex::workflows {

namespace {

constexpr int kMinimumJustification = 15;

} // namespace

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
  const DateTime now = s.Now();
  answer.Date = DateText(now);
  answer.Time = TimeText(now);
  return answer;
}

long long IntegerOf(const QString& text, const char* what) {
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok) throw EDFeException("'" + text.toStdString() + "' não é um " + what + " válido.");
  return value;
}

std::optional<QString> AskJustification(IssuerSession& s, const QString& title, const QString& label,
                                        const QString& value) {
  std::optional<QString> text = s.Op().InputQuery(title, label, value);
  while (text && text->trimmed().size() < kMinimumJustification)
    text = s.Op().InputQuery(title, QStringLiteral("Justificativa"),
                             QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
  return text;
}

void TellSendFailure(IssuerSession& s, const EventAnswer& answer) {
  const QString failure = QString::fromStdString(answer.Failure);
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
