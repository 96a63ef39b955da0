#pragma once
// Drawing in millimetres on a page of any paint device (PDF writer or printer): boxes, captioned
// fields and text that shrinks to fit its box. Fonts are given in points and stay physical.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace pravex::reports {

enum class Peso { Normal, Negrito };

struct Fonte {
  double pontos = 7;
  Peso peso = Peso::Normal;
};

class DanfeCanvas {
public:
  explicit DanfeCanvas(QPainter& painter);

  QPainter& painter() { return painter_; }
  double pxPorMm() const { return pxPorMm_; }
  QPointF px(QPointF mm) const { return mm * pxPorMm_; }
  QRectF px(const QRectF& mm) const;

  // Thin frame; `raio` > 0 rounds the corners.
  void caixa(const QRectF& mm, double raio = 0.8);
  void linha(QPointF deMm, QPointF paraMm, double espessuraMm = 0.2, Qt::PenStyle estilo = Qt::SolidLine);
  void preencher(const QRectF& mm, const QColor& cor);

  // One line of text in `mm`, shrunk down to 60% of its size and then elided when it still overflows.
  void texto(const QRectF& mm, const QString& s, Fonte f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter,
             const QColor& cor = Qt::black);
  // Word-wrapped text from the top of `mm`; lines that do not fit are cut.
  void textoQuebrado(const QRectF& mm, const QString& s, Fonte f, Qt::Alignment a = Qt::AlignLeft);
  // Height in mm that `s` needs when wrapped to `larguraMm`.
  double alturaQuebrada(double larguraMm, const QString& s, Fonte f);
  double larguraTexto(const QString& s, Fonte f);
  // Splits `s` into the lines it takes when wrapped to `larguraMm` (explicit line breaks kept).
  QStringList quebrarLinhas(double larguraMm, const QString& s, Fonte f);
  double alturaLinha(Fonte f);

  // A framed field of the form: small caption at the top, value below it.
  void campo(const QRectF& mm, const QString& titulo, const QString& valor,
             Qt::Alignment a = Qt::AlignLeft, Fonte fonteValor = {7, Peso::Normal});
  // Title of a group of fields, printed just above its boxes.
  void tituloBloco(QPointF mm, const QString& titulo);

  static constexpr Fonte kTitulo{5.2, Peso::Normal};
  static constexpr Fonte kTituloBloco{6, Peso::Negrito};

private:
  QFont fonte(Fonte f) const;

  QPainter& painter_;
  double pxPorMm_;
};

} // namespace pravex::reports
