#include "reports/danfe/SituacaoDANFE.h"

#include "engine/webservices/CodigosStatus.h"

#include <algorithm>
#include <iterator>

namespace pravex::reports {

namespace {

// Denials of use: the document stays on record, forbidden.
constexpr int kDenegacoes[] = {110, 205, 301, 302};

bool denegada(int cStat) {
  return std::find(std::begin(kDenegacoes), std::end(kDenegacoes), cStat) != std::end(kDenegacoes);
}

} // namespace

SituacaoDANFE decidirSituacao(bool nfeCancelada, int cStat, const QString& xMotivo, TpEmis tpEmis, TpAmb tpAmb) {
  SituacaoDANFE s;
  if (tpAmb == taHomologacao) s.linhaAmbiente = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");

  if (nfeCancelada || webservices::CstatCancelada(cStat)) {
    s.carimbo = QStringLiteral("NF-e CANCELADA");
    s.tituloProtocolo = QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
    return s;
  }
  if (cStat <= 0 && (tpEmis == teNormal || tpEmis == teSCAN)) {
    s.carimbo = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
    s.codigoBarras = false;
    s.linhaAmbiente = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
    return s;
  }
  if (webservices::CstatConfirmada(cStat)) {
    s.tituloProtocolo = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    return s;
  }
  if (denegada(cStat)) {
    s.carimbo = QStringLiteral("NF-e DENEGADA");
    s.tituloProtocolo = QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO");
    return s;
  }
  // A rejection: the authority's reason, no protocol. A contingency note not yet sent keeps its
  // bar code, since it circulates on the strength of this DANFE.
  s.carimbo = xMotivo;
  s.codigoBarras = cStat <= 0;
  return s;
}

} // namespace pravex::reports
