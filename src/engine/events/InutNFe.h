#pragma once
// The voiding request (inutNFe): the message builder of a range of unused numbers, and the
// printable model a stored ProcInutNFe loads into.
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"
#include "engine/webservices/RetornoAutorizacao.h"

#include <string>

namespace pravex {

// The answer (retInutNFe): the fields every answer shares, and the protocol.
struct RetInutNFe : webservices::CabecalhoRetorno {
  std::string nProt;
};

// The answer read from a retInutNFe element (empty for none).
RetInutNFe LerRetInutNFe(const xmlNode* retInutNFe);

class InutNFe {
public:
  std::string versao = "4.00";
  std::string Id;  // made by GerarXML
  TpAmb tpAmb = taHomologacao;
  int cUF = 35;
  int ano = 0;  // 2 digits; a full year is reduced
  std::string CNPJ;  // digits: a CNPJ, or a CPF
  int mod = 55;
  int serie = 0;
  int nNFIni = 0, nNFFin = 0;
  std::string xJust;
  pravex::RetInutNFe RetInutNFe;
  std::string NomeArquivo;  // the file it was read from

  // The unsigned inutNFe; sets Id.
  std::string GerarXML();
  // Loads a stored ProcInutNFe (request and answer); raises for a file that holds none.
  void LerXML(const std::string& arquivo);
  void LerXMLFromString(const std::string& xml, const std::string& arquivo = "");
};

} // namespace pravex
