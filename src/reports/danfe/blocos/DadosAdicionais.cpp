/*
 * Builds the additional-information text, wraps it into lines for the complementary-information
 * column, and draws the page-1 box and the continuation boxes. linhasDadosAdicionais runs once,
 * before pagination, and the pager hands each box its share of those lines.
 * alturaContinuacaoAdicionais is the height rule the pager uses to count how many lines fit, so it
 * must stay in step with what the two drawing functions lay out.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

namespace {

constexpr Fonte kFonteAdicionais{6.5, Peso::Normal};
// The complementary column takes 68% of the body width; the rest is the box reserved to the tax
// authority.
constexpr double kFracaoComplementares = 0.68;

QString comQuebras(const std::string& texto, char quebra) {
  return q(texto).replace(QLatin1Char(quebra), QLatin1Char('\n'));
}

QString textoAdicional(const ContextoDANFE& ctx) {
  const InfAdic& inf = ctx.nfe.infAdic;
  const char quebra = ctx.op.QuebradeLinha;
  QStringList partes;
  // Parts in fixed order (tax-authority data, complementary text, observation fields, contingency
  // entry), joined by line breaks.
  if (!inf.infAdFisco.empty()) partes << QStringLiteral("Inf. Fisco: ") + comQuebras(inf.infAdFisco, quebra);
  if (!inf.infCpl.empty()) partes << comQuebras(inf.infCpl, quebra);
  for (const ObsCampo& obs : inf.obsCont) partes << q(obs.xCampo) + QStringLiteral(": ") + comQuebras(obs.xTexto, quebra);
  const Ide& ide = ctx.nfe.ide;
  // The contingency line appears only when both the entry time and the reason are present.
  if (!ide.dhCont.isNull() && !ide.xJust.empty())
    partes << QStringLiteral("Data / Hora da entrada em contingência: ") +
                  formatarDataHora(noRelogioDaUF(ide.cUF, ide.dhCont)) + QStringLiteral(" Motivo contingência: ") +
                  q(ide.xJust);
  return partes.join(QLatin1Char('\n'));
}

// Room for the small caption inside a box: its line height plus 0.4 mm.
double recuoTitulo(DanfeCanvas& c) { return c.alturaLinha(DanfeCanvas::kTitulo) + 0.4; }

void desenharLinhas(DanfeCanvas& c, const QRectF& area, const QStringList& linhas) {
  const double altura = c.alturaLinha(kFonteAdicionais);
  double y = area.top();
  for (const QString& l : linhas) {
    c.texto(QRectF(area.left(), y, area.width(), altura), l, kFonteAdicionais);
    y += altura;
  }
}

} // namespace

double larguraInformacoesComplementares(const ContextoDANFE& ctx) {
  return ctx.larguraCorpo() * kFracaoComplementares;
}

QStringList linhasDadosAdicionais(ContextoDANFE& ctx) {
  const QString texto = textoAdicional(ctx);
  if (texto.isEmpty()) return {};
  // Wrapped to the column width less 1.6 mm, the 0.8 mm inner padding on each side used when
  // drawing; empty text gives no lines.
  return ctx.canvas.quebrarLinhas(larguraInformacoesComplementares(ctx) - 1.6, texto, kFonteAdicionais);
}

void desenharDadosAdicionais(ContextoDANFE& ctx, QPointF o, double altura, const QStringList& linhas) {
  DanfeCanvas& c = ctx.canvas;
  desenharTitulo(ctx, o, QStringLiteral("DADOS ADICIONAIS"));
  const double y = o.y() + alturaTitulo();
  // The boxes hold the given height minus the title above them.
  const double h = altura - alturaTitulo();
  const double wInf = larguraInformacoesComplementares(ctx);
  const QRectF complementares(o.x(), y, wInf, h);
  c.caixa(complementares, 0);
  c.texto(QRectF(o.x() + 0.7, y + 0.3, wInf - 1.4, c.alturaLinha(DanfeCanvas::kTitulo)),
          QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), DanfeCanvas::kTitulo);
  desenharLinhas(c, complementares.adjusted(0.8, recuoTitulo(c), -0.8, 0), linhas);
  const QRectF fisco(o.x() + wInf, y, ctx.larguraCorpo() - wInf, h);
  c.caixa(fisco, 0);
  c.texto(QRectF(fisco.left() + 0.7, y + 0.3, fisco.width() - 1.4, c.alturaLinha(DanfeCanvas::kTitulo)),
          QStringLiteral("RESERVADO AO FISCO"), DanfeCanvas::kTitulo);
}

double alturaContinuacaoAdicionais(ContextoDANFE& ctx, int linhas) {
  // Title, caption indent, lines and 0.6 mm of bottom padding: with a 3 mm title, 2.8 mm indent
  // and three 2.5 mm lines, 3 + 2.8 + 7.5 + 0.6 = 13.9 mm.
  return alturaTitulo() + recuoTitulo(ctx.canvas) + linhas * ctx.canvas.alturaLinha(kFonteAdicionais) + 0.6;
}

void desenharContinuacaoAdicionais(ContextoDANFE& ctx, QPointF o, const QStringList& linhas) {
  DanfeCanvas& c = ctx.canvas;
  desenharTitulo(ctx, o, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"));
  const double y = o.y() + alturaTitulo();
  // The box height comes from the same formula minus the title, so it matches the room the pager
  // reserved.
  const QRectF caixa(o.x(), y, larguraInformacoesComplementares(ctx),
                     alturaContinuacaoAdicionais(ctx, static_cast<int>(linhas.size())) - alturaTitulo());
  c.caixa(caixa, 0);
  c.texto(QRectF(o.x() + 0.7, y + 0.3, caixa.width() - 1.4, c.alturaLinha(DanfeCanvas::kTitulo)),
          QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), DanfeCanvas::kTitulo);
  desenharLinhas(c, caixa.adjusted(0.8, recuoTitulo(c), -0.8, 0), linhas);
}


} // namespace pravex::reports
