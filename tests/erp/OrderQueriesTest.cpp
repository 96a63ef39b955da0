/*
 * Runs the order queries of Dm_NFe against the fixture's seeded database and checks the fields
 * each one returns. Most queries return Rows for one order number. The per-item tax queries return
 * a set that Of(product code, item row id) narrows to one item, the same key pair Produtos exposes
 * as CODIGO and NFSI_ID. An order without matching data gives an empty result instead of throwing.
 */
#include "ErpTestHome.h"

namespace pravex::erp::test {

using OrderQueries = ErpTest;

// Collects one field as text from each row, keeping row order, so a whole column can be compared
// at once.
std::vector<std::string> column(const Rows& rows, const char* name) {
  std::vector<std::string> out;
  for (const Row& r : rows) out.push_back(r.text(name));
  return out;
}

// Emitente returns exactly one issuer row. Its address, registrations and tax regime are all read
// from the database.
TEST_F(OrderQueries, IssuerWithAddressRegistrationsAndRegime) {
  Rows rows = module->Emitente();
  ASSERT_EQ(rows.size(), 1u);
  const Row& e = rows[0];
  EXPECT_EQ(e.text("CNPJ"), "12345678000195");
  EXPECT_EQ(e.text("IE"), "123456789");
  EXPECT_EQ(e.text("FANTASIA"), "PRAVEX FERRAGENS");
  EXPECT_EQ(e.text("TELEFONE"), "7133221100");
  EXPECT_EQ(e.text("CEP"), "40060001");
  EXPECT_EQ(e.integer("COD_CIDADE"), 2927408);
  EXPECT_EQ(e.text("ESTADO"), "BA");
  EXPECT_EQ(e.text("COD_PAIS"), "1058");
  EXPECT_EQ(e.text("PAIS"), "BRASIL");
  EXPECT_EQ(e.text("IEST"), "987654321");
  EXPECT_EQ(e.text("IM"), "55443");
  EXPECT_EQ(e.text("CNAE"), "4744001");
  EXPECT_EQ(e.text("CRT"), "3");
  EXPECT_EQ(e.text("DEST_IMP"), "1");
  // Loading the Simples Nacional variant script changes the stored regime, and the next read shows
  // CRT 1 and DEST_IMP 0. This proves both fields come from data rather than constants.
  runSql("INPUT '" PRAVEX_SOURCE_DIR "/db/variants/simples-nacional.sql';");
  EXPECT_EQ(module->Emitente().at(0).text("CRT"), "1");
  EXPECT_EQ(module->Emitente().at(0).text("DEST_IMP"), "0");
}

TEST_F(OrderQueries, HeaderWithPurposeTextsAndStoreData) {
  // IDNFe gives one header row per order, with purpose and operation texts joined in.
  Rows rows = module->IDNFe(1001);
  ASSERT_EQ(rows.size(), 1u);
  const Row& h = rows[0];
  EXPECT_EQ(h.integer("NUMERO"), 1001);
  EXPECT_EQ(h.text("NATOP_DESC"), "VENDA DE MERCADORIA ADQUIRIDA");
  EXPECT_EQ(h.integer("IND_PAG"), 3);
  EXPECT_EQ(h.text("SERIE"), "1");
  EXPECT_EQ(h.text("NF_PEDIDO"), "001001");
  EXPECT_EQ(h.text("VERSAO_SISTEMA"), "26.01.29");
  EXPECT_EQ(h.integer("COD_ESTADO"), 29);
  EXPECT_EQ(h.integer("COD_CIDADE"), 2927408);
  EXPECT_EQ(h.text("NF_FINALIDADE"), "1");
  EXPECT_EQ(h.text("FINALIDADE"), "NORMAL");
  EXPECT_EQ(h.text("TIPO_NF"), "SAÍDA");
  EXPECT_EQ(h.text("MSG_NF"), "ENTREGAR NO CANTEIRO DE OBRAS");
  EXPECT_EQ(h.text("MSG_NF_PADRAO"), "OBRIGADO PELA PREFERENCIA.");
  EXPECT_EQ(h.text("DEST_OPERACAO"), "1");
  // The emission date-time is split into parts; order 1001 was issued at 10:15.
  EXPECT_EQ(h.dateTime("DTHR_EMISSAO").hour, 10);
  EXPECT_EQ(h.dateTime("DTHR_EMISSAO").minute, 15);
  EXPECT_TRUE(h.isNull("NF_NUM"));
  // Another purpose is upper-cased, accents included; the message is an outer join.
  Row donation = module->IDNFe(1005).at(0);
  EXPECT_EQ(donation.text("FINALIDADE"), "DOAÇÃO");
  EXPECT_TRUE(donation.isNull("MSG_NF_PADRAO"));
  // An unknown order yields no rows rather than an error.
  EXPECT_TRUE(module->IDNFe(9999).empty());
}

TEST_F(OrderQueries, RecipientAndDeliveryPlace) {
  // Order 1001 goes to a company that pays tax. Order 1002 goes to a consumer, with OPERACAO 1 and
  // the one-off name and document in the *_AVULSO fields.
  Row alfa = module->Destinatario(1001).at(0);
  EXPECT_EQ(alfa.text("CNPJ"), "11222333000181");
  EXPECT_EQ(alfa.text("IE"), "076543210");
  EXPECT_EQ(alfa.text("CONTRIBUINTE"), "S");
  EXPECT_EQ(alfa.text("CONTRIBUINTE_ISENTO"), "N");
  EXPECT_EQ(alfa.text("PRESENCA"), "1");
  EXPECT_EQ(alfa.text("OPERACAO"), "0");
  EXPECT_EQ(alfa.text("EMAIL"), "compras@alfa.com.br");
  Row consumer = module->Destinatario(1002).at(0);
  EXPECT_EQ(consumer.text("ESTADO"), "SP");
  EXPECT_EQ(consumer.text("IE"), "");
  EXPECT_EQ(consumer.text("CONTRIBUINTE"), "N");
  EXPECT_EQ(consumer.text("OPERACAO"), "1");
  EXPECT_EQ(consumer.text("NOME_AVULSO"), "JOAO PEREIRA");
  EXPECT_EQ(consumer.text("CNPJ_CPF_AVULSO"), "39053344705");
  EXPECT_EQ(module->Destinatario(1005).at(0).text("CONTRIBUINTE_ISENTO"), "S");
  EXPECT_EQ(module->Destinatario(1005).at(0).text("SUFRAMA"), "123456789");

  // Only order 1002 has a separate delivery place; 1001 gets no row.
  Rows delivery = module->TranspEndEntrega(1002);
  ASSERT_EQ(delivery.size(), 1u);
  EXPECT_EQ(delivery[0].text("LOGRADOURO"), "RUA AUGUSTA");
  EXPECT_EQ(delivery[0].text("CPFCNPJ"), "39053344705");
  EXPECT_EQ(delivery[0].text("PAIS_NOME"), "BRASIL");
  EXPECT_EQ(delivery[0].text("TELEFONE"), "1133334444");
  EXPECT_TRUE(module->TranspEndEntrega(1001).empty());
}

TEST_F(OrderQueries, ItemsByDescriptionWithoutKitComponentsOrNamelessItems) {
  Rows items = module->Produtos(1001);
  // Rows come sorted by DESCRICAO. Kit components and items without a description are left out.
  EXPECT_EQ(column(items, "DESCRICAO"),
            (std::vector<std::string>{"ABRAÇADEIRA", "KIT FERRAMENTAS", "PISO CERAMICO"}));
  const Row& clamp = items[0];
  EXPECT_EQ(clamp.integer("CODIGO"), 105);
  EXPECT_EQ(clamp.integer("NFSI_ID"), 6);
  // Gross 40 less discount 4 gives the item total 36.
  EXPECT_EQ(clamp.money("VL_DESCONTO"), Decimal(4));
  EXPECT_EQ(clamp.money("VL_TOTAL"), Decimal(36));
  EXPECT_EQ(clamp.money("VL_TOT_BRUTO"), Decimal(40));
  EXPECT_EQ(clamp.text("EXTIPI"), "01");
  EXPECT_EQ(clamp.text("NFS_NUM_PEDCOMPRA"), "PC-778");
  EXPECT_EQ(clamp.text("NFSI_ITEM_PEDCOMPRA"), "7");
  EXPECT_EQ(clamp.text("COD_BARRAS"), "7890000000017");
  // Here the barcode for tax purposes equals the item barcode.
  EXPECT_EQ(clamp.text("COD_BARRAS_TR"), "7890000000017");
  const Row& kit = items[1];
  EXPECT_EQ(kit.text("INFORMACOES_ADD"), "PRODUTO COM GARANTIA DE 12 MESES");
  EXPECT_EQ(kit.text("CEST"), "0800300");
  EXPECT_EQ(kit.money("VL_APROX_TRIB"), Decimal::parse("47.25"));
  const Row& tile = items[2];
  EXPECT_EQ(tile.text("UNIDADE"), "M²");
  // For the tile, 10 × 12.5 gives gross 125, and adding 5 gives the total 130. Freight 6 is
  // reported on the row but is not in VL_TOTAL.
  EXPECT_EQ(tile.money("VL_ACRESCIMO"), Decimal(5));
  EXPECT_EQ(tile.money("VL_TOTAL"), Decimal(130));
  EXPECT_EQ(tile.money("VL_TOT_BRUTO"), Decimal(125));
  EXPECT_EQ(tile.money("QUANTIDADE"), Decimal(10));
  EXPECT_EQ(tile.money("VL_UNITARIO"), Decimal::parse("12.5"));
  EXPECT_EQ(tile.money("VL_FRETE"), Decimal(6));
  EXPECT_TRUE(tile.isNull("COD_BARRAS"));
  EXPECT_TRUE(tile.isNull("INFORMACOES_ADD"));
  EXPECT_TRUE(tile.isNull("NFSI_ITEM_PEDCOMPRA"));

  // In order 1003 only the fuel item carries ANP code and description. The other item has those
  // fields, and CEST, null.
  Rows fuel = module->Produtos(1003);
  ASSERT_EQ(fuel.size(), 2u);
  EXPECT_EQ(fuel[1].text("DESCRICAO"), "GASOLINA COMUM");
  EXPECT_EQ(fuel[1].text("PRD_COMB_ANP_COD"), "320102001");
  EXPECT_EQ(fuel[1].text("PRD_COMB_ANP_DES"), "GASOLINA C COMUM");
  EXPECT_TRUE(fuel[0].isNull("PRD_COMB_ANP_COD"));
  EXPECT_TRUE(fuel[0].isNull("CEST"));
  // Order 1006 has no item rows.
  EXPECT_TRUE(module->Produtos(1006).empty());
}

TEST_F(OrderQueries, ItemTaxesOfOneItem) {
  // ICMS(order) reads the whole order at once, and Of picks the rows of product 103, item row 4.
  Rows tile = module->ICMS(1001).Of(103, 4);
  ASSERT_EQ(tile.size(), 1u);
  EXPECT_EQ(tile[0].text("CST"), "10");
  EXPECT_EQ(tile[0].text("ORIGEM"), "1");
  EXPECT_EQ(tile[0].money("VL_ICMS"), Decimal::parse("26.65"));
  EXPECT_EQ(tile[0].money("VLBC_ICMSST"), Decimal(150));
  EXPECT_EQ(tile[0].money("PERC_MGVLADD"), Decimal(40));
  EXPECT_EQ(tile[0].money("RED_BC"), Decimal(10));
  EXPECT_EQ(tile[0].money("RED_BCST"), Decimal(10));
  // A kit component has no tax rows of its own.
  EXPECT_TRUE(module->ICMS(1001).Of(101, 2).empty());
  // Destination-state values and the per-state parameters of the customer's state.
  Row chair = module->ICMS(1002).Of(106, 7).at(0);
  EXPECT_EQ(chair.money("VLR_ICMS_UF_DEST"), Decimal(48));
  EXPECT_EQ(chair.money("VLR_FCP_UF_DEST"), Decimal(16));
  EXPECT_EQ(chair.money("PERC_ICMS_INTER"), Decimal(12));
  EXPECT_EQ(chair.money("ICMS_DESTINO"), Decimal(18));

  // PIS and COFINS are read the same way for product 105, item row 6.
  Row pis = module->PIS(1001).Of(105, 6).at(0);
  EXPECT_EQ(pis.text("CST"), "01");
  EXPECT_EQ(pis.money("VL_PIS"), Decimal::parse("0.59"));
  EXPECT_EQ(module->COFINS(1001).Of(105, 6).at(0).money("VL_COFINS"), Decimal::parse("2.74"));

  // ST rows only for products whose PIS / COFINS situation is 5.
  Rows water = module->PISST(1003).Of(108, 9);
  ASSERT_EQ(water.size(), 1u);
  // Money is compared as Decimal, so four decimal places are kept here with no rounding to cents.
  EXPECT_EQ(water[0].money("VL_PISST"), Decimal::parse("0.5775"));
  EXPECT_EQ(water[0].money("VL_BC_PISST"), Decimal(35));
  EXPECT_EQ(module->COFINSST(1003).Of(108, 9).at(0).money("VL_COFINSST"), Decimal::parse("2.66"));
  EXPECT_TRUE(module->PISST(1003).Of(107, 8).empty());
  EXPECT_TRUE(module->COFINSST(1003).Of(107, 8).empty());

  // IBS/CBS reform values per item, with the situation and class codes as zero-padded text.
  Row reform = module->IbsCbs(1001).Of(100, 1).at(0);
  EXPECT_EQ(reform.text("CST_IBSCBS"), "000");
  EXPECT_EQ(reform.text("CLASS_TRIB_IBSCBS"), "000001");
  EXPECT_EQ(reform.money("VLR_CBS"), Decimal::parse("1.35"));
  EXPECT_EQ(reform.money("BASE_IBSCBS"), Decimal(150));
}

TEST_F(OrderQueries, TotalsComeFromTheHeaderAndTheNonComponentItems) {
  Rows rows = module->ICMSTot(1001);
  ASSERT_EQ(rows.size(), 1u);
  // The totals agree with 320 products + 20 freight − 4 discount + 7.5 IPI + 4.1 ICMS ST = 347.6,
  // while PIS and COFINS are not added into VL_NF.
  const Row& t = rows[0];
  EXPECT_EQ(t.money("VLBC_ICMS"), Decimal(316));
  EXPECT_EQ(t.money("VL_ICMS"), Decimal::parse("64.78"));
  EXPECT_EQ(t.money("VLBC_ICMSST"), Decimal(150));
  EXPECT_EQ(t.money("VL_ICMSST"), Decimal::parse("4.1"));
  EXPECT_EQ(t.money("VL_PRODUTO"), Decimal(320));
  EXPECT_EQ(t.money("VL_FRETE"), Decimal(20));
  EXPECT_EQ(t.money("VL_DESCONTO"), Decimal(4));
  EXPECT_EQ(t.money("VL_IPI"), Decimal::parse("7.5"));
  EXPECT_EQ(t.money("VL_PIS"), Decimal::parse("5.22"));
  EXPECT_EQ(t.money("VL_COFINS"), Decimal::parse("24.02"));
  EXPECT_EQ(t.money("VL_NF"), Decimal::parse("347.6"));
  // Order 1002's total destination-state ICMS matches the single item's VLR_ICMS_UF_DEST of 48.
  EXPECT_EQ(module->ICMSTot(1002).at(0).money("VL_ICMS_UF_DEST"), Decimal(48));
  EXPECT_TRUE(module->ICMSTot(1006).empty());
  // The CBS total keeps three decimals.
  EXPECT_EQ(module->IbsCbsTot(1001).at(0).money("CBS_VLR_TOTAL"), Decimal::parse("2.844"));
}

TEST_F(OrderQueries, TransportCarrierVehicleAndVolumes) {
  Row freight = module->Transp(1001).at(0);
  EXPECT_EQ(freight.text("TIPO_TRANS"), "0");
  EXPECT_EQ(freight.text("CNPJCPF"), "44555666000110");
  EXPECT_EQ(freight.text("NOME"), "TRANSPORTES RAPIDO LTDA");
  EXPECT_EQ(freight.text("IE"), "065432109");
  EXPECT_EQ(freight.text("ENDERECO"), "RODOVIA BR 324");
  EXPECT_EQ(freight.text("MUNICIPIO"), "SALVADOR");
  EXPECT_EQ(freight.text("ESTADO"), "BA");
  // An order without a carrier still gets one transport row, with TIPO_TRANS 9 and an empty
  // document.
  Rows none = module->Transp(1003);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].text("TIPO_TRANS"), "9");
  EXPECT_EQ(none[0].text("CNPJCPF"), "");

  Rows vehicle = module->TranspVeiculo(1001);
  ASSERT_EQ(vehicle.size(), 1u);
  // The plate comes back as stored, lower case with a hyphen.
  EXPECT_EQ(vehicle[0].text("PLACA"), "abc-1d23");
  EXPECT_EQ(vehicle[0].text("ESTADO"), "BA");
  EXPECT_EQ(vehicle[0].text("RNTC"), "");
  EXPECT_TRUE(module->TranspVeiculo(1003).empty());   // no carrier
  EXPECT_TRUE(module->TranspVeiculo(1006).empty());   // carrier not of class 'TRS', plate given

  // Volumes: kind, brand, count and net and gross weights of the order's packages.
  Row volume = module->TranspVolume(1001).at(0);
  EXPECT_EQ(volume.text("ESPECIE"), "CAIXA");
  EXPECT_EQ(volume.text("MARCA"), "PRAVEX");
  EXPECT_EQ(volume.integer("NUMERO"), 15);
  EXPECT_EQ(volume.money("PESO_LIQ"), Decimal::parse("42.5"));
  EXPECT_EQ(volume.money("PESO_BRU"), Decimal(45));
  EXPECT_TRUE(module->TranspVolume(1006).empty());
}

