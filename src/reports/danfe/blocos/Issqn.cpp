/*
 * Draws the ISSQN block, a title and one row with the municipal registration and service totals,
 * only when imprimeIssqn holds. Otherwise the height is zero and nothing is drawn, so layout and
 * drawing agree.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/LinhaCampos.h"

namespace pravex::reports {

namespace {
// Printed for issuers with a municipal registration or notes that carry services.
bool imprimeIssqn(const ContextoDANFE& ctx) {
  const IssqnTot& t = ctx.nfe.total.ISSQNtot;
  // Any one condition is enough: an issuer with a municipal registration prints the block even
  // when every service value is zero.
  return !ctx.nfe.emit.IM.empty() || t.vServ > Decimal(0) || t.vISS > Decimal(0);
}
}

double alturaIssqn(const ContextoDANFE& ctx) { return imprimeIssqn(ctx) ? alturaTitulo() + ctx.geo.linha : 0; }

void desenharIssqn(ContextoDANFE& ctx, QPointF o) {
  if (!imprimeIssqn(ctx)) return;
  const IssqnTot& t = ctx.nfe.total.ISSQNtot;
  desenharTitulo(ctx, o, QStringLiteral("CÁLCULO DO ISSQN"));
  desenharLinhaCampos(ctx, {o.x(), o.y() + alturaTitulo()}, ctx.geo.linha,
                      {{QStringLiteral("INSCRIÇÃO MUNICIPAL"), q(ctx.nfe.emit.IM), 1},
                       {QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), formatarValor(t.vServ), 1, Qt::AlignRight},
                       {QStringLiteral("BASE DE CÁLCULO DO ISSQN"), formatarValor(t.vBC), 1, Qt::AlignRight},
                       {QStringLiteral("VALOR DO ISSQN"), formatarValor(t.vISS), 1, Qt::AlignRight}});
}

} // namespace pravex::reports
