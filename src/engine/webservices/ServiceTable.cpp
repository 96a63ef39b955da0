/*
 * Holds the service table as INI text and resolves a service's URL from it. The section named
 * model_UF_environment is searched for the service key at the requested version. Its WSDL and
 * SoapAction entries name other sections in which the namespace and action are looked up the same
 * way. A section that yields no URL is followed through its "Usar" entry until one does, and
 * cycles or dead ends throw. Carregar fills the table before any look-up.
 */
#include "engine/webservices/ServiceTable.h"

#include "engine/core/EDFeException.h"

#include <cctype>
#include <cmath>
#include <set>

namespace pravex::webservices {
namespace {

// Versions are compared as whole hundredths (4.0 → 400, 3.1 → 310) so that small floating-point
// differences do not change the result.
long centesimos(double v) { return std::lround(v * 100); }

std::string entreAspas(const std::string& s) { return "\"" + s + "\""; }

} // namespace

void ServiceTable::Carregar(std::string texto, std::string nomeRecurso) {
  texto_ = std::move(texto);
  nomeRecurso_ = std::move(nomeRecurso);
  ini_ = IniText(texto_);
  carregado_ = true;
}

std::string ServiceTable::LerChave(const std::string& secao, const std::string& nome, double& versao) const {
  // The exact versioned key is tried first, for example "NFeAutorizacao_4.00" when the version is
  // 4.0.
  if (std::string v = ini_.Value(secao, nome + "_" + FormatarVersao(versao)); !v.empty()) return v;
  const std::string prefixo = nome + "_";
  const std::string* melhor = nullptr;
  double versaoMelhor = 0;
  // Otherwise the highest version not above the requested one wins. With keys _3.10 and _4.00 and
  // a request for 3.5, _3.10 is chosen and `versao` becomes 3.1. The prefix is compared without
  // regard to case. Keys with an empty value or an unreadable version (LerVersao ≤ 0) are skipped.
  for (const auto& [chave, valor] : ini_.Entries(secao)) {
    if (chave.size() <= prefixo.size() || !EqualsNoCase(std::string_view(chave).substr(0, prefixo.size()), prefixo))
      continue;
    const double v = LerVersao(chave.substr(prefixo.size()));
    if (v > 0 && centesimos(v) <= centesimos(versao) && (!melhor || v > versaoMelhor) && !valor.empty()) {
      melhor = &valor;
      versaoMelhor = v;
    }
  }
  if (melhor) {
    versao = versaoMelhor;
    return *melhor;
  }
  if (std::string v = ini_.Value(secao, nome); !v.empty()) {
    // A bare key reports version 0, which tells the caller that no versioned key matched.
    versao = 0;
    return v;
  }
  return {};
}

ServiceTable::Servico ServiceTable::LerServicoDeParams(const std::string& modelo, const std::string& uf,
                                                       TpAmb ambiente, const std::string& nomeServico,
                                                       double versao) const {
  if (modelo.empty()) throw EDFeException("ModeloDFe não pode ser vazio");
  if (uf.empty()) throw EDFeException("UF não pode ser vazia");
  // For example, "NFe_SP_P" for production and "NFe_SP_H" for homologation.
  std::string secao = modelo + "_" + uf + "_" + (ambiente == taProducao ? "P" : "H");

  Servico s;
  std::set<std::string> visitadas;
  // The lambda reads `secao` by reference, so after `secao = usar` it reads the new section,
  // starting again from the requested version. NameSpace and SoapAction are filled only while
  // still empty, so the first section on the Usar chain that names them wins.
  auto lerSecao = [&] {
    double v = versao;
    s.URL = LerChave(secao, nomeServico, v);
    if (!s.URL.empty()) s.Versao = v;
    for (auto [chaveSecao, destino] : {std::pair{"WSDL", &s.NameSpace}, std::pair{"SoapAction", &s.SoapAction}}) {
      const std::string outra = ini_.Value(secao, chaveSecao);
      double vs = versao;
      if (!outra.empty() && destino->empty()) *destino = LerChave(outra, nomeServico, vs);
    }
  };
  lerSecao();
  while (s.URL.empty()) {
    std::string chave = secao;
    // Visited names are stored upper-cased, so "nfe_sp_p" and "NFe_SP_P" count as the same section
    // when looking for a cycle.
    for (char& c : chave) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A cycle such as A → B → A is reported before the check for a missing section.
    if (visitadas.count(chave))
      throw EDFeException("Redirecionamento circular detectado: Sessão " + entreAspas(secao) + " no arquivo " +
                          entreAspas(nomeRecurso_));
    if (!ini_.HasSection(secao))
      throw EDFeException("Sessão " + entreAspas(secao) + ", não encontrada no arquivo " + entreAspas(nomeRecurso_));
    visitadas.insert(chave);
    const std::string usar = ini_.Value(secao, "Usar");
    if (usar.empty())
      throw EDFeException("URL para o serviço " + entreAspas(nomeServico) + " não encontrada na sessão " +
                          entreAspas(secao) + " no arquivo " + entreAspas(nomeRecurso_));
    secao = usar;
    lerSecao();
  }
  return s;
}

std::string ServiceTable::LerURLDeParams(const std::string& modelo, const std::string& uf, TpAmb ambiente,
                                         const std::string& nomeServico, double versao) const {
  return LerServicoDeParams(modelo, uf, ambiente, nomeServico, versao).URL;
}

double ServiceTable::LerVersaoDeParams(const std::string& modelo, const std::string& uf, TpAmb ambiente,
                                       const std::string& nomeServico, double versao) const {
  return LerServicoDeParams(modelo, uf, ambiente, nomeServico, versao).Versao;
}

} // namespace pravex::webservices
