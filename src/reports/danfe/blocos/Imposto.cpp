/*
 * Draws the tax calculation block: a title and two rows of right-aligned totals from ICMSTot. Each
 * cell has equal weight, so each row splits its width evenly. alturaImposto reserves the title
 * plus those two rows.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/LinhaCampos.h"

namespace pravex::reports {

// Must match the two rows drawn by desenharImposto.
double alturaImposto(const ContextoDANFE& ctx) { return alturaTitulo() + 2 * ctx.geo.linha; }

void desenharImposto(ContextoDANFE& ctx, QPointF o) {
  const IcmsTot& t = ctx.nfe.total.ICMSTot;
  const double h = ctx.geo.linha;
  const auto direita = Qt::AlignRight;
  desenharTitulo(ctx, o, QStringLiteral("CÁLCULO DO IMPOSTO"));
  const double y = o.y() + alturaTitulo();

  std::vector<Celula> primeira{{QStringLiteral("BASE DE CÁLCULO DO ICMS"), formatarValor(t.vBC), 1, direita},
                                {QStringLiteral("VALOR DO ICMS"), formatarValor(t.vICMS), 1, direita},
                                {QStringLiteral("BASE DE CÁLC. ICMS S.T."), formatarValor(t.vBCST), 1, direita},
                                {QStringLiteral("VALOR DO ICMS SUBST."), formatarValor(t.vST), 1, direita},
                                {QStringLiteral("VALOR TOTAL DOS PRODUTOS"), formatarValor(t.vProd), 1, direita}};
  // With trbNormal and a positive approximate tax total, an extra cell goes just before the
  // products total. The first row then has six cells of 1/6 width instead of five of 1/5.
  if (ctx.op.ImprimeTributos == trbNormal && t.vTotTrib > Decimal(0))
    primeira.insert(primeira.end() - 1,
                    {QStringLiteral("VALOR APROX. DOS TRIBUTOS"), formatarValor(t.vTotTrib), 1, direita});
  desenharLinhaCampos(ctx, {o.x(), y}, h, primeira);
  desenharLinhaCampos(ctx, {o.x(), y + h}, h,
                      {{QStringLiteral("VALOR DO FRETE"), formatarValor(t.vFrete), 1, direita},
                       {QStringLiteral("VALOR DO SEGURO"), formatarValor(t.vSeg), 1, direita},
                       {QStringLiteral("DESCONTO"), formatarValor(t.vDesc), 1, direita},
                       {QStringLiteral("OUTRAS DESPESAS"), formatarValor(t.vOutro), 1, direita},
                       {QStringLiteral("VALOR TOTAL DO IPI"), formatarValor(t.vIPI), 1, direita},
                       {QStringLiteral("VALOR TOTAL DA NOTA"), formatarValor(t.vNF), 1, direita}});
}

} // namespace pravex::reports
