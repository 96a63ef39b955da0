#pragma once
// The items of the settings page's choice lists, in their order: the settings file keeps the
// position of the chosen item, the program the value it stands for. One table per list, read by
// the settings store and by the page.
#include "engine/config/ConfigTypes.h"
#include "engine/model/NFeEnums.h"
#include "reports/danfe/OpcoesDANFE.h"

#include <QStringList>

#include <array>
#include <optional>

namespace pravex::session {

// " Emissão ": " 1 - NORMAL", " 2 - CONT. FS-IA", " 3 - CONT. DPEC", " 4 - CONT. FS-DA",
// " 5 - CONT. SVC-RS", " 6 - OFFLINE", " 7 - CONT. SVC-AN" (the contingency of the states served by
// the national SVC, after the items the program always had).
inline constexpr std::array<TpEmis, 7> kFormasEmissao{teNormal, teContingencia, teDPEC, teFSDA,
                                                      teSVCRS,  teOffLine,      teSVCAN};
// " VERSÃO - 2.00" … " VERSÃO - 4.00".
inline constexpr std::array<VersaoDF, 4> kVersoesDF{ve200, ve300, ve310, ve400};
// "0.00" … "3.00".
inline constexpr std::array<VersaoQRCode, 4> kVersoesQrCode{veqr000, veqr100, veqr200, veqr300};
// " MARGEM - 0.2" … " MARGEM - 3.0".
inline constexpr std::array<double, 7> kMargens{0.2, 0.5, 1, 1.5, 2, 2.5, 3};
// " LARGURA - 280" … " LARGURA - 300".
inline constexpr std::array<int, 5> kLargurasBobina{280, 285, 290, 295, 300};

// The states of " UF ".
inline const QStringList kUFs{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                              "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

struct DescAcrescItem {
  const char* text;
  reports::ModoDescAcrescItem value;
};
inline constexpr std::array<DescAcrescItem, 3> kDescAcresc{
    {{"Sempre", reports::idaSempre}, {"Nunca", reports::idaNunca}, {"Se houver valor", reports::idaSeHouver}}};

// The item at a position; none for a position out of the list (an unset combo is -1).
template <typename T, std::size_t N>
std::optional<T> ChoiceAt(const std::array<T, N>& items, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return std::nullopt;
  return items[static_cast<std::size_t>(index)];
}

// The position of an item; -1 for none.
template <typename T, std::size_t N>
int ChoiceIndex(const std::array<T, N>& items, const std::optional<T>& value) {
  if (!value) return -1;
  for (std::size_t i = 0; i < N; ++i)
    if (items[i] == *value) return static_cast<int>(i);
  return -1;
}

} // namespace pravex::session
