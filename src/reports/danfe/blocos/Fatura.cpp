/*
 * Draws the billing block: an optional invoice row and an optional grid of installment boxes. Each
 * part is shown only when its option is on and the note has data for it. alturaFatura and
 * desenharFatura use the same predicates and the same column and row counts, so the height
 * reserved matches what is drawn. When both parts are off, the block is zero high and draws
 * nothing. Installments fill the grid left to right, then top to bottom.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/LinhaCampos.h"

namespace pravex::reports {

namespace {

// Only the first 60 installments are counted for the height and drawn.
constexpr std::size_t kMaxDuplicatas = 60;
constexpr double kAlturaDuplicata = 7.8;

bool imprimeFatura(const ContextoDANFE& ctx) { return ctx.op.ExibeCampoFatura && !ctx.nfe.cobr.fat.nFat.empty(); }
bool imprimeDuplicatas(const ContextoDANFE& ctx) { return ctx.op.ExibeCampoDuplicata && !ctx.nfe.cobr.dup.empty(); }

int colunasDuplicata(const ContextoDANFE& ctx) { return ctx.geo.paisagem ? 8 : 6; }

std::size_t quantidadeDuplicatas(const ContextoDANFE& ctx) {
  return std::min(kMaxDuplicatas, ctx.nfe.cobr.dup.size());
}

// Rows round up: 13 installments in portrait, 6 per row, give (13 + 5) / 6 = 3 rows, so 3 × 7.8 =
// 23.4 mm.
int linhasDuplicata(const ContextoDANFE& ctx) {
  const int colunas = colunasDuplicata(ctx);
  return static_cast<int>((quantidadeDuplicatas(ctx) + colunas - 1) / colunas);
}

void desenharDuplicata(ContextoDANFE& ctx, const QRectF& caixa, const Dup& dup) {
  DanfeCanvas& c = ctx.canvas;
  c.caixa(caixa, 0);
  // Three text lines share the box height less the 0.3 mm top and bottom inset of dentro, so a 7.8
  // mm box gives 2.4 mm each.
  const double l = (caixa.height() - 0.6) / 3;
  const QRectF dentro = caixa.adjusted(0.7, 0.3, -0.7, -0.3);
  const std::pair<QString, QString> linhas[] = {{QStringLiteral("Nº DUPLICATA"), q(dup.nDup)},
                                                {QStringLiteral("VENC."), formatarData(dup.dVenc)},
                                                {QStringLiteral("VALOR"), formatarValor(dup.vDup)}};
  double y = dentro.top();
  for (const auto& [titulo, valor] : linhas) {
    c.texto(QRectF(dentro.left(), y, dentro.width(), l), titulo, DanfeCanvas::kTitulo);
    // The value's rect starts 42% across and is right-aligned, while the caption is drawn from the
    // left edge.
    c.texto(QRectF(dentro.left() + dentro.width() * 0.42, y, dentro.width() * 0.58, l), valor, {6.5, Peso::Normal},
            Qt::AlignRight | Qt::AlignVCenter);
    y += l;
  }
}

} // namespace

double alturaFatura(ContextoDANFE& ctx) {
  double altura = 0;
  if (imprimeFatura(ctx)) altura += alturaTitulo() + ctx.geo.linha;
  if (imprimeDuplicatas(ctx)) altura += alturaTitulo() + linhasDuplicata(ctx) * kAlturaDuplicata;
  return altura;
}

void desenharFatura(ContextoDANFE& ctx, QPointF o) {
  double y = o.y();
  if (imprimeFatura(ctx)) {
    const Fat& f = ctx.nfe.cobr.fat;
    desenharTitulo(ctx, {o.x(), y}, QStringLiteral("DADOS DA FATURA"));
    y += alturaTitulo();
    desenharLinhaCampos(ctx, {o.x(), y}, ctx.geo.linha,
                        {{QStringLiteral("NÚMERO"), q(f.nFat), 1},
                         {QStringLiteral("VALOR ORIGINAL"), formatarValor(f.vOrig), 1, Qt::AlignRight},
                         {QStringLiteral("VALOR DESCONTO"), formatarValor(f.vDesc), 1, Qt::AlignRight},
                         {QStringLiteral("VALOR LÍQUIDO"), formatarValor(f.vLiq), 1, Qt::AlignRight}});
    y += ctx.geo.linha;
  }
  if (!imprimeDuplicatas(ctx)) return;
  desenharTitulo(ctx, {o.x(), y}, QStringLiteral("DUPLICATAS"));
  y += alturaTitulo();
  const int colunas = colunasDuplicata(ctx);
  const double largura = ctx.larguraCorpo() / colunas;
  for (std::size_t i = 0; i < quantidadeDuplicatas(ctx); ++i) {
    // Index 7 in portrait lands in column 7 % 6 = 1, row 7 / 6 = 1.
    const double x = o.x() + static_cast<double>(i % colunas) * largura;
    const double yLinha = y + static_cast<double>(i / colunas) * kAlturaDuplicata;
    desenharDuplicata(ctx, QRectF(x, yLinha, largura, kAlturaDuplicata), ctx.nfe.cobr.dup[i]);
  }
}

} // namespace pravex::reports
