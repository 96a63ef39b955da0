/*
 * Draws each block's title: bottom-aligned text 3.2 mm high across the body width, below a 0.3 mm
 * gap.
 */
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

double alturaTitulo() { return 3.2; }

void desenharTitulo(ContextoDANFE& ctx, QPointF o, const QString& titulo) {
  ctx.canvas.texto(QRectF(o.x(), o.y() + 0.3, ctx.larguraCorpo(), alturaTitulo() - 0.3), titulo,
                   DanfeCanvas::kTituloBloco, Qt::AlignLeft | Qt::AlignBottom);
}

} // namespace pravex::reports
