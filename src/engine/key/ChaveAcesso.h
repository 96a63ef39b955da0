#pragma once
// The 44-digit access key of an NF-e/NFC-e: composition, check digit, validation, the fields it
// carries, and the 36-digit contingency data block of a paper-contingency DANFE.
#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"
#include "engine/key/CodigoNumerico.h"

#include <string>

namespace pravex {

// cNF -1 counts as 0, below -1 as 0, and 0 is replaced by a drawn code (never equal to nNF).
// A value wider than its field keeps its leftmost digits; the caller keeps fields in range.
std::string GerarChaveAcesso(int cUF, const std::string& cnpjCpf, int serie, int modelo, int cNF,
                             int tpEmisCodigo, int nNF, const DateTime& dEmi);
std::string GerarChaveAcesso(int cUF, const std::string& cnpjCpf, int serie, int modelo, int cNF,
                             int tpEmisCodigo, int nNF, const DateTime& dEmi, const SorteioUniforme& sorteio);

// Check digit of the first 43 digits of a key; false (digito untouched) when `chave43` is not
// exactly 43 decimal digits.
bool CalcularDigitoChave(const std::string& chave43, int& digito);

// Digits only, 44 of them, right check digit, known state, month 01-12, valid issuer CNPJ/CPF.
bool ValidarChave(const std::string& chave);

// Fields read from a key (its digits only); 0 when the key is too short to hold them.
int ExtrairDigitoChave(const std::string& chave);
int ExtrairCodigoChave(const std::string& chave);       // cNF, positions 36-43
int ExtrairModeloChave(const std::string& chave);       // positions 21-22
int ExtrairSerieChave(const std::string& chave);        // positions 23-25
int ExtrairTipoEmissaoChave(const std::string& chave);  // position 35
int ExtrairUFChave(const std::string& chave);           // positions 1-2

// What the contingency block needs of a document, as plain values.
struct DadosChaveContingencia {
  std::string UFDestinatario;      // "EX" for a foreign recipient
  int cMunDestinatario = 0;
  int cMunEmitente = 0;
  bool saida = true;               // tpNF: true for an outgoing document
  int tpEmisCodigo = 1;
  std::string CNPJCPFDestinatario;
  Decimal vNF, vICMS, vST;
  DateTime dEmi;
};

// 36 digits: state, emission form, recipient, total in cents, ICMS/ST flags, day, check digit.
std::string GerarChaveContingencia(const DadosChaveContingencia& dados);

} // namespace pravex
