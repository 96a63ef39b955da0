/*
 * Lists the services as an enum and maps each one to the name used as its key in the service
 * table.
 */
#pragma once
// The services (layouts) and their names as keys of the service table.
#include <string_view>

namespace pravex::webservices {

enum class LayOut {
  LayNfeRecepcao, LayNfeRetRecepcao, LayNfeInutilizacao, LayNfeConsulta, LayNfeStatusServico, LayNfeCadastro,
  LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNfeAutorizacao, LayNfeRetAutorizacao, LayNFeURLQRCode,
  LayURLConsultaNFCe
};

constexpr std::string_view LayOutToServico(LayOut l) {
  switch (l) {
  case LayOut::LayNfeRecepcao: return "NfeRecepcao";
  case LayOut::LayNfeRetRecepcao: return "NfeRetRecepcao";
  case LayOut::LayNfeInutilizacao: return "NfeInutilizacao";
  case LayOut::LayNfeConsulta: return "NfeConsultaProtocolo";
  case LayOut::LayNfeStatusServico: return "NfeStatusServico";
  case LayOut::LayNfeCadastro: return "NfeConsultaCadastro";
  case LayOut::LayNFeCCe:
  case LayOut::LayNFeEvento:
  // The three event layouts share a single service key.
  case LayOut::LayNFeEventoAN: return "RecepcaoEvento";
  case LayOut::LayNfeAutorizacao: return "NfeAutorizacao";
  case LayOut::LayNfeRetAutorizacao: return "NfeRetAutorizacao";
  case LayOut::LayNFeURLQRCode: return "URL-QRCode";
  case LayOut::LayURLConsultaNFCe: return "URL-ConsultaNFCe";
  }
  // Reached only for a value outside the enumerators, and gives an empty key.
  return {};
}

} // namespace pravex::webservices
