#pragma once
// A row of captioned fields sharing the width of the form by weight.
#include "reports/danfe/ContextoDANFE.h"

#include <vector>

namespace pravex::reports {

struct Celula {
  QString titulo;
  QString valor;
  double peso = 1;
  Qt::Alignment alinhamento = Qt::AlignLeft;
};

inline void desenharLinhaCampos(ContextoDANFE& ctx, QPointF o, double altura, const std::vector<Celula>& celulas) {
  double total = 0;
  for (const Celula& c : celulas) total += c.peso;
  const double largura = ctx.larguraCorpo();
  double x = o.x();
  std::size_t i = 0;
  for (const Celula& c : celulas) {
    // The last cell closes exactly on the right edge.
    const double w = ++i == celulas.size() ? o.x() + largura - x : largura * c.peso / total;
    ctx.canvas.campo(QRectF(x, o.y(), w, altura), c.titulo, c.valor, c.alinhamento);
    x += w;
  }
}

} // namespace pravex::reports
