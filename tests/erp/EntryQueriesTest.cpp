/*
 * Checks the entry-note queries of Dm_NFe on demo entry 123: header, counterpart, items, per-item
 * taxes and totals. Expected values come from the demo data, with the unrounded figure noted
 * beside each rounded one. Items are addressed through Of(product, item).
 */
#include "ErpTestHome.h"

namespace pravex::erp::test {

using EntryQueries = ErpTest;

TEST_F(EntryQueries, HeaderWithExtendedCodeAndPurpose) {
  // The expected code is not always the id: entry 123 reads "12312345". The three entries also
  // give three different purposes.
  const struct { long long id; const char* code; const char* purpose; } cases[] = {
      {123, "12312345", "DEVOLUÇÃO DE CLIENTES"},
      {1234567, "1234567", "NORMAL"},            // COMPRAS_XML
      {12345678, "12345678", "NF-E COMPLEMENTAR"},  // upper-cased
  };
  for (const auto& c : cases) {
    Rows rows = module->IDNFeEntrada(c.id);
    ASSERT_EQ(rows.size(), 1u) << c.id;
    EXPECT_EQ(rows[0].text("NF_COD"), c.code);
    EXPECT_EQ(rows[0].text("FINALIDADE"), c.purpose);
    EXPECT_EQ(rows[0].integer("COD_ESTADO"), 29);
    EXPECT_EQ(rows[0].text("CHAVE_REF"), "");
  }
  Row entry = module->IDNFeEntrada(123).at(0);
  EXPECT_EQ(entry.text("SERIE"), "1");
  EXPECT_EQ(entry.text("VERSAO_SISTEMA"), "26.01.29");
  EXPECT_EQ(entry.text("MSG_NF"), "DEVOLUCAO REF. PEDIDO 001001");
  EXPECT_EQ(entry.dateTime("DTHR_EMISSAO").hour, 11);
  // An unknown entry yields an empty row set.
  EXPECT_TRUE(module->IDNFeEntrada(1).empty());
}

TEST_F(EntryQueries, CounterpartAtItsMainAddress) {
  Row who = module->DestinatarioDev(123).at(0);
  EXPECT_EQ(who.text("CNPJ"), "11222333000181");
  EXPECT_EQ(who.text("IE"), "076543210");
  EXPECT_EQ(who.text("CONTRIBUINTE"), "S");
  EXPECT_EQ(who.text("ESTADO"), "BA");
  EXPECT_EQ(who.text("LOGRADOURO"), "RUA DAS OBRAS");
  EXPECT_EQ(who.text("TELEFONE"), "7132324545");
}

TEST_F(EntryQueries, ItemsByIcmsBaseWithSharesAndDiscounts) {
  Rows items = module->ProdutosDev(123);
  ASSERT_EQ(items.size(), 3u);  // the item without a description is left out
  EXPECT_EQ(items[0].text("DESCRICAO"), "AGUA MINERAL 500ML");
  EXPECT_EQ(items[1].text("DESCRICAO"), "PISO CERAMICO");
  EXPECT_EQ(items[2].text("DESCRICAO"), "CADEIRA GAMER");
  const Row& water = items[0];
  EXPECT_EQ(water.text("NCM"), "22011000");  // the product's
  // QUANTIDADE keeps three decimals while QUANTIDADE_TR has two: 3.333 against 3.33.
  EXPECT_EQ(water.money("QUANTIDADE"), Decimal::parse("3.333"));
  EXPECT_EQ(water.money("QUANTIDADE_TR"), Decimal::parse("3.33"));
  EXPECT_EQ(water.money("VL_DESCONTO"), Decimal::parse("0.5"));
  EXPECT_EQ(water.money("VL_TOT_BRUTO"), Decimal::parse("12.17"));  // 11.6655 + 0.5
  EXPECT_EQ(water.money("VL_FRETE"), Decimal::parse("3.33"));       // 10 / 3 items
  EXPECT_EQ(water.money("VL_OUTROS"), Decimal::parse("0.3333"));
  const Row& tile = items[1];
  EXPECT_EQ(tile.text("UNIDADE"), "M²");
  EXPECT_EQ(tile.text("NATUREZA_OPERACAO"), "1202");
  EXPECT_EQ(tile.money("VL_TOT_BRUTO"), Decimal::parse("37.75"));
  EXPECT_EQ(tile.money("VL_DESCONTO"), Decimal::parse("0.25"));
  // The items' discounts add up to the entry's.
  Decimal discounts;
  // 0.5 and 0.25 already make the total's 0.75, so the third item carries no discount.
  for (const Row& r : items) discounts += r.money("VL_DESCONTO");
  EXPECT_EQ(discounts, module->ICMSTotEntrada(123).at(0).money("VL_DESCONTO"));
}

TEST_F(EntryQueries, ItemTaxesRoundedAndStRowsOnlyForSituation5) {
  // Of(103, 1) selects the rows of product 103, item 1 from the rows read for the whole entry.
  Row tile = module->ICMSDev(123).Of(103, 1).at(0);
  EXPECT_EQ(tile.text("CST"), "00");
  EXPECT_EQ(tile.text("ORIGEM"), "1");
  EXPECT_EQ(tile.text("CSOSN"), "101");
  EXPECT_EQ(tile.money("VL_ICMS"), Decimal::parse("7.59"));   // 7.585
  EXPECT_EQ(tile.money("VL_IPI"), Decimal::parse("1.86"));    // 1.855
  EXPECT_EQ(tile.integer("RED_BC"), 0);
  EXPECT_EQ(module->ICMSDev(123).Of(108, 2).at(0).money("ICMS_DESTINO"), Decimal::parse("20.5"));

  Row pis = module->PISDev(123).Of(103, 1).at(0);
  EXPECT_EQ(pis.money("VL_PIS"), Decimal::parse("0.61"));
  // VL_ALIQUOTA is the stored value and VL_PIS is that value rounded to two places: 0.6105 → 0.61.
  EXPECT_EQ(pis.money("VL_ALIQUOTA"), Decimal::parse("0.6105"));
  EXPECT_EQ(pis.money("QTD_VENDIDA"), Decimal(3));
  EXPECT_EQ(module->COFINSDev(123).Of(103, 1).at(0).money("VL_COFINS"), Decimal::parse("2.81"));

  Rows pisSt = module->PISSTDev(123).Of(108, 2);
  ASSERT_EQ(pisSt.size(), 1u);
  EXPECT_EQ(pisSt[0].money("VL_PISST"), Decimal::parse("0.18"));
  EXPECT_EQ(pisSt[0].money("PERC_ALIQUOTA"), Decimal::parse("1.65"));
  EXPECT_EQ(module->COFINSSTDev(123).Of(108, 2).at(0).money("VL_COFINSST"), Decimal::parse("0.81"));
  // Product 103's item has no ST rows because those queries keep only products in situation 5.
  EXPECT_TRUE(module->PISSTDev(123).Of(103, 1).empty());
  EXPECT_TRUE(module->COFINSSTDev(123).Of(103, 1).empty());
}

TEST_F(EntryQueries, TotalsRoundEachItemBeforeSumming) {
  // Each item is rounded before summing, so the ICMS total equals the single item's rounded 7.59
  // rather than a sum of unrounded values.
  Row t = module->ICMSTotEntrada(123).at(0);
  EXPECT_EQ(t.money("VLBC_ICMS"), Decimal::parse("186.5"));
  EXPECT_EQ(t.money("VL_ICMS"), Decimal::parse("7.59"));
  EXPECT_EQ(t.money("VL_PRODUTO"), Decimal::parse("198.92"));  // 37.50 + 11.67 + 149.00 + 0.75
  EXPECT_EQ(t.money("VL_DESCONTO"), Decimal::parse("0.75"));
  EXPECT_EQ(t.money("VL_IPI"), Decimal::parse("1.86"));
  EXPECT_EQ(t.money("VL_PIS"), Decimal::parse("0.61")); // the water has only PIS-ST
  EXPECT_EQ(t.money("VL_FRETE"), Decimal(10));
  EXPECT_EQ(t.money("VL_NF"), Decimal::parse("211.53")); // with the IPI
}

} // namespace pravex::erp::test
