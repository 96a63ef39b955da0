#pragma once
// A roll of paper drawn from the top down: lines of text that wrap, pairs of texts at both ends,
// columns spread over the width, separators; it keeps the height used so far.
#include "reports/danfe/DanfeCanvas.h"

#include <QStringList>

namespace pravex::reports {

class FitaDANFCe {
public:
  FitaDANFCe(DanfeCanvas& canvas, double esquerdaMm, double larguraMm, double topoMm)
      : canvas_(canvas), x_(esquerdaMm), largura_(larguraMm), y_(topoMm) {}

  // Wrapped over the width; a '\n' starts a new line.
  void texto(const QString& s, Fonte f, Qt::Alignment a = Qt::AlignLeft, const QColor& cor = Qt::black);
  // `esquerda` at the left end and `direita` at the right end of one line.
  void par(const QString& esquerda, const QString& direita, Fonte f);
  // The parts spread evenly over one line.
  void colunas(const QStringList& partes, Fonte f);
  void separador();
  void espaco(double mm) { y_ += mm; }

  DanfeCanvas& canvas() { return canvas_; }
  double x() const { return x_; }
  double y() const { return y_; }
  double largura() const { return largura_; }

private:
  DanfeCanvas& canvas_;
  double x_, largura_, y_;
};

} // namespace pravex::reports