TEST_F(OrderQueries, PaymentsInstallmentsAndDownloaders) {
  // FormaPag lists the card titles of the order with the card administrator's CNPJ.
  Rows cards = module->FormaPag(1002);
  ASSERT_EQ(cards.size(), 2u);  // the terminal's title and the other bearer's are left out
  EXPECT_EQ(cards[0].integer("TAR_FKDOC_ID"), 5);
  EXPECT_EQ(cards[0].text("TAR_LKBND_NOME"), "MASTERCARD");
  EXPECT_EQ(cards[0].text("TAR_CRTNUMAUTOR"), "A1B2C3");
  EXPECT_EQ(cards[0].money("VLR_ESPECIE"), Decimal(500));
  EXPECT_EQ(cards[0].text("ADM_CNPJ"), "01027058000191");
  EXPECT_EQ(cards[1].text("TAR_CRTTIPO"), "D");
  EXPECT_EQ(cards[1].text("TAR_CRTNUMORDEMPGTO"), "998877");
  for (const Row& r : cards) EXPECT_EQ(r.money("VLR_TOT_REC"), Decimal(860));  // every title counts

  Rows counter = module->FormaPag(1003);
  // At the counter, order 1003 lists titles 10 and 25 in that order. The first shows 10 of change
  // on 50 received.
  EXPECT_EQ(column(counter, "TAR_FKDOC_ID"), (std::vector<std::string>{"10", "25"}));
  EXPECT_EQ(counter[0].money("EREC_VLR_TROCO"), Decimal(10));
  EXPECT_EQ(counter[0].money("TAR_TITVLR_RECEBIDO"), Decimal(50));
  EXPECT_EQ(counter[1].money("EREC_VLR_RECEBIDO"), Decimal(110));
  // Order 1004 has no payment rows.
  EXPECT_TRUE(module->FormaPag(1004).empty());

  // Installments come ordered by due date, earliest first.
  Rows dues = module->Duplicatas(1001);
  ASSERT_EQ(dues.size(), 3u);
  EXPECT_LT(dues[0].dateTime("TAR_TITDTVENCIMENTO"), dues[1].dateTime("TAR_TITDTVENCIMENTO"));
  EXPECT_LT(dues[1].dateTime("TAR_TITDTVENCIMENTO"), dues[2].dateTime("TAR_TITDTVENCIMENTO"));
  EXPECT_EQ(dues[2].money("TAR_TITVLRO"), Decimal::parse("115.86"));

  // AutDocsXml fixes no row order, so the documents are sorted before comparing.
  std::vector<std::string> parties = column(module->AutDocsXml(1001), "CPFCNPJ");
  std::sort(parties.begin(), parties.end());
  EXPECT_EQ(parties, (std::vector<std::string>{"11222333000181", "13937073000156", "98765432000198"}));
  EXPECT_EQ(module->AutDocsXml(1002).size(), 2u);

  Rows notes = module->InfAdicIbsCbs(1001);
  EXPECT_EQ(notes.size(), 6u);  // one per item row, kit components included
  EXPECT_EQ(notes[1].text("NFSI_LKOBSERVACAO_IBSCBS"), "IBS/CBS: COMPONENTE 1");
}

} // namespace pravex::erp::test
