/*
 * Prints the footer line at the bottom of the body: the print time and optional user on the left
 * 55%, and the optional system name right-aligned in the remaining 45%.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

double alturaRodape() { return 3.5; }

void desenharRodape(ContextoDANFE& ctx, const QRectF& corpo) {
  // Takes the bottom 3.5 mm of the body, leaving a 0.5 mm gap above a 3.0 mm text line.
  const QRectF linha(corpo.left(), corpo.bottom() - alturaRodape() + 0.5, corpo.width(), alturaRodape() - 0.5);
  QString impressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + ctx.impressaoEm;
  if (!ctx.op.Usuario.empty()) impressao += QStringLiteral(" - ") + q(ctx.op.Usuario);
  const Fonte fonte{5.5, Peso::Normal};
  ctx.canvas.texto(QRectF(linha.left(), linha.top(), linha.width() * 0.55, linha.height()), impressao, fonte);
  if (!ctx.op.Sistema.empty())
    ctx.canvas.texto(QRectF(linha.left() + linha.width() * 0.55, linha.top(), linha.width() * 0.45, linha.height()),
                     q(ctx.op.Sistema), fonte, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace pravex::reports
