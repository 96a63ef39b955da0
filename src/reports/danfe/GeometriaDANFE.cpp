/*
 * Builds the millimetre rectangles of the A4 sheet from the option margins, for portrait and
 * landscape: the usable area and the receipt stub cut from its top (portrait) or left edge
 * (landscape). It also builds the page-1 body beside the stub and the body of later sheets.
 */
#include "reports/danfe/ContextoDANFE.h"

namespace pravex::reports {

namespace {
constexpr double kA4Largura = 210;
constexpr double kA4Altura = 297;
constexpr double kAlturaCanhoto = 18;
constexpr double kCorteCanhoto = 3;  // gap with the dashed cut line
}

GeometriaDANFE geometriaRetrato(const OpcoesDANFE& op) {
  GeometriaDANFE g;
  g.papel = {kA4Largura, kA4Altura};
  const QRectF util(op.MargemEsquerda, op.MargemSuperior, kA4Largura - op.MargemEsquerda - op.MargemDireita,
                    kA4Altura - op.MargemSuperior - op.MargemInferior);
  g.canhoto = QRectF(util.left(), util.top(), util.width(), kAlturaCanhoto);
  // The page-1 body starts past the stub plus the cut gap; later portrait sheets have no stub and
  // use the whole usable area.
  g.corpo = util.adjusted(0, kAlturaCanhoto + kCorteCanhoto, 0, 0);
  g.corpoContinuacao = util;
  return g;
}

GeometriaDANFE geometriaPaisagem(const OpcoesDANFE& op) {
  GeometriaDANFE g;
  g.papel = {kA4Altura, kA4Largura};
  g.paisagem = true;
  const QRectF util(op.MargemEsquerda, op.MargemSuperior, kA4Altura - op.MargemEsquerda - op.MargemDireita,
                    kA4Largura - op.MargemSuperior - op.MargemInferior);
  g.canhoto = QRectF(util.left(), util.top(), kAlturaCanhoto, util.height());
  g.corpo = util.adjusted(kAlturaCanhoto + kCorteCanhoto, 0, 0, 0);
  g.corpoContinuacao = g.corpo;  // same columns on every sheet
  // Landscape overrides the row, header, additional-data and key-column sizes; portrait keeps the
  // struct's defaults.
  g.linha = 6.2;
  g.cabecalho = 30;
  g.adicionais = 22;
  g.larguraChave = 100;
  return g;
}

} // namespace pravex::reports
