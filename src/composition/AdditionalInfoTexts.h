#pragma once
// The fixed sentences of the notes' additional information (infCpl), byte for byte.
#include "composition/TextConversions.h"
#include "engine/core/Decimal.h"

#include <string>

namespace pravex::composition {

inline constexpr char kSimplesNotice[] =
    "Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a crédito fiscal de ICMS "
    "de ISS e de IPI. ";

// Four lines, each ended by a carriage return; the dashes are EN DASHes.
inline constexpr char kExemptionText[] =
    "Inf. Fisco: Conf. Art. 265 \u2013 RICMS/BA \u2013 Decreto 13.780/12 \u2013 XI: as saídas de mercadorias de "
    "produção própria, efetuadas por instituições de\r"
    "assistência social ou de educação, sem finalidade lucrativa, cujas vendas líquidas sejam integralmente "
    "aplicadas na manutenção de suas finalidades\r"
    "assistenciais ou educacionais, no país, sem distribuição de qualquer parcela a título de lucro ou "
    "participação (Conv. ICM 38/82).\r"
    "Valor Aproximação dos Tributos: R$ 0,00\r";

// The Simples Nacional credit the recipient may take, and its rate.
inline std::string SnCreditSentence(Decimal credit, Decimal base) {
  return "Permite o aproveitamento do credito de ICMS no valor de R$ " + FormatMoney(credit) + ". " +
         "Correspondente à alíquota de " + FormatMoney(credit * Decimal(100) / base) +
         "%, nos termos do art. 23 da LC 123/2006.";
}

// The same text on one line, as the consumer invoice carries it.
inline constexpr char kExemptionTextOneLine[] =
    "Inf. Fisco: Conf. Art. 265 \u2013 RICMS/BA \u2013 Decreto 13.780/12 \u2013 XI: as saídas de mercadorias de "
    "produção própria, efetuadas por instituições de assistência social ou de educação, sem finalidade lucrativa, "
    "cujas vendas líquidas sejam integralmente aplicadas na manutenção de suas finalidades assistenciais ou "
    "educacionais, no país, sem distribuição de qualquer parcela a título de lucro ou participação (Conv. ICM "
    "38/82).\r"
    "Valor Aproximação dos Tributos: R$ 0,00\r";

} // namespace pravex::composition
