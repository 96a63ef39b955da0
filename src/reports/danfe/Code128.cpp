/*
 * Turns text into Code 128 bar positions through zint's vector output, then paints them as black
 * rectangles scaled to a box in millimetres. codificar keeps only each bar's horizontal span and
 * the symbol's width, so drawing needs no zint state.
 */
#include "reports/danfe/Code128.h"

#include <memory>
#include <stdexcept>
#include <zint.h>

namespace pravex::reports {

Code128 Code128::codificar(const std::string& dados) {
  // The deleter frees the symbol on every path, including the throws below.
  std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(), &ZBarcode_Delete);
  if (!simbolo) throw std::runtime_error("zint: sem memória");
  simbolo->symbology = BARCODE_CODE128;
  simbolo->show_hrt = 0;
  simbolo->whitespace_width = 0;
  const auto* fonte = reinterpret_cast<const unsigned char*>(dados.data());
  // Encoding and vector building are both checked; results below ZINT_ERROR, such as warnings, are
  // accepted.
  if (ZBarcode_Encode(simbolo.get(), fonte, static_cast<int>(dados.size())) >= ZINT_ERROR ||
      ZBarcode_Buffer_Vector(simbolo.get(), 0) >= ZINT_ERROR)
    throw std::runtime_error(std::string("zint: ") + simbolo->errtxt);

  Code128 codigo;
  codigo.modulos = simbolo->vector->width;
  for (const zint_vector_rect* r = simbolo->vector->rectangles; r; r = r->next)
    codigo.barras.emplace_back(r->x, r->x + r->width);
  return codigo;
}

void desenharCode128(DanfeCanvas& canvas, const QRectF& mm, const Code128& codigo) {
  // A zero width means nothing was encoded; returning here also avoids dividing by zero.
  if (codigo.modulos <= 0) return;
  const QRectF area = canvas.px(mm);
  // E.g. 200 modules in a 100 mm box at 600 dpi: 100 × 23.62 = 2362 px, so about 11.81 px per
  // module.
  const double porModulo = area.width() / codigo.modulos;
  canvas.painter().setPen(Qt::NoPen);
  canvas.painter().setBrush(Qt::black);
  for (const auto& [inicio, fim] : codigo.barras)
    canvas.painter().drawRect(QRectF(area.left() + inicio * porModulo, area.top(), (fim - inicio) * porModulo,
                                     area.height()));
  canvas.painter().setBrush(Qt::NoBrush);
}

} // namespace pravex::reports
