#pragma once
// The settings of the NFC-e receipt component, with the component's defaults.
#include "engine/core/Decimal.h"

#include <string>

namespace pravex::reports {

struct OpcoesDANFCe {
  int LarguraBobina = 302; // roll width in the report's units (pixels at 96 per inch: 302 ≈ 80 mm)
  double MargemDireita = 0, MargemEsquerda = 0, MargemInferior = 0, MargemSuperior = 0; // mm
  bool ViaConsumidor = false;
  bool ImprimeItens = true;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeNomeFantasia = false;
  bool FormatarNumeroDocumento = true;
  std::string FonteLinhaItem = "Lucida Console";
  Decimal vTroco;
  std::string Sistema = "PravexNFe";
  char QuebradeLinha = '|';
  // The consultation address when the document carries no urlChave (the engine's, by state).
  std::string URLConsulta;
};

} // namespace pravex::reports
