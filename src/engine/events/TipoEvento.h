#pragma once
// The kinds of event this system sends, with their layout codes, fixed descriptions and the
// suffix of a batch file of that kind.
#include <optional>
#include <string>
#include <string_view>

namespace pravex {

enum TpEvento { teCCe, teCancelamento, teEPEC };

struct DescricaoTipoEvento {
  TpEvento tipo;
  std::string_view codigo;      // tpEvento
  std::string_view descEvento;  // the layout's fixed description
  std::string_view sufixoLote;  // ObterNomeArquivo
};

const DescricaoTipoEvento& DescricaoEvento(TpEvento tipo);
// The kind of a tpEvento code; none for a kind this system does not send.
std::optional<TpEvento> TipoEventoDoCodigo(std::string_view codigo);

// The condition of use the layout fixes for the correction letter, with and without accents.
extern const std::string_view kCondicaoUsoCCe;
extern const std::string_view kCondicaoUsoCCeSemAcentos;

} // namespace pravex
