#pragma once
// Check digits of the Brazilian tax documents (CNPJ, CPF) and the modulo 11 rule they share
// with the access key.
#include <string>
#include <string_view>

namespace pravex {

// The decimal digits of `text`, in order; everything else dropped.
std::string SomenteNumeros(std::string_view text);
// True when `text` is not empty and holds decimal digits only.
bool SaoDigitos(std::string_view text);

// Modulo 11 check digit of `digits`: weights 2, 3, … from the right, restarting at 2 after `pesoMaximo`;
// a remainder of 0 or 1 gives 0, any other r gives 11 - r. `digits` must hold digits only.
int DigitoModulo11(std::string_view digits, int pesoMaximo = 9);

// Check digits of a CNPJ (14 digits) and a CPF (11 digits). Formatting characters are ignored;
// any other length fails.
bool ValidarCNPJ(std::string_view cnpj);
bool ValidarCPF(std::string_view cpf);
// A CPF when 11 digits or fewer remain (left-padded with zeros), else a CNPJ.
bool ValidarCNPJouCPF(std::string_view documento);

} // namespace pravex
