#pragma once
// What the engine needs of a DANFE report: print a document, make its PDF and tell where it went,
// and the print type new documents take.
#include "engine/model/NFeEnums.h"

#include <string>

namespace pravex {

class NotaFiscal;

class DANFEInterface {
public:
  virtual ~DANFEInterface() = default;
  virtual void ImprimirDANFE(NotaFiscal& nota) = 0;
  virtual void ImprimirDANFEPDF(NotaFiscal& nota) = 0;
  // Full name of the PDF made by the last ImprimirDANFEPDF.
  virtual std::string ArquivoPDF() const = 0;
  virtual TpImp TipoDANFE() const = 0;
};

} // namespace pravex
