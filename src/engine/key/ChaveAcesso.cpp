/*
 * Builds, checks and reads the 44-digit access key, and builds the 36-digit contingency block.
 * Campo turns each numeric field into fixed-width, zero-padded text, and the pieces are joined in
 * layout order with a DigitoModulo11 check digit appended last. ValidarChave strips non-digits and
 * recomputes that digit. It then checks the state code, the month and the issuer number, choosing
 * CPF or CNPJ from the model, emission form and series held in the key. The Extrair functions read
 * fixed zero-based offsets of the same layout that GerarChaveAcesso writes.
 */
#include "engine/key/ChaveAcesso.h"

#include "engine/core/DocumentoFiscal.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace pravex {

namespace {

// Left-padded with zeros to `largura`; a wider text keeps its leftmost `largura` characters.
std::string Campo(const std::string& texto, std::size_t largura) {
  // Example: Campo("123", 5) gives "00123", and Campo("123456", 4) gives "1234".
  if (texto.size() >= largura) return texto.substr(0, largura);
  return std::string(largura - texto.size(), '0') + texto;
}

std::string Campo(long long valor, std::size_t largura) { return Campo(std::to_string(valor), largura); }

int Numero(const std::string& digitos, std::size_t inicio, std::size_t largura) {
  // A text too short to hold the field reads as 0, so the Extrair functions return 0 on a short
  // key instead of reading past its end.
  if (digitos.size() < inicio + largura) return 0;
  return std::atoi(digitos.substr(inicio, largura).c_str());
}

constexpr std::array<int, 29> kCodigosUF = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                            41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};

// Positions are counted from 1 as the layout does.
char Posicao(const std::string& chave, std::size_t posicao) { return chave[posicao - 1]; }

// Zero-based offsets: model at 20-21, series at 22-24, emission form at 34. The issuer field is
// 6-19, and a CPF is its rightmost 11 digits (9-19) because Campo left-pads it. CPF is chosen when
// the form is 3 and the digit at offset 29 is 2, or when the form is not 3 and the series is 910
// to 969. Only models 55 and 65 can choose CPF; every other model checks a CNPJ.
bool EmitenteValido(const std::string& chave) {
  const int modelo = Numero(chave, 20, 2);
  const char tpEmis = Posicao(chave, 35);
  const int serie = Numero(chave, 22, 3);
  bool porCPF = false;
  if (modelo == 55 || modelo == 65)
    porCPF = (tpEmis == '3' && Posicao(chave, 30) == '2') || (tpEmis != '3' && serie >= 910 && serie <= 969);
  return porCPF ? ValidarCPF(chave.substr(9, 11)) : ValidarCNPJ(chave.substr(6, 14));
}

} // namespace

std::string GerarChaveAcesso(int cUF, const std::string& cnpjCpf, int serie, int modelo, int cNF,
                             int tpEmisCodigo, int nNF, const DateTime& dEmi) {
  return GerarChaveAcesso(cUF, cnpjCpf, serie, modelo, cNF, tpEmisCodigo, nNF, dEmi, SorteioPadrao());
}

std::string GerarChaveAcesso(int cUF, const std::string& cnpjCpf, int serie, int modelo, int cNF,
                             int tpEmisCodigo, int nNF, const DateTime& dEmi, const SorteioUniforme& sorteio) {
  if (cNF < 0) cNF = 0;
  else if (cNF == 0) cNF = SortearCodigoNumerico(nNF, sorteio);

  // Widths 2+2+2+14+2+3+9+1+8 add up to the 43 digits the check digit is computed on.
  std::string chave = Campo(cUF, 2) + Campo(dEmi.year % 100, 2) + Campo(dEmi.month, 2) +
                      Campo(SomenteNumeros(cnpjCpf), 14) + Campo(modelo, 2) + Campo(serie, 3) +
                      Campo(nNF, 9) + Campo(tpEmisCodigo, 1) + Campo(cNF, 8);
  int digito = 0;
  CalcularDigitoChave(chave, digito);
  return chave + char('0' + digito);
}

bool CalcularDigitoChave(const std::string& chave43, int& digito) {
  if (chave43.size() != 43 || !SaoDigitos(chave43)) return false;
  digito = DigitoModulo11(chave43);
  return true;
}

bool ValidarChave(const std::string& chave) {
  const std::string digitos = SomenteNumeros(chave);
  if (digitos.size() != 44) return false;
  int digito = 0;
  if (!CalcularDigitoChave(digitos.substr(0, 43), digito) || digitos[43] - '0' != digito) return false;
  if (std::find(kCodigosUF.begin(), kCodigosUF.end(), Numero(digitos, 0, 2)) == kCodigosUF.end()) return false;
  const int mes = Numero(digitos, 4, 2);
  if (mes < 1 || mes > 12) return false;
  return EmitenteValido(digitos);
}

int ExtrairDigitoChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 43, 1); }
int ExtrairCodigoChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 35, 8); }
int ExtrairModeloChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 20, 2); }
int ExtrairSerieChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 22, 3); }
int ExtrairTipoEmissaoChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 34, 1); }
int ExtrairUFChave(const std::string& chave) { return Numero(SomenteNumeros(chave), 0, 2); }

std::string GerarChaveContingencia(const DadosChaveContingencia& dados) {
  const bool estrangeiro = dados.UFDestinatario == "EX";
  std::string bloco;
  if (estrangeiro)
    bloco = "99";
  else
    bloco = Campo(dados.saida ? dados.cMunDestinatario : dados.cMunEmitente, 7).substr(0, 2);

  const int tp = dados.tpEmisCodigo;
  // Only emission codes 2, 5, 6 and 7 are written as themselves; any other code writes 0.
  bloco += (tp == 2 || tp == 5 || tp == 6 || tp == 7) ? char('0' + tp) : '0';
  bloco += estrangeiro ? std::string(14, '0') : Campo(SomenteNumeros(dados.CNPJCPFDestinatario), 14);
  // A vNF of 123.456 rounds to 123.46 and becomes 12346 cents, written as 00000000012346.
  bloco += Campo(dados.vNF.rounded(2).raw() / (Decimal::kOne / 100), 14);
  bloco += dados.vICMS > Decimal() ? '1' : '2';
  bloco += dados.vST > Decimal() ? '1' : '2';
  bloco += Campo(dados.dEmi.day, 2);
  return bloco + char('0' + DigitoModulo11(bloco));
}

} // namespace pravex
