#pragma once
// Lays the DANFE of one document out over as many sheets as its items and additional data need,
// and draws them on a paged device (PDF writer or printer).
#include "engine/model/NFeModel.h"
#include "reports/danfe/OpcoesDANFE.h"

#include <QPagedPaintDevice>
#include <QString>

namespace pravex::reports {

// `impressaoEm` is the print date-time shown in the footer. Returns the number of sheets drawn.
int desenharDANFE(const NFe& nfe, const OpcoesDANFE& op, QPagedPaintDevice& dispositivo, const QString& impressaoEm);

// The 44 digits of the document's key: the Id without its "NFe" prefix, or the protocol's key.
std::string chaveDoDocumento(const NFe& nfe);

} // namespace pravex::reports
