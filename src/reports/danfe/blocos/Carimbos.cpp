/*
 * Stacks the stamp, the environment line and the contingency notices over the item area, each in
 * its own size and translucent colour. Each line's height comes from its font, so the total is
 * summed first and the group is centred on the area.
 */
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

namespace {
const QColor kCorCarimbo(190, 0, 0, 110);
const QColor kCorAviso(60, 60, 60, 170);
}

void desenharCarimbos(ContextoDANFE& ctx, const QRectF& area) {
  struct Linha {
    QString texto;
    Fonte fonte;
    QColor cor;
  };
  std::vector<Linha> linhas;
  if (!ctx.situacao.carimbo.isEmpty()) linhas.push_back({ctx.situacao.carimbo, {30, Peso::Negrito}, kCorCarimbo});
  if (!ctx.situacao.linhaAmbiente.isEmpty())
    linhas.push_back({ctx.situacao.linhaAmbiente, {13, Peso::Negrito}, kCorAviso});
  const TpEmis forma = ctx.nfe.ide.tpEmis;
  // Every non-normal emission type gets the generic contingency notice; DPEC without a status adds
  // a second one.
  if (forma != teNormal)
    linhas.push_back({QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos"),
                      {10, Peso::Negrito}, kCorAviso});
  if (forma == teDPEC && ctx.nfe.procNFe.cStat <= 0)
    linhas.push_back(
        {QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"),
         {9, Peso::Negrito}, kCorAviso});
  if (linhas.empty()) return;

  double total = 0;
  for (const Linha& l : linhas) total += ctx.canvas.alturaLinha(l.fonte);
  // The first line starts half the total height above the centre: lines of 12 and 6 mm around a
  // centre at 100 start at 91.
  double y = area.center().y() - total / 2;
  for (const Linha& l : linhas) {
    const double h = ctx.canvas.alturaLinha(l.fonte);
    ctx.canvas.texto(QRectF(area.left() + 2, y, area.width() - 4, h), l.texto, l.fonte, Qt::AlignCenter, l.cor);
    y += h;
  }
}

} // namespace pravex::reports
