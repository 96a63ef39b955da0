/*
 * Draws the receipt stub of page 1: the receipt statement with optional summary, date and
 * signature fields, a number box with NF-e number and series, and a dashed cut line below.
 * desenharDeitado draws in the stub's own coordinates. desenharCanhoto moves the painter there,
 * and turns it in landscape, so the same drawing serves both layouts; the painter state is
 * restored afterwards.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

namespace {

constexpr double kLarguraNumero = 38;
constexpr double kLarguraData = 38;

QString textoRecebemos(const NFe& nfe) {
  return QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
      .arg(q(nfe.emit.xNome));
}

QString resumo(const ContextoDANFE& ctx) {
  // A custom text replaces the whole generated summary.
  if (!ctx.op.TextoResumoCanhoto.empty()) return q(ctx.op.TextoResumoCanhoto);
  return QStringLiteral("EMISSÃO: ") + formatarData(noRelogioDaUF(ctx.nfe.ide.cUF, ctx.nfe.ide.dEmi)) +
         QStringLiteral("  -  ") + QStringLiteral("DEST. / REM.: ") + q(ctx.nfe.dest.xNome) + QStringLiteral("  -  ") +
         QStringLiteral("VALOR TOTAL: R$ ") + formatarValor(ctx.nfe.total.ICMSTot.vNF);
}

// The stub laid flat in its own coordinates: (0, 0) is its top-left corner.
void desenharDeitado(ContextoDANFE& ctx, double largura, double altura) {
  DanfeCanvas& c = ctx.canvas;
  // The number box takes the right 38 mm; the statement and the fields split the rest into upper
  // and lower halves.
  const double esquerda = largura - kLarguraNumero;
  const double meio = altura / 2;

  c.caixa(QRectF(0, 0, esquerda, meio), 0);
  const double linhaTexto = c.alturaLinha({5.5, Peso::Normal});
  c.textoQuebrado(QRectF(0.8, 0.5, esquerda - 1.6, meio - 0.5), textoRecebemos(ctx.nfe), {5.5, Peso::Normal});
  if (ctx.op.ExibeResumoCanhoto)
    c.texto(QRectF(0.8, meio - linhaTexto - 0.3, esquerda - 1.6, linhaTexto), resumo(ctx), {5.5, Peso::Negrito});

  c.campo(QRectF(0, meio, kLarguraData, meio), QStringLiteral("DATA DE RECEBIMENTO"), {});
  c.campo(QRectF(kLarguraData, meio, esquerda - kLarguraData, meio),
          QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {});

  const QRectF numero(esquerda, 0, kLarguraNumero, altura);
  c.caixa(numero, 0);
  const double terco = altura / 3;
  c.texto(QRectF(numero.left(), 0.5, numero.width(), terco), QStringLiteral("NF-e"), {11, Peso::Negrito},
          Qt::AlignCenter);
  c.texto(QRectF(numero.left(), terco, numero.width(), terco),
          QStringLiteral("Nº ") + formatarNumeroNF(ctx.nfe.ide.nNF, ctx.op.FormatarNumeroDocumento),
          {8, Peso::Negrito}, Qt::AlignCenter);
  c.texto(QRectF(numero.left(), 2 * terco, numero.width(), terco - 0.5),
          QStringLiteral("SÉRIE ") + formatarSerie(ctx.nfe.ide.serie), {8, Peso::Negrito}, Qt::AlignCenter);

  // The cut line is drawn 1.5 mm below the stub, inside the 3 mm gap the geometry leaves before
  // the body.
  c.linha(QPointF(0, altura + 1.5), QPointF(largura, altura + 1.5), 0.2, Qt::DashLine);
}

} // namespace

void desenharCanhoto(ContextoDANFE& ctx) {
  // Continuous form prints no stub.
  if (ctx.op.FormularioContinuo) return;
  const QRectF& r = ctx.geo.canhoto;
  QPainter& p = ctx.canvas.painter();
  p.save();
  if (ctx.geo.paisagem) {
    // Read from the bottom up, along the left edge of the sheet.
    p.translate(ctx.canvas.px(r.bottomLeft()));
    p.rotate(-90);
    desenharDeitado(ctx, r.height(), r.width());
  } else {
    p.translate(ctx.canvas.px(r.topLeft()));
    desenharDeitado(ctx, r.width(), r.height());
  }
  p.restore();
}

} // namespace pravex::reports
