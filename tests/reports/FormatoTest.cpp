/*
 * Checks the report's text formatters on fixed inputs, namely money, CNPJ/CPF, postal code, phone,
 * note number, series and dates, in Brazilian style. It then checks decidirSituacao, which turns
 * the cancelled setting, the authority's status, the emission type and the environment into a
 * stamp, a bar-code flag, a protocol title and an environment line. The comments in the second
 * test give the order in which those rules apply.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/SituacaoDANFE.h"

#include <gtest/gtest.h>

namespace pravex::reports {
namespace {

TEST(FormatoDANFE, NumerosDocumentosEDatas) {
  // Rounds to two places with the third-place 5 going up. Dots group thousands and a comma
  // separates decimals, so 1234567.895 gives 1.234.567,90.
  EXPECT_EQ(formatarValor(Decimal::parse("1234567.895")), "1.234.567,90");
  // The sign is kept and a zero is written before the comma.
  EXPECT_EQ(formatarValor(Decimal::parse("-0.5")), "-0,50");
  // The second argument sets the number of decimal places; 12 with 4 gives 12,0000.
  EXPECT_EQ(formatarValor(Decimal(12), 4), "12,0000");
  EXPECT_EQ(formatarCNPJCPF("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(formatarCNPJCPF("12345678909"), "123.456.789-09");
  // A seven-digit postal code is left-padded to eight before the dash.
  EXPECT_EQ(formatarCEP("1310100"), "01310-100");
  EXPECT_EQ(formatarFone("21987654321"), "(21) 98765-4321");
  // true pads to nine digits in dotted groups of three, and false prints the bare number.
  EXPECT_EQ(formatarNumeroNF(123, true), "000.000.123");
  EXPECT_EQ(formatarNumeroNF(123, false), "123");
  EXPECT_EQ(formatarSerie(1), "001");
  EXPECT_EQ(agruparDeQuatro("12345678"), "1234 5678");
  EXPECT_EQ(formatarDataHora(DateTime{2024, 3, 1, 8, 5, 9}), "01/03/2024 08:05:09");
}

TEST(SituacaoDANFE, RegrasNaOrdem) {
  // Cancelled by the setting wins over any status.
  EXPECT_EQ(decidirSituacao(true, 100, {}, teNormal, taProducao).carimbo.toStdString(), "NF-e CANCELADA");
  // Not sent in SCAN is like normal; in paper contingency it keeps the bar code and has no stamp.
  EXPECT_FALSE(decidirSituacao(false, 0, {}, teSCAN, taProducao).codigoBarras);
  const SituacaoDANFE fs = decidirSituacao(false, 0, {}, teContingencia, taProducao);
  EXPECT_TRUE(fs.codigoBarras);
  EXPECT_TRUE(fs.carimbo.isEmpty());
  // Each of these four statuses gives the denied stamp.
  for (int c : {110, 205, 301, 302}) EXPECT_EQ(decidirSituacao(false, c, {}, teNormal, taProducao).carimbo.toStdString(), "NF-e DENEGADA");
  // Each of these four statuses gives the cancellation protocol title.
  for (int c : {101, 135, 151, 155})
    EXPECT_EQ(decidirSituacao(false, c, {}, teNormal, taProducao).tituloProtocolo.toStdString(),
              "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
  EXPECT_EQ(decidirSituacao(false, 150, {}, teNormal, taHomologacao).linhaAmbiente.toStdString(),
            "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");
  // In homologation, status 150 gives the environment line, but status 0 is reported as not
  // protocoled instead.
  EXPECT_EQ(decidirSituacao(false, 0, {}, teNormal, taHomologacao).linhaAmbiente.toStdString(),
            "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
}

} // namespace
} // namespace pravex::reports
