#pragma once
// Code 128 bar codes of the DANFE (access key, contingency data), encoded by zint and drawn as
// filled rectangles so they stay sharp in PDF and on paper.
#include "reports/danfe/DanfeCanvas.h"

#include <string>
#include <vector>

namespace pravex::reports {

// Bars as [start, end) in modules, and the symbol's total width in modules.
struct Code128 {
  std::vector<std::pair<double, double>> barras;
  double modulos = 0;

  // Digits go in code set C; throws std::runtime_error with zint's reason when it refuses the data.
  static Code128 codificar(const std::string& dados);
};

// Draws the symbol stretched across `mm` (quiet zones are the caller's margins).
void desenharCode128(DanfeCanvas& canvas, const QRectF& mm, const Code128& codigo);

} // namespace pravex::reports
