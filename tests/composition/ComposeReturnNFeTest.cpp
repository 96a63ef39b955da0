// ComposeReturnNFe against the demo ERP database: the customer return of entry 123 field by field,
// the purposes, the Simples Nacional issuer, the stops; every completed note is also signed,
// schema-valid and passes the authority's rules.
#include "CompositionFixture.h"

#include "composition/Messages.h"
#include "engine/key/ChaveAcesso.h"
#include "support/DemoHome.h"

namespace pravex::composition::test {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

// The entry id, the same NFE_ID that the SQL edits use.
constexpr long long kReturn = 123;
// The per-item text expected when every approximate tax is zero; it ends in a carriage return.
const std::string kZeroTaxes = "Valor aproximado dos tributos: Federal R$ 0,00 (0,00%), Estadual R$ 0,00 (0,00%), "
                               "Municipal R$ 0,00 (0,00%) - Fonte: IBPT\r";

class ReturnComposition : public CompositionTest {
protected:
  // Returns the first item whose xProd matches and throws when none does, so a missing item fails
  // the test instead of reading a wrong item.
  const Det& Item(const NFe& n, const std::string& description) {
    for (const Det& d : n.det)
      if (d.prod.xProd == description) return d;
    throw std::runtime_error("no item " + description);
  }
};

TEST_F(ReturnComposition, CustomerReturnOfTheDemoEntry) {
  // The entry number is stored zero-padded: the context keeps that text, while nNF holds 321.
  Exec("UPDATE EMP_ENTRADA SET NFE_NF_NUM = '000000321' WHERE NFE_ID = 123");
  const NFe& n = ComposeReturn(kReturn);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_TRUE(op.texts().isEmpty());

  // identification: the entry's own number and code, an entry note of return with its reference
  EXPECT_EQ(context.NoteNumberText, "000000321");
  EXPECT_EQ(n.ide.nNF, 321);
  EXPECT_EQ(n.ide.cNF, 12312345);
  EXPECT_EQ(n.ide.natOp, "1202");
  EXPECT_EQ(n.ide.serie, 1);
  EXPECT_EQ(n.ide.tpNF, tnEntrada);
  EXPECT_EQ(n.ide.finNFe, fnDevolucao);
  EXPECT_EQ(n.ide.idDest, doInterna);
  EXPECT_EQ(n.ide.indFinal, cfNao); // not set: the engine's default
  EXPECT_EQ(context.DirectionLabel, "ENTRADA");
  EXPECT_EQ(context.PurposeLabel, "DEVOLUÇÂO");
  ASSERT_EQ(n.ide.NFref.size(), 1u);
  // Composed with no explicit key, the note still references the demo sale key.
  EXPECT_EQ(n.ide.NFref[0].refNFe, pravex::test::DemoSaleKey());

  // the counterpart is the recipient; only the company-wide downloaders, none of an order's own
  EXPECT_EQ(n.dest.CNPJCPF, "11222333000181");
  EXPECT_EQ(n.dest.indIEDest, inContribuinte);
  EXPECT_EQ(n.dest.IE, "076543210");
  EXPECT_EQ(n.dest.enderDest.xLgr, "RUA DAS OBRAS");
  // Two downloaders here, where the order note had three.
  EXPECT_EQ(n.autXML.size(), 2u);

  // items by ICMS base; amounts in cents and the last item takes what the cents leave over
  ASSERT_EQ(n.det.size(), 3u);
  // The water has the lowest ICMS base, so it comes first.
  EXPECT_EQ(n.det[0].prod.xProd, "AGUA MINERAL 500ML");
  const Det& tile = Item(n, "PISO CERAMICO");
  EXPECT_EQ(tile.prod.cEAN, "SEM GTIN");
  EXPECT_EQ(tile.prod.cEANTrib, "SEM GTIN");
  EXPECT_EQ(tile.prod.uCom, "M2");
  EXPECT_EQ(tile.prod.EXTIPI, "");
  EXPECT_EQ(tile.prod.vProd, D("37.75"));
  // 12.5833333333 is 37.75 / 3.
  EXPECT_DOUBLE_EQ(tile.prod.vUnCom, 12.5833333333);
  // Freight is split in cents: the tile takes 3.33 and the last item, the chair, takes 3.34.
  EXPECT_EQ(tile.prod.vFrete, D("3.33"));
  EXPECT_EQ(tile.infAdProd, kZeroTaxes);
  EXPECT_EQ(tile.imposto.vTotTrib, Decimal());
  EXPECT_EQ(tile.imposto.ICMS.CST, cst00);
  // 7.59 is 20.5% of the tile's base of 37 (7.585, rounded).
  EXPECT_EQ(tile.imposto.ICMS.vICMS, D("7.59"));
  EXPECT_EQ(tile.imposto.IPI.vIPI, D("1.86"));
  EXPECT_EQ(tile.imposto.PIS.CST, pis01);
  EXPECT_EQ(tile.imposto.PIS.vPIS, D("0.61"));
  EXPECT_EQ(tile.imposto.PIS.qBCProd, D("3"));
  EXPECT_EQ(tile.imposto.PIS.vAliqProd, D("0.6105"));
  const Det& water = Item(n, "AGUA MINERAL 500ML");
  EXPECT_EQ(water.prod.vDesc, D("0.5"));
  EXPECT_EQ(water.imposto.PISST.vPIS, D("0.18"));
  EXPECT_EQ(water.imposto.COFINSST.vCOFINS, D("0.81"));
  const Det& chair = n.det.back();
  EXPECT_EQ(chair.prod.xProd, "CADEIRA GAMER");
  EXPECT_EQ(chair.prod.vFrete, D("3.34"));
  EXPECT_EQ(chair.prod.vSeg, D("0.16"));
  EXPECT_EQ(chair.prod.vOutro, D("0.34"));
  EXPECT_EQ(chair.imposto.ICMS.vBC, D("149.5"));
  EXPECT_EQ(chair.imposto.PIS.CST, pis99); // no PIS amount
  EXPECT_EQ(chair.imposto.COFINS.CST, cof99);
  for (const Det& d : n.det) {
    // No item gets an IBS/CBS group or a DIFAL amount on a return.
    EXPECT_EQ(d.imposto.IBSCBS.CST, IbsCbs{}.CST) << d.prod.xProd;
    EXPECT_EQ(d.imposto.ICMSUFDest.vICMSUFDest, Decimal()) << d.prod.xProd;
  }

  // totals of the entry, no transport, no payment
  const IcmsTot& t = n.total.ICMSTot;
  EXPECT_EQ(t.vProd, D("198.92"));
  EXPECT_EQ(t.vDesc, D("0.75"));
  EXPECT_EQ(t.vBC, D("186.5"));
  EXPECT_EQ(t.vIPI, D("1.86"));
  EXPECT_EQ(t.vNF, D("211.53"));
  // Approximate taxes total zero, matching kZeroTaxes on each item.
  EXPECT_EQ(t.vTotTrib, Decimal());
  EXPECT_EQ(n.transp.modFrete, mfSemFrete);
  EXPECT_TRUE(n.transp.vol.empty());
  ASSERT_EQ(n.pag.detPag.size(), 1u);
  EXPECT_EQ(n.pag.detPag[0].tPag, fpSemPagamento);
  EXPECT_TRUE(n.cobr.dup.empty());
  // The text is only the entry's own note, with no tax sentence.
  EXPECT_EQ(n.infAdic.infCpl, "DEVOLUCAO REF. PEDIDO 001001");
  EXPECT_EQ(context.ComposedAdditionalInfo, n.infAdic.infCpl);
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

TEST_F(ReturnComposition, TheNoteRefersToTheGivenNoteAndToNoneWithoutIt) {
  // A second valid key, for note 1002 of the same issuer, shows that a given key is used as it is.
  const std::string other = GerarChaveAcesso(29, "12345678000195", 1, 55, 20020002, 1, 1002, DateTime{2026, 1, 21});
  const struct {
    std::string key;
    std::vector<std::string> refNFe;
  } cases[] = {{pravex::test::DemoSaleKey(), {pravex::test::DemoSaleKey()}}, {other, {other}}, {"", {}}};
  for (const auto& c : cases) {
    const NFe& n = ComposeReturn(kReturn, c.key);
    ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
    std::vector<std::string> refNFe;
    for (const NFRef& ref : n.ide.NFref) refNFe.push_back(ref.refNFe);
    EXPECT_EQ(refNFe, c.refNFe) << c.key;
  }
}

TEST_F(ReturnComposition, PurposeOfTheEntryGivesThePurposeOfTheNote) {
  const struct {
    const char* entryPurpose;
    FinNFe finNFe;
    const char* label;
  } cases[] = {
      {"DEVOLUÇÃO DE CLIENTES", fnDevolucao, "DEVOLUÇÂO"},
      {"NF-e Complementar", fnComplementar, "COMPLEMENTAR"},
      {"COMPRAS", NFe{}.ide.finNFe, "left as it was"}, // read as "NORMAL"
  };
  for (const auto& c : cases) {
    Exec("UPDATE EMP_ENTRADA SET NFE_TIPO_FINALIDADE = ? WHERE NFE_ID = 123", {std::string(c.entryPurpose)});
    NFe& n = ComposeReturn(kReturn); // the fixture starts every composition with empty labels
    // The sentinel label marks the case where the label is never set and stays empty.
    if (std::string(c.label) == "left as it was") EXPECT_EQ(context.PurposeLabel, "") << c.entryPurpose;
    else EXPECT_EQ(context.PurposeLabel, c.label) << c.entryPurpose;
    EXPECT_EQ(n.ide.finNFe, c.finNFe) << c.entryPurpose;
    EXPECT_EQ(context.CompositionFailed, "") << c.entryPurpose << ": " << LastMessage();
  }
}

TEST_F(ReturnComposition, SimplesNacionalReturnsTheIpiAndStatesTheIcmsOfTheEntry) {
  Exec("UPDATE ENT_DOC SET ENTDJ_CRT = '1' WHERE ENTD_FKENT_ID = 1");
  // Item 3, the chair, gets CSOSN 102; the tile keeps the CSOSN it has in the entry.
  Exec("UPDATE EMP_ENTRADAI SET NFEI_PRD_CSOSN = '102' WHERE NFEI_ID = 3");
  const NFe& n = ComposeReturn(kReturn);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.emit.CRT, crtSimplesNacional);
  const Det& tile = Item(n, "PISO CERAMICO");
  EXPECT_EQ(tile.imposto.ICMS.CSOSN, csosn101); // the entry's own CSOSN
  EXPECT_EQ(tile.imposto.ICMS.vICMS, D("7.59"));
  // The tile's IPI of 1.86 moves to impostoDevol at 100%, and its IPI group reads zero.
  EXPECT_EQ(tile.imposto.IPI.vIPI, Decimal());
  EXPECT_EQ(tile.imposto.PIS.CST, pis99);
  EXPECT_DOUBLE_EQ(tile.impostoDevol.pDevol, 100);
  EXPECT_EQ(tile.impostoDevol.vIPIDevol, D("1.86"));
  EXPECT_EQ(context.Sums.ReturnedIpiTotal, D("1.86"));
  // the totals carry what the items carry
  EXPECT_EQ(n.total.ICMSTot.vIPIDevol, D("1.86"));
  EXPECT_EQ(n.total.ICMSTot.vIPI, Decimal());
  EXPECT_EQ(n.total.ICMSTot.vBC, Decimal()); // the CSOSN groups carry no ICMS base
  // 7,74 is 20.50% of the tile's 37.75 (7.73875, rounded); the returned-IPI line comes last.
  EXPECT_EQ(n.infAdic.infCpl,
            "Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a crédito fiscal de ICMS "
            "de ISS e de IPI. Permite o aproveitamento do credito de ICMS no valor de R$ 7,74. Correspondente à "
            "alíquota de 20,50%, nos termos do art. 23 da LC 123/2006.\rDEVOLUCAO REF. PEDIDO 001001\r"
            "Valor do IPI devolvido: 1,86");
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

TEST_F(ReturnComposition, SimplesNacionalTotalsAreTheIcmsItsItemsCarry) {
  Exec("UPDATE ENT_DOC SET ENTDJ_CRT = '1' WHERE ENTD_FKENT_ID = 1");
  // Own ICMS and ST on the tile (900), ST only on the water (201) and the chair (203).
  Exec("UPDATE EMP_ENTRADAI SET NFEI_PRD_CSOSN = '900', NFEI_ICMSSUBBASE = 45, NFEI_ICMSSUBALIQUOTA = 6, "
       "NFEI_ICMSSUBVALOR = 2.7 WHERE NFEI_ID = 1");
  Exec("UPDATE EMP_ENTRADAI SET NFEI_PRD_CSOSN = '201', NFEI_ICMSSUBBASE = 14, NFEI_ICMSSUBALIQUOTA = 6, "
       "NFEI_ICMSSUBVALOR = 0.84 WHERE NFEI_ID = 2");
  Exec("UPDATE EMP_ENTRADAI SET NFEI_PRD_CSOSN = '203', NFEI_ICMSSUBBASE = 180, NFEI_ICMSSUBALIQUOTA = 6, "
       "NFEI_ICMSSUBVALOR = 10.8 WHERE NFEI_ID = 3");
  // The returned ST is part of the note's value.
  Exec("UPDATE EMP_ENTRADA SET NFE_VLRNF = 211.53 + 14.34 WHERE NFE_ID = 123");
  const struct {
    const char* purpose;
    const char* contributor;
  } cases[] = {
      {"DEVOLUÇÃO DE CLIENTES", "S"},
      {"NF-E COMPLEMENTAR", "S"},
      {"DEVOLUÇÃO DE CLIENTES", "N"},
  };
  // The totals must not change with the purpose or with the recipient's contributor flag.
  for (const auto& c : cases) {
    const std::string name = std::string(c.purpose) + ", CONTRIBUINTE " + c.contributor;
    Exec("UPDATE EMP_ENTRADA SET NFE_TIPO_FINALIDADE = ? WHERE NFE_ID = 123", {std::string(c.purpose)});
    Exec("UPDATE ENT_DOC SET ENTDJ_CONICM = ? WHERE ENTD_FKENT_ID = 10", {std::string(c.contributor)});
    const NFe& n = ComposeReturn(kReturn);
    ASSERT_EQ(context.CompositionFailed, "") << name << ": " << LastMessage();
    const IcmsTot& t = n.total.ICMSTot;
    EXPECT_EQ(t.vBC, D("37")) << name; // only the 900 group carries the issuer's own ICMS
    EXPECT_EQ(t.vICMS, D("7.59")) << name;
    // 239 is the sum of the ST bases 45 + 14 + 180.
    EXPECT_EQ(t.vBCST, D("239")) << name;
    EXPECT_EQ(t.vST, D("14.34")) << name;
    ExpectSignedNoteValid();
    ExpectPassesTheRules();
  }
}

TEST_F(ReturnComposition, MeiIssuerKeepsTheNormalRegimeOnAReturn) {
  // Regime code 4 still composes as the normal regime, with a CST rather than a CSOSN.
  Exec("UPDATE ENT_DOC SET ENTDJ_CRT = '4' WHERE ENTD_FKENT_ID = 1");
  const NFe& n = ComposeReturn(kReturn);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.emit.CRT, crtRegimeNormal);
  EXPECT_EQ(Item(n, "PISO CERAMICO").imposto.ICMS.CST, cst00);
}

TEST_F(ReturnComposition, StopsWithTheirMessages) {
  const struct {
    const char* name;
    std::vector<std::string> change, undo;
    const char* message;
  } cases[] = {
      {"no counterpart",
       {"UPDATE EMP_ENTRADA SET NFE_FKEMITENTE_ID = 999 WHERE NFE_ID = 123"},
       {"UPDATE EMP_ENTRADA SET NFE_FKEMITENTE_ID = 10 WHERE NFE_ID = 123"},
       msg::kContribuinteFirst},
      {"value zero",
       {"UPDATE EMP_ENTRADA SET NFE_VLRNF = 0 WHERE NFE_ID = 123"},
       {"UPDATE EMP_ENTRADA SET NFE_VLRNF = 211.53 WHERE NFE_ID = 123"},
       msg::kOrderValueZero},
      {"no downloader",
       {"DELETE FROM EMP_AUTXML", "DELETE FROM ENT_CONTADOR"},
       {"INSERT INTO ENT_CONTADOR VALUES (1, '13937073000156')", "INSERT INTO EMP_AUTXML VALUES (1, '13937073000156')"},
       msg::kNoDownloader},
      {"empty CST",
       {"UPDATE EMP_ENTRADAI SET NFEI_CST_ICMS_SPED = '' WHERE NFEI_ID = 3"},
       {"UPDATE EMP_ENTRADAI SET NFEI_CST_ICMS_SPED = '00' WHERE NFEI_ID = 3"},
       msg::kCstMissing},
  };
  // Each case changes the data, stops, is undone and must then compose cleanly, so no case leaks
  // into the next; the undo rows must restore the demo values exactly.
  for (const auto& c : cases) {
    for (const std::string& sql : c.change) Exec(sql);
    ComposeReturn(kReturn);
    EXPECT_EQ(context.CompositionFailed, "Sim") << c.name;
    EXPECT_EQ(LastMessage(), c.message) << c.name;
    for (const std::string& sql : c.undo) Exec(sql);
    ComposeReturn(kReturn);
    EXPECT_EQ(context.CompositionFailed, "") << c.name << " undone: " << LastMessage();
  }
}

// The value-zero stop does not apply to a complementary note, which composes with vNF zero.
TEST_F(ReturnComposition, ComplementaryNoteOfValueZeroIsComposed) {
  Exec("UPDATE EMP_ENTRADA SET NFE_VLRNF = 0, NFE_TIPO_FINALIDADE = 'NF-E COMPLEMENTAR' WHERE NFE_ID = 123");
  const NFe& n = ComposeReturn(kReturn);
  EXPECT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.ide.finNFe, fnComplementar);
  EXPECT_EQ(n.total.ICMSTot.vNF, Decimal());
}

} // namespace
} // namespace pravex::composition::test
