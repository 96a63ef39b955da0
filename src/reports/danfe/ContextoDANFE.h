#pragma once
// Everything the blocks of one DANFE need: the document, the settings, what was decided about the
// document's state, the page geometry and the canvas to draw on.
#include "engine/model/NFeModel.h"
#include "reports/danfe/DanfeCanvas.h"
#include "reports/danfe/OpcoesDANFE.h"
#include "reports/danfe/SituacaoDANFE.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <string>

namespace pravex::reports {

// Where things go on the sheet; every measure in mm.
struct GeometriaDANFE {
  QSizeF papel;
  bool paisagem = false;
  QRectF canhoto;             // receipt stub, page 1 (drawn turned by 90 degrees in landscape)
  QRectF corpo;               // blocks of page 1 below/beside the stub
  QRectF corpoContinuacao;    // blocks of the following pages
  double linha = 7;           // height of a row of captioned fields
  double cabecalho = 34;      // height of the issuer / DANFE / key boxes
  double adicionais = 32;     // height of the additional-data boxes on page 1
  double larguraChave = 86;   // width of the key column of the header
};

GeometriaDANFE geometriaRetrato(const OpcoesDANFE& op);
GeometriaDANFE geometriaPaisagem(const OpcoesDANFE& op);

struct ContextoDANFE {
  const NFe& nfe;
  const OpcoesDANFE& op;
  const GeometriaDANFE& geo;
  DanfeCanvas& canvas;
  SituacaoDANFE situacao;
  std::string chave;               // the 44 digits
  std::string dadosContingencia;   // 36 digits for security-form contingency, else empty
  QString impressaoEm;             // print date-time
  QImage logo;                     // null when there is none or the file is unreadable
  int folha = 1;
  int folhas = 1;

  double larguraCorpo() const { return geo.corpo.width(); }
};

} // namespace pravex::reports
