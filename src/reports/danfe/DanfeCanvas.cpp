/*
 * Converts millimetre layouts into device pixels, with a scale fixed at construction from the
 * device's logical horizontal DPI. It draws frames, lines, fills and text through the caller's
 * QPainter. Single-line text shrinks its font to fit and elides only as a last resort. Wrapped
 * text is split by quebrarLinhas, which alturaQuebrada also uses, so measured and drawn heights
 * agree. The drawing methods set the pen, brush or font they need before drawing.
 */
#include "reports/danfe/DanfeCanvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

namespace pravex::reports {

namespace {
constexpr double kMmPorPolegada = 25.4;
constexpr double kMenorEscala = 0.6;
constexpr double kRecuoMm = 0.7;   // text inset from a frame
}

DanfeCanvas::DanfeCanvas(QPainter& painter)
    : painter_(painter), pxPorMm_(painter.device()->logicalDpiX() / kMmPorPolegada) {}

QRectF DanfeCanvas::px(const QRectF& mm) const {
  return {mm.x() * pxPorMm_, mm.y() * pxPorMm_, mm.width() * pxPorMm_, mm.height() * pxPorMm_};
}

QFont DanfeCanvas::fonte(Fonte f) const {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPointSizeF(f.pontos);
  font.setBold(f.peso == Peso::Negrito);
  font.setKerning(false);
  return font;
}

void DanfeCanvas::caixa(const QRectF& mm, double raio) {
  QPen pen(Qt::black);
  // Frames are 0.2 mm thick whatever the device's resolution.
  pen.setWidthF(0.2 * pxPorMm_);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  if (raio > 0)
    painter_.drawRoundedRect(px(mm), raio * pxPorMm_, raio * pxPorMm_);
  else
    painter_.drawRect(px(mm));
}

void DanfeCanvas::linha(QPointF deMm, QPointF paraMm, double espessuraMm, Qt::PenStyle estilo) {
  QPen pen(Qt::black);
  pen.setWidthF(espessuraMm * pxPorMm_);
  pen.setStyle(estilo);
  painter_.setPen(pen);
  painter_.drawLine(px(deMm), px(paraMm));
}

void DanfeCanvas::preencher(const QRectF& mm, const QColor& cor) { painter_.fillRect(px(mm), cor); }

double DanfeCanvas::larguraTexto(const QString& s, Fonte f) {
  // Widths are measured in device pixels and divided back into millimetres.
  return QFontMetricsF(fonte(f), painter_.device()).horizontalAdvance(s) / pxPorMm_;
}

double DanfeCanvas::alturaLinha(Fonte f) {
  return QFontMetricsF(fonte(f), painter_.device()).height() / pxPorMm_;
}

void DanfeCanvas::texto(const QRectF& mm, const QString& s, Fonte f, Qt::Alignment a, const QColor& cor) {
  if (s.isEmpty()) return;
  QFont font = fonte(f);
  const QRectF area = px(mm);
  QFontMetricsF fm(font, painter_.device());
  double largura = fm.horizontalAdvance(s);
  QString mostrado = s;
  // E.g. 120 px of text in an 80 px box: the scale is 0.667, so 7 pt becomes about 4.67 pt. A
  // ratio of 0.5 would be clamped to 0.6 (4.2 pt), and whatever still overflows is elided.
  if (largura > area.width()) {
    const double escala = std::max(kMenorEscala, area.width() / largura);
    font.setPointSizeF(f.pontos * escala);
    fm = QFontMetricsF(font, painter_.device());
    if (fm.horizontalAdvance(s) > area.width()) mostrado = fm.elidedText(s, Qt::ElideRight, area.width());
  }
  painter_.setFont(font);
  painter_.setPen(cor);
  // TextSingleLine keeps newlines in `s` from breaking the line.
  painter_.drawText(area, static_cast<int>(a | Qt::TextSingleLine), mostrado);
}

QStringList DanfeCanvas::quebrarLinhas(double larguraMm, const QString& s, Fonte f) {
  QStringList linhas;
  const QFont font = fonte(f);
  const double largura = larguraMm * pxPorMm_;
  // Each explicit newline starts its own paragraph, laid out separately.
  for (const QString& paragrafo : s.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragrafo, font, painter_.device());
    QTextOption opcao;
    // Breaks at word boundaries, or inside a word when that word alone is wider than the line.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    bool vazio = true;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      l.setLineWidth(largura);
      // Trimming drops the spaces left at wrap points.
      linhas << paragrafo.mid(l.textStart(), l.textLength()).trimmed();
      vazio = false;
    }
    layout.endLayout();
    // An empty paragraph still counts as one line, so blank lines keep their height.
    if (vazio) linhas << QString();
  }
  return linhas;
}

double DanfeCanvas::alturaQuebrada(double larguraMm, const QString& s, Fonte f) {
  // The height is the number of wrapped lines times one line height, e.g. 3 lines of 2.5 mm need
  // 7.5 mm.
  return quebrarLinhas(larguraMm, s, f).size() * alturaLinha(f);
}

void DanfeCanvas::textoQuebrado(const QRectF& mm, const QString& s, Fonte f, Qt::Alignment a) {
  const double altura = alturaLinha(f);
  double y = mm.top();
  painter_.setFont(fonte(f));
  painter_.setPen(Qt::black);
  for (const QString& l : quebrarLinhas(mm.width(), s, f)) {
    // The 0.01 mm tolerance absorbs rounding; whole lines that would pass the bottom are dropped.
    if (y + altura > mm.bottom() + 0.01) break;
    painter_.drawText(px(QRectF(mm.left(), y, mm.width(), altura)),
                      static_cast<int>((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine), l);
    y += altura;
  }
}

void DanfeCanvas::campo(const QRectF& mm, const QString& titulo, const QString& valor, Qt::Alignment a,
                        Fonte fonteValor) {
  caixa(mm, 0);
  // The caption and value are inset 0.7 mm from the sides and slightly from the top and bottom.
  const QRectF dentro = mm.adjusted(kRecuoMm, 0.3, -kRecuoMm, -0.2);
  const double alturaTitulo = alturaLinha(kTitulo);
  texto(QRectF(dentro.left(), dentro.top(), dentro.width(), alturaTitulo), titulo, kTitulo);
  texto(QRectF(dentro.left(), dentro.top() + alturaTitulo, dentro.width(), dentro.height() - alturaTitulo), valor,
        fonteValor, (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void DanfeCanvas::tituloBloco(QPointF mm, const QString& titulo) {
  const double altura = alturaLinha(kTituloBloco);
  // The 200 mm box is wider than a page, so the left-aligned title is not shrunk.
  texto(QRectF(mm.x(), mm.y(), 200, altura), titulo, kTituloBloco);
}

} // namespace pravex::reports
