/*
 * Maps each supported event kind to its code, description and batch-file suffix through one fixed
 * table. It also holds the two fixed conditions-of-use texts of the correction letter. Lookups go
 * by kind when writing and naming, and by code when reading.
 */
#include "engine/events/TipoEvento.h"

#include <algorithm>
#include <iterator>

namespace pravex {
namespace {

const DescricaoTipoEvento kTipos[] = {
    {teCCe, "110110", "Carta de Correcao", "-cce.xml"},
    {teCancelamento, "110111", "Cancelamento", "-can-eve.xml"},
    {teEPEC, "110140", "EPEC", "-epec.xml"},
};

} // namespace

const DescricaoTipoEvento& DescricaoEvento(TpEvento tipo) {
  // Precondition: the kind must be one of the three table entries, because the found element is
  // dereferenced as is.
  return *std::find_if(std::begin(kTipos), std::end(kTipos), [&](const auto& d) { return d.tipo == tipo; });
}

std::optional<TpEvento> TipoEventoDoCodigo(std::string_view codigo) {
  const auto it = std::find_if(std::begin(kTipos), std::end(kTipos), [&](const auto& d) { return d.codigo == codigo; });
  // An unknown code gives no value, which the event reader turns into an exception.
  if (it == std::end(kTipos)) return std::nullopt;
  return it->tipo;
}

const std::string_view kCondicaoUsoCCe =
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e pode "
    "ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não esteja "
    "relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, "
    "diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
    "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.";

// The same text without accents, used when RetirarAcentos is set and the event gives no text of
// its own.
const std::string_view kCondicaoUsoCCeSemAcentos =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

} // namespace pravex
