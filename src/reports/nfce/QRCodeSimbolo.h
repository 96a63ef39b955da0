#pragma once
// The receipt's QR code, encoded by zint and drawn as filled modules so it stays sharp in PDF.
#include "reports/danfe/DanfeCanvas.h"

#include <string>
#include <vector>

namespace pravex::reports {

struct QRCodeSimbolo {
  int modulos = 0;               // modules per side
  std::vector<QRectF> quadrados; // dark areas, in modules

  // Throws std::runtime_error with zint's reason when it refuses the text.
  static QRCodeSimbolo codificar(const std::string& texto);
};

// Draws the symbol in the square `mm` (quiet zone included by the caller's margin).
void desenharQRCode(DanfeCanvas& canvas, const QRectF& mm, const QRCodeSimbolo& simbolo);

} // namespace pravex::reports
