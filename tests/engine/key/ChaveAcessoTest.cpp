/*
 * Exercises the access-key helpers: composing the 44-digit key from its fields and reading them
 * back, choosing the numeric code, computing and validating the check digit, and building the
 * contingency block. The numeric code comes from a SorteioUniforme callable, so tests pass
 * scripted values to make each draw predictable. The last test checks the CNPJ and CPF digit
 * validators the key checks rely on.
 */
#include "engine/core/DocumentoFiscal.h"
#include "engine/key/ChaveAcesso.h"

#include <gtest/gtest.h>

#include <deque>

namespace pravex {
namespace {

// A fixed issue date whose year and month appear in the key as "2403".
const DateTime kMarco2024 = DateTime{2024, 3, 15, 10, 30, 0};

// A source that hands out the given values in turn.
SorteioUniforme Sequencia(std::deque<std::uint32_t> valores) {
  // The callable keeps its own copy of the values and returns them front to back, one per draw.
  // Each draw must ask for a maximum of 99,999,998.
  return [valores](std::uint32_t maximo) mutable {
    EXPECT_EQ(maximo, 99'999'998u);
    const auto v = valores.front();
    valores.pop_front();
    return v;
  };
}

TEST(ChaveAcesso, ComposesTheFieldsInLayoutOrder) {
  const std::string chave = GerarChaveAcesso(35, "11222333000181", 1, 55, 12345670, 1, 4521, kMarco2024);
  ASSERT_EQ(chave.size(), 44u);
  // The fields in order are state 35, "2403", the CNPJ, model 55, series 001, number 000004521,
  // emission type 1 and code 12345670, making 43 digits before the check digit.
  EXPECT_EQ(chave.substr(0, 43), "352403112223330001815500100000452111234567" "0");
  EXPECT_TRUE(ValidarChave(chave));
  EXPECT_EQ(ExtrairCodigoChave(chave), 12345670);
  EXPECT_EQ(ExtrairModeloChave(chave), 55);
  EXPECT_EQ(ExtrairSerieChave(chave), 1);
  EXPECT_EQ(ExtrairTipoEmissaoChave(chave), 1);
  EXPECT_EQ(ExtrairUFChave(chave), 35);
  EXPECT_EQ(ExtrairDigitoChave(chave), chave[43] - '0');
}

TEST(ChaveAcesso, FormattedCnpjGivesTheSameKeyAsBareDigits) {
  EXPECT_EQ(GerarChaveAcesso(35, "11.222.333/0001-81", 1, 55, 12345670, 1, 7, kMarco2024),
            GerarChaveAcesso(35, "11222333000181", 1, 55, 12345670, 1, 7, kMarco2024));
}

TEST(ChaveAcesso, CpfIssuerIsLeftPaddedToFourteen) {
  const std::string chave = GerarChaveAcesso(35, "111.444.777-35", 920, 55, 12345670, 1, 7, kMarco2024);
  // A CPF has 11 digits, so three leading zeros fill out the 14-digit issuer field.
  EXPECT_EQ(chave.substr(6, 3), "000");
  EXPECT_EQ(chave.substr(9, 11), "11144477735");
  EXPECT_TRUE(ValidarChave(chave));  // series 910-969 reads the issuer as a CPF
}

TEST(ChaveAcesso, WideValuesKeepTheirLeftmostDigits) {
  const std::string chave = GerarChaveAcesso(35, "11222333000181", 1234, 55, 12345670, 1, 7, kMarco2024);
  // Series 1234 does not fit in three digits, so its first three, 123, are kept.
  EXPECT_EQ(chave.substr(22, 3), "123");
}

TEST(ChaveAcesso, CodeHandling) {
  struct Caso { int cNF; int esperado; };
  for (const Caso& c : {Caso{-1, 0}, Caso{-7, 0}, Caso{42, 42}}) {
    // Negative codes come out as 0 without using the drawn 555, while 42 is kept as given.
    const auto chave = GerarChaveAcesso(35, "11222333000181", 1, 55, c.cNF, 1, 7, kMarco2024, Sequencia({555}));
    EXPECT_EQ(ExtrairCodigoChave(chave), c.esperado) << c.cNF;
  }
  // 0 is drawn: the note number and the rejected patterns are skipped.
  const auto chave = GerarChaveAcesso(35, "11222333000181", 1, 55, 0, 1, 4521, kMarco2024,
                                      Sequencia({4521, 12345678, 0, 11111111, 1234567, 4522}));
  // The draws 4521, 12345678, 0, 11111111 and 1234567 are each discarded, so the sixth draw, 4522,
  // becomes the code.
  EXPECT_EQ(ExtrairCodigoChave(chave), 4522);
}

TEST(ChaveAcesso, DefaultDrawIsNeverTheNumberNorAPattern) {
  // A source that mostly answers with forbidden values still ends with a good one.
  int chamada = 0;
  SorteioUniforme teimoso = [&](std::uint32_t) -> std::uint32_t {
    ++chamada;
    // Calls 1 to 29 alternate between 99, the note's number, and 22222222. The 30th call returns
    // 3, which is accepted.
    return chamada < 30 ? (chamada % 2 ? 99u : 22222222u) : 3u;
  };
  EXPECT_EQ(SortearCodigoNumerico(99, teimoso), 3);
  for (int i = 0; i < 200; ++i) {
    // The default source is checked only for its range and for never returning the note number 5.
    const int codigo = SortearCodigoNumerico(5);
    EXPECT_NE(codigo, 5);
    EXPECT_GE(codigo, 0);
    EXPECT_LE(codigo, 99'999'998);
  }
}

TEST(ChaveAcesso, CheckDigitRemainders) {
  int dv = -1;
  // All zeros: sum 0, remainder 0 -> 0.
  ASSERT_TRUE(CalcularDigitoChave(std::string(43, '0'), dv));
  EXPECT_EQ(dv, 0);
  // Last digit 5 has weight 2: sum 10, remainder 10 -> 1.
  ASSERT_TRUE(CalcularDigitoChave(std::string(42, '0') + "5", dv));
  EXPECT_EQ(dv, 1);
  // Weight 2 times 6 = 12, remainder 1 -> 0.
  ASSERT_TRUE(CalcularDigitoChave(std::string(42, '0') + "6", dv));
  EXPECT_EQ(dv, 0);
  // "13" at the end: 1*3 + 3*2 = 9, remainder 9 -> 2.
  ASSERT_TRUE(CalcularDigitoChave(std::string(41, '0') + "13", dv));
  EXPECT_EQ(dv, 2);
  // Remainder 2 gives 9: 1*2 = 2.
  ASSERT_TRUE(CalcularDigitoChave(std::string(42, '0') + "1", dv));
  EXPECT_EQ(dv, 9);
  // The leftmost digit carries weight 4 (the weight string starts 4329...).
  ASSERT_TRUE(CalcularDigitoChave("1" + std::string(42, '0'), dv));
  EXPECT_EQ(dv, 7);

  dv = -1;
  // A 42-digit string and a non-digit both fail, and dv keeps its earlier value on failure.
  EXPECT_FALSE(CalcularDigitoChave(std::string(42, '0'), dv));
  EXPECT_FALSE(CalcularDigitoChave(std::string(42, '0') + "a", dv));
  EXPECT_EQ(dv, -1);
}

TEST(ChaveAcesso, Validation) {
  const std::string boa = GerarChaveAcesso(35, "11222333000181", 1, 55, 12345670, 1, 4521, kMarco2024);
  // Recomputes a valid check digit so that only the altered field can make the key fail.
  auto comDigito = [](std::string corpo43) {
    int dv = 0;
    CalcularDigitoChave(corpo43, dv);
    return corpo43 + char('0' + dv);
  };
  std::string trocaDv = boa;
  // Raises the check digit by one, wrapping 9 around to 0.
  trocaDv[43] = boa[43] == '9' ? '0' : char(boa[43] + 1);
  struct Caso { std::string chave; bool valida; const char* porque; };
  const Caso casos[] = {
      {boa, true, "good"},
      {"NFe" + boa, true, "digits only are kept"},
      {boa.substr(0, 43), false, "43 digits"},
      {boa + "0", false, "45 digits"},
      {trocaDv, false, "wrong check digit"},
      {comDigito("352413" + boa.substr(6, 37)), false, "month 13"},
      {comDigito("352400" + boa.substr(6, 37)), false, "month 00"},
      {comDigito("99" + boa.substr(2, 41)), false, "state 99"},
      {comDigito("91" + boa.substr(2, 41)), true, "national code 91"},
      {comDigito(boa.substr(0, 6) + "11222333000182" + boa.substr(20, 23)), false, "bad CNPJ"},
      {comDigito(boa.substr(0, 6) + "00011144477735" + boa.substr(20, 23)), false, "CPF read as CNPJ"},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidarChave(c.chave), c.valida) << c.porque << " " << c.chave;
}

TEST(ChaveAcesso, CpfIssuerOfSCANReadsPosition30) {
  // SCAN (3) with position 30 = 2 reads a CPF; with any other digit a CNPJ.
  const auto cpf = GerarChaveAcesso(35, "11144477735", 1, 55, 12345670, 3, 20000, kMarco2024);
  // Number 20000 padded to nine digits is 000020000, which puts 2 at index 29. With 10000 that
  // index holds 1, so the issuer is read as a CNPJ and the key fails.
  EXPECT_EQ(cpf[29], '2');
  EXPECT_TRUE(ValidarChave(cpf));
  const auto cnpj = GerarChaveAcesso(35, "11144477735", 1, 55, 12345670, 3, 10000, kMarco2024);
  EXPECT_FALSE(ValidarChave(cnpj));
}

TEST(ChaveAcesso, ContingencyBlock) {
  DadosChaveContingencia d;
  d.UFDestinatario = "RJ";
  d.cMunDestinatario = 3304557;
  d.cMunEmitente = 3550308;
  d.tpEmisCodigo = 5;
  d.CNPJCPFDestinatario = "111.444.777-35";
  d.vNF = Decimal::parse("1234.565");
  d.vICMS = Decimal::parse("10");
  d.dEmi = DateTime{2024, 3, 7};
  const std::string bloco = GerarChaveContingencia(d);
  ASSERT_EQ(bloco.size(), 36u);
  // The total 1234.565 is written in cents as 123457, rounded up at the half. The trailing "07" is
  // day 7 of dEmi, and the CPF is padded to 14 digits as in the key.
  EXPECT_EQ(bloco.substr(0, 35), "33" "5" "00011144477735" "00000000123457" "1" "2" "07");
  EXPECT_EQ(bloco[35] - '0', DigitoModulo11(bloco.substr(0, 35)));

  d.saida = false;  // incoming: the issuer's state
  d.tpEmisCodigo = 1;  // normal emission writes 0
  EXPECT_EQ(GerarChaveContingencia(d).substr(0, 3), "350");

  d.UFDestinatario = "EX";
  const std::string exterior = GerarChaveContingencia(d);
  // An "EX" destination writes 99 for the state and zeros for the destination's document.
  EXPECT_EQ(exterior.substr(0, 2), "99");
  EXPECT_EQ(exterior.substr(3, 14), std::string(14, '0'));
}

TEST(DocumentoFiscal, CnpjAndCpfCheckDigits) {
  struct Caso { const char* numero; bool valido; };
  // A formatted CNPJ passes, while a changed check digit, 13 digits or an empty string fails.
  for (const Caso& c : {Caso{"11.222.333/0001-81", true}, Caso{"11222333000182", false},
                        Caso{"1122233300018", false}, Caso{"", false}})
    EXPECT_EQ(ValidarCNPJ(c.numero), c.valido) << c.numero;
  for (const Caso& c : {Caso{"111.444.777-35", true}, Caso{"11144477736", false}, Caso{"1114447773", false}})
    EXPECT_EQ(ValidarCPF(c.numero), c.valido) << c.numero;
  // The combined check accepts either kind of number and refuses text without digits.
  EXPECT_TRUE(ValidarCNPJouCPF("111.444.777-35"));
  EXPECT_TRUE(ValidarCNPJouCPF("11222333000181"));
  EXPECT_FALSE(ValidarCNPJouCPF("abc"));
}

} // namespace
} // namespace pravex
