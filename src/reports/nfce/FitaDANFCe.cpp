/*
 * Draws on a DanfeCanvas within a fixed left edge and width, and every method moves y_ down by the
 * height it used. Callers stack content by calling in order, then read y() for the height.
 */
#include "reports/nfce/FitaDANFCe.h"

namespace pravex::reports {

void FitaDANFCe::texto(const QString& s, Fonte f, Qt::Alignment a, const QColor& cor) {
  // Empty text draws nothing and leaves y unchanged.
  if (s.isEmpty()) return;
  const double altura = canvas_.alturaLinha(f);
  // One row of the font's line height for each wrapped line.
  for (const QString& linha : canvas_.quebrarLinhas(largura_, s, f)) {
    canvas_.texto(QRectF(x_, y_, largura_, altura), linha, f, a | Qt::AlignVCenter, cor);
    y_ += altura;
  }
}

void FitaDANFCe::par(const QString& esquerda, const QString& direita, Fonte f) {
  const double altura = canvas_.alturaLinha(f);
  // The right text gets its measured width plus 0.5 mm, and the left text gets the rest of the
  // line.
  const double direitaMm = canvas_.larguraTexto(direita, f) + 0.5;
  canvas_.texto(QRectF(x_, y_, largura_ - direitaMm, altura), esquerda, f, Qt::AlignLeft | Qt::AlignVCenter);
  canvas_.texto(QRectF(x_ + largura_ - direitaMm, y_, direitaMm, altura), direita, f,
                Qt::AlignRight | Qt::AlignVCenter);
  y_ += altura;
}

void FitaDANFCe::colunas(const QStringList& partes, Fonte f) {
  if (partes.isEmpty()) return;
  const double altura = canvas_.alturaLinha(f);
  // Equal widths, for example 7 parts on 72 mm give about 10.3 mm each; the first is left-aligned,
  // the last right-aligned, and the others centred.
  const double coluna = largura_ / partes.size();
  for (int i = 0; i < partes.size(); ++i) {
    const Qt::Alignment a = i == 0 ? Qt::AlignLeft : i + 1 == partes.size() ? Qt::AlignRight : Qt::AlignHCenter;
    canvas_.texto(QRectF(x_ + i * coluna, y_, coluna, altura), partes[i], f, a | Qt::AlignVCenter);
  }
  y_ += altura;
}

void FitaDANFCe::separador() {
  // 0.8 mm above and below the dashed line, so each separator uses 1.6 mm.
  y_ += 0.8;
  canvas_.linha(QPointF(x_, y_), QPointF(x_ + largura_, y_), 0.15, Qt::DashLine);
  y_ += 0.8;
}

} // namespace pravex::reports
