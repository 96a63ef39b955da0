#pragma once
// Choices of the engine configuration that are not codes of the document layout. The writer's own
// options (forced tags, time-zone mode) are declared with the writer and reused here.
#include "engine/xml/NFeXmlWriter.h"
#include "engine/xml/TextoXml.h"

namespace pravex {

enum ModeloDF { moNFe, moNFCe };
enum VersaoDF { ve200, ve300, ve310, ve400 };
enum VersaoQRCode { veqr000, veqr100, veqr200, veqr300 };
// Kinds of sub-folder of the saving folders, for an explicit order.
enum TipoOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

constexpr int ModeloDFCodigo(ModeloDF m) { return m == moNFCe ? 65 : 55; }
constexpr double VersaoDFNumero(VersaoDF v) {
  switch (v) {
  case ve200: return 2.00;
  case ve300: return 3.00;
  case ve310: return 3.10;
  case ve400: return 4.00;
  }
  return 4.00;
}

} // namespace pravex
