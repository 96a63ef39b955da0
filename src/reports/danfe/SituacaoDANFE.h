#pragma once
// What the DANFE says about the state of the document: stamp, protocol caption, bar code and the
// environment line, decided from the authorization status.
#include "engine/model/NFeEnums.h"

#include <QString>

namespace pravex::reports {

struct SituacaoDANFE {
  QString carimbo;           // stamp over the items; empty when none
  QString tituloProtocolo;   // caption of the protocol box; empty when no protocol is printed
  bool codigoBarras = true;  // bar code of the access key
  QString linhaAmbiente;     // homologation or "not registered" line; empty when none
};

SituacaoDANFE decidirSituacao(bool nfeCancelada, int cStat, const QString& xMotivo, TpEmis tpEmis, TpAmb tpAmb);

} // namespace pravex::reports
