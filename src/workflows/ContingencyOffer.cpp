/*
 * Holds the operator dialogs that move the session into contingency when the state's authority
 * stops answering, and out of it when the authority returns. Offer words the message from the
 * state's status. For NFC-e it proposes the off-line form; for NF-e it proposes the state's SVC
 * and, when that is declined, EPEC. Switch asks for the justification and calls
 * Contingency::Enter, except for off-line, which goes through the session's own form choice.
 * OfferNormal offers to leave contingency, and SendPendingEpec resends EPEC notes only after the
 * state's status check no longer reports it down.
 */
#include "workflows/ContingencyOffer.h"

#include "operator/CheckedPrompt.h"
#include "workflows/ContingencyNames.h"

#include <algorithm>

namespace pravex::workflows {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Answer(const StateStatus& status) {
  // simplified() flattens line breaks and repeated spaces in the authority's text so the code and
  // reason read on one line.
  return QString::number(status.cStat) + QStringLiteral(" - ") + Q(status.xMotivo).simplified();
}

} // namespace

QString ContingencyOffer::Sefaz() const {
  return QStringLiteral("SEFAZ ") + Q(s_.Engine().Configuracoes().WebServices().UF());
}

TpEmis ContingencyOffer::Offer(const StateStatus& down) {
  const QString sefaz = Sefaz();
  // cStat 0 means no answer arrived and is told as not responding; any other code is quoted with
  // its text.
  const QString told = down.cStat == 0 ? QStringLiteral("A ") + sefaz + QStringLiteral(" não está respondendo.")
                                       : QStringLiteral("A ") + sefaz + QStringLiteral(" está fora do ar: ") +
                                             Answer(down) + QStringLiteral(".");
  const QString head = told + QStringLiteral("\n\nAs vendas podem continuar com a emissão em contingência.\n\n");
  if (s_.Model() == moNFCe) {
    // SVC serves the NF-e only; the NFC-e has its own contingency, sent within 24 hours.
    if (s_.Op().Confirm(head + QStringLiteral("Deseja emitir em ") + ContingencyName(teOffLine) +
                        QStringLiteral("?\nAs NFC-e são impressas sem a autorização e devem ser enviadas à ") + sefaz +
                        QStringLiteral(" em até 24 horas.")) &&
        Switch(teOffLine))
      return teOffLine;
    // A declined offer, or a switch that did not take, leaves normal emission.
    return teNormal;
  }
  const TpEmis svc = contingency_.SvcFormOfState();
  const QString svcName = ContingencyName(svc);
  // section(' ', 1) drops the first word, so "CONTINGÊNCIA SVC-AN" is named "SVC-AN" in the
  // sentence.
  if (s_.Op().Confirm(head + QStringLiteral("Deseja emitir em ") + svcName +
                      QStringLiteral("?\nAs notas são autorizadas pela SEFAZ Virtual de Contingência (") +
                      svcName.section(QLatin1Char(' '), 1) + QStringLiteral(") no lugar da ") + sefaz +
                      QStringLiteral(", sem novo envio depois.")))
    return Switch(svc) ? svc : teNormal;
  // EPEC is offered only after SVC is declined; a failed switch into SVC returns before reaching
  // it.
  if (s_.Op().Confirm(QStringLiteral("Deseja emitir em ") + ContingencyName(teDPEC) +
                      QStringLiteral("?\nO resumo de cada nota é registrado no Ambiente Nacional, o DANFE é "
                                     "impresso em contingência e a nota é enviada à ") +
                      sefaz + QStringLiteral(" quando ela voltar (em até 168 horas).")))
    return Switch(teDPEC) ? teDPEC : teNormal;
  return teNormal;
}

