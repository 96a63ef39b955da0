/*
 * Validates CNPJ and CPF numbers by their two modulo 11 check digits, after dropping everything
 * but digits.
 */
#include "engine/core/DocumentoFiscal.h"

#include <algorithm>

namespace pravex {

std::string SomenteNumeros(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

bool SaoDigitos(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// With pesoMaximo 9, "123" weighs 3*2 + 2*3 + 1*4 = 16, which leaves remainder 5 and gives check
// digit 6.
int DigitoModulo11(std::string_view digits, int pesoMaximo) {
  int soma = 0, peso = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

namespace {

// Both check digits: the first over the body, the second over the body and the first.
bool DigitosConferem(const std::string& numero, std::size_t tamanho, int pesoMaximo) {
  if (numero.size() != tamanho) return false;
  // The body is every digit but the last two, which must equal dv1 and dv2.
  const std::string_view corpo(numero.data(), tamanho - 2);
  const int dv1 = DigitoModulo11(corpo, pesoMaximo);
  const std::string comDv1 = std::string(corpo) + char('0' + dv1);
  const int dv2 = DigitoModulo11(comDv1, pesoMaximo);
  return numero[tamanho - 2] - '0' == dv1 && numero[tamanho - 1] - '0' == dv2;
}

} // namespace

bool ValidarCNPJ(std::string_view cnpj) { return DigitosConferem(SomenteNumeros(cnpj), 14, 9); }

bool ValidarCPF(std::string_view cpf) { return DigitosConferem(SomenteNumeros(cpf), 11, 11); }

bool ValidarCNPJouCPF(std::string_view documento) {
  std::string digitos = SomenteNumeros(documento);
  if (digitos.empty()) return false;
  // Short inputs are padded to 11 digits so that a CPF written without its leading zeros still
  // checks. Inputs of 12 or 13 digits reach ValidarCNPJ and fail its length test.
  if (digitos.size() <= 11) return ValidarCPF(std::string(11 - digitos.size(), '0') + digitos);
  return ValidarCNPJ(digitos);
}

} // namespace pravex
