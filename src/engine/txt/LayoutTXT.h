#pragma once
// The NF-e text layout of each version: per record identifier, the names of its fields in order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pravex {

class LayoutTXT {
public:
  // The table of a layout version ("1.10", "2.00", "3.10", "4.00"); null for any other.
  static const LayoutTXT* DaVersao(std::string_view versao);

  bool Conhece(std::string_view registro) const;
  // The record's field names, upper case, in the form that has `quantidade` fields (the table's
  // first form when none has); null when the table has no such record.
  const std::vector<std::string>* Campos(std::string_view registro, std::size_t quantidade) const;
  // The identifier today's layout uses for an old one ("B13" is "BA02"); upper case.
  static std::string IdentificadorAtual(std::string_view registro);

private:
  explicit LayoutTXT(const std::vector<const char*>& camadas);
  // per record, its forms: the field names of each
  std::map<std::string, std::vector<std::vector<std::string>>, std::less<>> campos_;
};

} // namespace pravex
