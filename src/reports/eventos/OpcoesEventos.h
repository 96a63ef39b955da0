#pragma once
// Settings the event and voiding printouts take from the DANFE report component.
#include <string>

namespace pravex::reports {

struct OpcoesEventos {
  std::string Logo;
  std::string MarcaDagua;  // watermark picture, drawn when its file exists
  std::string Sistema = "PravexNFe";
  std::string Usuario;
  char QuebradeLinha = '|';
  std::string PathPDF;     // folder of the PDFs
  std::string Impressora;
};

} // namespace pravex::reports