bool ContingencyOffer::Switch(TpEmis form) {
  // The off-line form of the NFC-e keeps the road it always had.
  if (form == teOffLine) return s_.EscolherFormaEmissao(form) == form;
  // The prompt is handed the same refusal rule that Enter applies to the reason.
  const std::optional<QString> reason =
      InputChecked(s_.Op(), QStringLiteral("Forma de Emissão - Contingência"),
                   QStringLiteral("Motivo da adoção da contingência:"), {}, ContingencyReasonRefusal);
  // A cancelled prompt gives no reason and false, without calling Enter.
  return reason && contingency_.Enter(form, *reason);
}

bool ContingencyOffer::OfferNormal(const StateStatus& answer) {
  const TpEmis form = s_.Engine().Configuracoes().Geral().FormaEmissao;
  // Already in normal form: there is nothing to ask, and this counts as success.
  if (form == teNormal) return true;
  if (!s_.Op().Confirm(QStringLiteral("A ") + Sefaz() + QStringLiteral(" voltou a responder: ") + Answer(answer) +
                       QStringLiteral(".\n\nDeseja sair da ") + ContingencyName(form) +
                       QStringLiteral(" e voltar à emissão normal?")))
    return false;
  contingency_.Leave();
  return true;
}

void ContingencyOffer::OfferPendingEpec() {
  const std::vector<PendingEpecNote> pending = contingency_.PendingEpecNotes();
  if (pending.empty()) return;
  // The front note's registration is shown as the oldest one.
  const DateTime& oldest = pending.front().Registered;
  const QString since =
      QString::asprintf("%02d/%02d/%04d %02d:%02d", oldest.day, oldest.month, oldest.year, oldest.hour, oldest.minute);
  if (!s_.Op().Confirm(QString::number(pending.size()) +
                       (pending.size() == 1 ? QStringLiteral(" NF-e emitida em EPEC aguarda")
                                            : QStringLiteral(" NF-e emitidas em EPEC aguardam")) +
                       QStringLiteral(" o envio à ") + Sefaz() + QStringLiteral(" (EPEC mais antigo registrado em ") +
                       since + QStringLiteral("; o prazo é de 168 horas).\n\nDeseja enviá-las agora?")))
    return;
  // With false, finding no notes at this point tells nothing, since the question was asked only
  // when notes were pending.
  SendPendingEpec(false);
}

void ContingencyOffer::SendPendingEpec(bool tellWhenNone) {
  // The pending list is read here for the empty case and read again inside SendPendingEpecNotes.
  if (contingency_.PendingEpecNotes().empty()) {
    if (tellWhenNone) s_.Op().ShowMessage(QStringLiteral("Não há NF-e emitida em EPEC aguardando o envio."));
    return;
  }
  // Sent to a state still down, each note would only wait for its answer in vain.
  const StateStatus state = contingency_.CheckStateStatus();
  if (state.Down) {
    s_.Op().ShowMessage(QStringLiteral("A ") + Sefaz() + QStringLiteral(" continua fora do ar") +
                        (state.cStat == 0 ? QString() : QStringLiteral(" (") + Answer(state) + QStringLiteral(")")) +
                        QStringLiteral(": as NF-e emitidas em EPEC continuam pendentes em \"Xml Saídas\" e serão "
                                       "enviadas quando ela voltar."));
    return;
  }
  const std::vector<EmissionOutcome> outcomes = contingency_.SendPendingEpecNotes();
  // Both lists are refreshed even when some sends failed or stopped.
  s_.View().Refresh(List::XmlSaidas);
  s_.View().Refresh(List::NFs);
  const auto authorized =
      std::count_if(outcomes.begin(), outcomes.end(), [](const EmissionOutcome& o) { return o.CodStatus == "100"; });
  // Nothing is shown when every outcome has code "100", including no outcome at all. Otherwise the
  // authorized count is told against the total.
  if (authorized != static_cast<long>(outcomes.size()))
    s_.Op().ShowMessage(QString::number(authorized) + QStringLiteral(" de ") + QString::number(outcomes.size()) +
                        QStringLiteral(" NF-e emitidas em EPEC foram autorizadas; as demais continuam pendentes em "
                                       "\"Xml Saídas\"."));
}

} // namespace pravex::workflows
