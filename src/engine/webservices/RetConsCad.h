#pragma once
// The registry answer (retConsCad) as read.
#include "engine/core/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

namespace pravex::webservices {

struct Ender {
  std::string xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;
};

struct InfCad {
  std::string IE, CNPJ, CPF, UF;
  int cSit = 0, indCredNFe = 0, indCredCTe = 0;
  std::string xNome, xFant, xRegApur;
  int CNAE = 0;
  DateTime dIniAtiv, dUltSit, dBaixa;
  std::string IEUnica, IEAtual;
  Ender ender;
};

struct RetConsCad {
  std::string versao, verAplic;
  int cStat = 0;
  std::string xMotivo, UF, IE, CNPJ, CPF;
  DateTime dhCons;
  int cUF = 0;
  std::vector<pravex::webservices::InfCad> InfCad;

  // Reads the answer; false (and an empty record) when it is not well-formed.
  bool LerXml(std::string_view xml);
};

} // namespace pravex::webservices
