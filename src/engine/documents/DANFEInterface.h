#pragma once
// What the engine needs of a DANFE report: print a document, make its PDF and tell where it went,
// the print type new documents take, and the event and voiding printouts.
#include "engine/model/NFeEnums.h"

#include <string>

namespace pravex {

class EventoNFe;
class InutNFe;
class NotaFiscal;
class NotasFiscais;

class DANFEInterface {
public:
  virtual ~DANFEInterface() = default;
  virtual void ImprimirDANFE(NotaFiscal& nota) = 0;
  virtual void ImprimirDANFEPDF(NotaFiscal& nota) = 0;
  // Full name of the PDF made by the last ImprimirDANFEPDF.
  virtual std::string ArquivoPDF() const = 0;
  virtual TpImp TipoDANFE() const = 0;

  // One page per event of the batch; `notas` gives the note an event refers to, when loaded.
  // A report without these printouts refuses them.
  virtual void ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas);
  virtual void ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas);
  virtual void ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas);
  virtual void ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas);
};

} // namespace pravex
