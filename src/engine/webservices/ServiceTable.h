#pragma once
// The service table (an INI text, built in or replaced by a file) and its look-up rule.
#include "engine/model/NFeEnums.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/webservices/IniText.h"

#include <string>

namespace pravex::webservices {

// Versions travel as numbers with two decimals ("4.00" ↔ 4.0).
using schema::FormatarVersao;
using schema::LerVersao;

class ServiceTable {
public:
  // Keeps the text (the engine's Params) and the name used in messages (ResourceName).
  void Carregar(std::string texto, std::string nomeRecurso);
  bool Carregado() const { return carregado_; }
  const std::string& Params() const { return texto_; }
  const IniText& Ini() const { return ini_; }

  struct Servico {
    std::string URL;
    std::string NameSpace;   // empty when the table names none
    std::string SoapAction;  // empty when the table names none
    double Versao = 0;       // the version of the key found (0 for a bare key)
  };
  // Finds `nomeServico` for model ("NFe"/"NFCe"), place (state or shared authority) and environment,
  // asking for version `versao`: versioned key, highest version not above, bare key, then "Usar".
  Servico LerServicoDeParams(const std::string& modelo, const std::string& uf, TpAmb ambiente,
                             const std::string& nomeServico, double versao) const;
  std::string LerURLDeParams(const std::string& modelo, const std::string& uf, TpAmb ambiente,
                             const std::string& nomeServico, double versao) const;
  double LerVersaoDeParams(const std::string& modelo, const std::string& uf, TpAmb ambiente,
                           const std::string& nomeServico, double versao) const;

private:
  // Step 5 of the look-up in one section: the value and the version it was found under.
  std::string LerChave(const std::string& secao, const std::string& nome, double& versao) const;

  std::string texto_, nomeRecurso_;
  IniText ini_;
  bool carregado_ = false;
};

} // namespace pravex::webservices
