#include "workflows/ContingencyOffer.h"

#include "workflows/ContingencyNames.h"

namespace pravex::workflows {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The contingency authority of each state for the NF-e; replaced by the engine's table on merge.
TpEmis SvcOf(const std::string& uf) {
  static const char* const kSvcRs[] = {"AM", "BA", "CE", "GO", "MA", "MS", "MT", "PA", "PE", "PI", "PR"};
  for (const char* s : kSvcRs)
    if (uf == s) return teSVCRS;
  return teSVCAN;
}

} // namespace

TpEmis ContingencyOffer::Offer(const StateDown& down) {
  const QString sefaz = QStringLiteral("SEFAZ ") + Q(down.uf);
  const QString told = down.answer.empty()
                           ? QStringLiteral("A ") + sefaz + QStringLiteral(" não está respondendo.")
                           : QStringLiteral("A ") + sefaz + QStringLiteral(" está fora do ar: ") + Q(down.answer) +
                                 QStringLiteral(".");
  const QString head = told + QStringLiteral("\n\nAs vendas podem continuar com a emissão em contingência.\n\n");
  if (s_.Model() == moNFCe) {
    // SVC serves the NF-e only; the NFC-e has its own contingency, sent within 24 hours.
    if (s_.Op().Confirm(head + QStringLiteral("Deseja emitir em ") + ContingencyName(teOffLine) +
                        QStringLiteral("?\nAs NFC-e são impressas sem a autorização e devem ser enviadas à ") + sefaz +
                        QStringLiteral(" em até 24 horas.")) &&
        Switch(teOffLine))
      return teOffLine;
    return teNormal;
  }
  const TpEmis svc = SvcOf(down.uf);
  const QString svcName = ContingencyName(svc);
  if (s_.Op().Confirm(head + QStringLiteral("Deseja emitir em ") + svcName +
                      QStringLiteral("?\nAs notas são autorizadas pela SEFAZ Virtual de Contingência (") +
                      svcName.section(QLatin1Char(' '), 1) + QStringLiteral(") no lugar da ") + sefaz +
                      QStringLiteral(", sem novo envio depois.")))
    return Switch(svc) ? svc : teNormal;
  if (s_.Op().Confirm(QStringLiteral("Deseja emitir em ") + ContingencyName(teDPEC) +
                      QStringLiteral("?\nO resumo de cada nota é registrado no Ambiente Nacional, o DANFE é impresso "
                                     "em contingência e a nota é enviada à ") +
                      sefaz + QStringLiteral(" quando ela voltar (em até 168 horas).")))
    return Switch(teDPEC) ? teDPEC : teNormal;
  return teNormal;
}

bool ContingencyOffer::Switch(TpEmis form) { return s_.EscolherFormaEmissao(form) == form; }

bool ContingencyOffer::OfferNormal(const std::string& answer) {
  const TpEmis form = s_.Engine().Configuracoes().Geral().FormaEmissao;
  if (form == teNormal) return true;
  const QString uf = Q(s_.Engine().Configuracoes().WebServices().UF());
  if (!s_.Op().Confirm(QStringLiteral("A SEFAZ ") + uf + QStringLiteral(" voltou a responder: ") + Q(answer) +
                       QStringLiteral(".\n\nDeseja sair da ") + ContingencyName(form) +
                       QStringLiteral(" e voltar à emissão normal?")))
    return false;
  s_.EscolherFormaEmissao(teNormal);
  return true;
}

} // namespace pravex::workflows
