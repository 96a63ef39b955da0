/*
 * Encodes a text as a QR code with zint and draws it as filled rectangles. codificar keeps the
 * dark areas in module units, with no size attached, and desenharQRCode scales them to the square
 * it is given.
 */
#include "reports/nfce/QRCodeSimbolo.h"

#include <memory>
#include <stdexcept>
#include <zint.h>

namespace pravex::reports {

QRCodeSimbolo QRCodeSimbolo::codificar(const std::string& texto) {
  // The zint symbol is released by ZBarcode_Delete on every return or throw.
  std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(), &ZBarcode_Delete);
  if (!simbolo) throw std::runtime_error("zint: sem memória");
  simbolo->symbology = BARCODE_QRCODE;
  simbolo->option_1 = 2; // error correction level M
  // No quiet zone or border, so the modules fill the whole square and the caller provides the
  // margin.
  simbolo->whitespace_width = 0;
  simbolo->border_width = 0;
  const auto* dados = reinterpret_cast<const unsigned char*>(texto.data());
  // A failure of either the encoding or the vector pass throws with zint's error text.
  if (ZBarcode_Encode(simbolo.get(), dados, static_cast<int>(texto.size())) >= ZINT_ERROR ||
      ZBarcode_Buffer_Vector(simbolo.get(), 0) >= ZINT_ERROR)
    throw std::runtime_error(std::string("zint: ") + simbolo->errtxt);
  QRCodeSimbolo qr;
  qr.modulos = simbolo->width;
  // The vector is in units of the scale; a module is vector->width / width units wide.
  const double unidade = simbolo->vector->width / simbolo->width;
  // Each vector rectangle is converted from scale units into modules.
  for (const zint_vector_rect* r = simbolo->vector->rectangles; r; r = r->next)
    qr.quadrados.emplace_back(r->x / unidade, r->y / unidade, r->width / unidade, r->height / unidade);
  return qr;
}

void desenharQRCode(DanfeCanvas& canvas, const QRectF& mm, const QRCodeSimbolo& simbolo) {
  // A default symbol with no modules draws nothing, which also avoids dividing by zero.
  if (simbolo.modulos <= 0) return;
  const QRectF area = canvas.px(mm);
  // The module side comes from the width alone, so the target rectangle is taken as square.
  const double lado = area.width() / simbolo.modulos;
  QPainter& p = canvas.painter();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Slightly oversized modules: no hairline gaps between neighbours when rasterized.
  for (const QRectF& q : simbolo.quadrados)
    p.drawRect(QRectF(area.left() + q.x() * lado, area.top() + q.y() * lado, q.width() * lado * 1.02,
                      q.height() * lado * 1.02));
  // The brush is reset so later drawing with the shared painter is not filled.
  p.setBrush(Qt::NoBrush);
}

} // namespace pravex::reports
