#include "reports/danfe/SituacaoDANFE.h"

#include <algorithm>
#include <initializer_list>

namespace pravex::reports {

namespace {

const QString kCancelada = QStringLiteral("NF-e CANCELADA");
const QString kProtocoloCancelamento = QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");

struct CasoStatus {
  std::initializer_list<int> cStat;
  const char* carimbo;
  const char* tituloProtocolo;
};

// Protocol states the authority answers with, in the order they are tried.
const CasoStatus kCasos[] = {
    {{100, 150}, "", "PROTOCOLO DE AUTORIZAÇÃO DE USO"},
    {{101, 135, 151, 155}, "NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"},
    {{110, 205, 301, 302}, "NF-e DENEGADA", "PROTOCOLO DE DENEGAÇÃO DE USO"},
};

} // namespace

SituacaoDANFE decidirSituacao(bool nfeCancelada, int cStat, const QString& xMotivo, TpEmis tpEmis, TpAmb tpAmb) {
  SituacaoDANFE s;
  if (tpAmb == taHomologacao) s.linhaAmbiente = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");

  if (nfeCancelada) {
    s.carimbo = kCancelada;
    s.tituloProtocolo = kProtocoloCancelamento;
    return s;
  }
  if (cStat <= 0 && (tpEmis == teNormal || tpEmis == teSCAN)) {
    s.carimbo = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
    s.codigoBarras = false;
    s.linhaAmbiente = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
    return s;
  }
  for (const CasoStatus& caso : kCasos) {
    if (std::find(caso.cStat.begin(), caso.cStat.end(), cStat) == caso.cStat.end()) continue;
    s.carimbo = QString::fromUtf8(caso.carimbo);
    s.tituloProtocolo = QString::fromUtf8(caso.tituloProtocolo);
    return s;
  }
  // A rejection: the authority's reason, no protocol. A contingency note not yet sent keeps its
  // bar code, since it circulates on the strength of this DANFE.
  s.carimbo = xMotivo;
  s.codigoBarras = cStat <= 0;
  return s;
}

} // namespace pravex::reports
