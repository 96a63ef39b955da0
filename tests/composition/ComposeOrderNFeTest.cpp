// ComposeOrderNFe and ComposeItemLines against the demo ERP database: the fields, the running sums,
// the texts, the stops and the aborts; every completed note is also signed and schema-valid.
#include "CompositionFixture.h"

#include "composition/Messages.h"
#include "composition/TextConversions.h"

namespace pravex::composition::test {
namespace {

// Drives order-note composition end to end on the demo database. Each test edits rows with Exec,
// calls Compose on an order id, and then reads the returned NFe, the shared context
// (CompositionFailed, labels, Sums, composed text) and the last operator message. Two kinds of
// failure are told apart. A soft stop returns normally with CompositionFailed set to "Sim" and a
// message, while an abort throws SilentAbort, ConversionError or EDFeException. The fixture pins
// the composition clock to one instant so that issue, exit and contingency times compare exactly.
// The two constants are the fixed pieces that order 1001's expected additional information is
// built from.
const std::string kStandardAndOrder = "OBRIGADO PELA PREFERENCIA. ENTREGAR NO CANTEIRO DE OBRAS";
const std::string kNotes1001 = "IBS/CBS: TESTE DO KITIBS/CBS: COMPONENTE 1IBS/CBS: COMPONENTE 2IBS/CBS: ITEM 6";

// Parses a decimal literal so expected money values compare as Decimal rather than as binary
// floating point.
Decimal D(const char* text) { return Decimal::parse(text); }

// Adds a frozen clock, a Simples Nacional setup and a soft-stop check to the shared composition
// fixture.
class OrderComposition : public CompositionTest {
protected:
  // Composed now, on a clock held still: the authority's rules judge dhEmi against the receipt.
  OrderComposition() {
    // The lambda captures this and returns composedAt, which is initialised before the constructor
    // body runs, so every composition in one test sees the same instant.
    orderClock = [this] { return composedAt; };
  }
  const DateTime composedAt = DateTime::nowLocal();
  // Shifts through the day count since the epoch, so it yields the calendar day that lies the
  // given number of days from composedAt.
  DateTime DaysLater(int days) const { return DateTime::fromDaysFromEpoch(composedAt.daysFromEpoch() + days); }
  // Seconds since the epoch of an instant, whatever offset it is written with.
  static long long Instant(const DateTime& d) { return d.wallSeconds() - d.utcOffsetMinutes * 60LL; }

  // Puts the issuer (entity 1) on regime code 1 and gives every line of order 1001 the given
  // CSOSN; it must run before Compose.
  void SimplesNacional(const std::string& csosn) {
    Exec("UPDATE ENT_DOC SET ENTDJ_CRT = '1' WHERE ENTD_FKENT_ID = 1");
    Exec("UPDATE EMP_NFSI SET NFSI_PRD_CSOSN = ? WHERE NFSI_NFS_ID = 1001", {csosn});
  }
  // A soft stop does not throw: the flag reads "Sim" and the last message is compared in full.
  void ExpectSoftStop(const std::string& message) {
    EXPECT_EQ(context.CompositionFailed, "Sim");
    EXPECT_EQ(LastMessage(), message);
  }
};

// The goods leave when the note is issued, or on the order's delivery day when that is still to come;
// never at a midnight before the note existed.
TEST_F(OrderComposition, TheExitIsTheMomentOfIssueOrALaterDeliveryDay) {
  // A default-constructed dSaiEnt means the exit must equal the composing instant.
  struct Case {
    const char* name;
    DateTime delivery;
    DateTime dSaiEnt; // none: the moment of composing
  };
  const Case cases[] = {
      {"delivered the day before", DaysLater(-1), {}},
      {"delivered the same day", DaysLater(0), {}},
      {"to be delivered later", DaysLater(2), DaysLater(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored issue date is ten days back in every case, and the assertions show that it never
    // reaches dEmi.
    Exec("UPDATE EMP_NFS SET NFS_PED_DTENTREGA = ?, NFS_NF_DTEMISSAO = ? WHERE NFS_ID = 1001",
         {c.delivery, DaysLater(-10)});
    const NFe& n = Compose(1001);
    ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
    EXPECT_EQ(Instant(n.ide.dEmi), Instant(composedAt));
    if (c.dSaiEnt.isNull()) {
      EXPECT_EQ(Instant(n.ide.dSaiEnt), Instant(composedAt)); // leaving as the note is issued
    } else {
      // A future delivery day is compared as ISO text, date and time together.
      EXPECT_EQ(n.ide.dSaiEnt.isoDateTime(), c.dSaiEnt.isoDateTime());
    }
  }
}

TEST_F(OrderComposition, ContributorInTheSameStateNormalRegime) {
  const NFe& n = Compose(1001);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  // A clean composition raises no operator texts.
  EXPECT_TRUE(op.texts().isEmpty());
  // numbering and identification
  EXPECT_EQ(context.NoteNumberText, "120");  // the order has no number: the configured counter
  EXPECT_EQ(n.ide.nNF, 120);
  EXPECT_EQ(n.ide.cNF, 12345670);
  EXPECT_EQ(n.ide.mod, 55);
  EXPECT_EQ(n.ide.serie, 1);
  EXPECT_EQ(n.ide.natOp, "VENDA DE MERCADORIA ADQUIRIDA");
  EXPECT_EQ(n.ide.indPres, pcPresencial);
  EXPECT_EQ(n.ide.indIntermed, iiOperacaoSemIntermediador);
  EXPECT_EQ(n.ide.indFinal, cfNao);
  EXPECT_EQ(context.FinalConsumerFlag, "N");
  EXPECT_EQ(n.ide.idDest, doInterna);
  EXPECT_EQ(n.ide.finNFe, fnNormal);
  EXPECT_TRUE(n.ide.NFref.empty());
  EXPECT_EQ(n.ide.tpNF, tnSaida);
  EXPECT_EQ(context.DirectionLabel, "SAÍDA");
  EXPECT_EQ(context.PurposeLabel, "NORMAL");
  EXPECT_EQ(n.ide.tpAmb, taHomologacao);
  EXPECT_EQ(n.ide.verProc, "26.01.29");
  EXPECT_EQ(n.ide.cUF, 29);
  EXPECT_EQ(n.ide.cMunFG, 2927408);
  EXPECT_TRUE(n.ide.xJust.empty());
  EXPECT_EQ(Instant(n.ide.dEmi), Instant(composedAt)); // the moment of composing, not the order's date
  // parties
  EXPECT_EQ(n.emit.CNPJCPF, "12345678000195");
  EXPECT_EQ(n.emit.enderEmit.CEP, 40060001);
  EXPECT_EQ(n.emit.enderEmit.cPais, 1058);
  EXPECT_EQ(n.emit.enderEmit.fone, "7133221100");
  EXPECT_EQ(n.emit.CRT, crtRegimeNormal);
  EXPECT_EQ(n.dest.indIEDest, inContribuinte);
  EXPECT_EQ(n.dest.IE, "076543210");
  EXPECT_EQ(n.dest.enderDest.CEP, 41830000);
  EXPECT_EQ(n.dest.enderDest.xBairro, "PITUBA");
  EXPECT_TRUE(n.entrega.xLgr.empty());
  EXPECT_EQ(n.autXML.size(), 3u);

  // items in description order, without kit components and the item without description
  ASSERT_EQ(n.det.size(), 3u);
  const Det& clamp = n.det[0];
  // Item numbers start at 1 in the order the items are composed.
  EXPECT_EQ(clamp.nItem, 1);
  EXPECT_EQ(clamp.prod.xProd, "ABRAÇADEIRA");
  EXPECT_EQ(clamp.prod.cProd, "105");
  EXPECT_EQ(clamp.prod.EXTIPI, "01");
  EXPECT_EQ(clamp.prod.CFOP, "5102");
  EXPECT_EQ(clamp.prod.vProd, D("40"));
  // This 4 is the whole discount of the note: ICMSTot.vDesc below is also 4.
  EXPECT_EQ(clamp.prod.vDesc, D("4"));
  EXPECT_EQ(clamp.prod.xPed, "PC-778");
  EXPECT_EQ(clamp.prod.nItemPed, "000007");
  EXPECT_EQ(clamp.imposto.ICMS.CST, cst00);
  EXPECT_EQ(clamp.imposto.ICMS.vICMS, D("7.38"));
  EXPECT_EQ(clamp.imposto.ICMS.motDesICMSST, mdiOutros);
  const Det& kit = n.det[1];
  EXPECT_EQ(kit.prod.cEAN, "7891234567895");
  EXPECT_EQ(kit.prod.CEST, "0800300");
  EXPECT_EQ(kit.infAdProd, "PRODUTO COM GARANTIA DE 12 MESES");
  EXPECT_EQ(kit.prod.nItemPed, "");  // no item number of the purchase order
  EXPECT_EQ(kit.imposto.vTotTrib, D("47.25"));
  EXPECT_EQ(kit.imposto.IPI.CST, ipi99);
  EXPECT_EQ(kit.imposto.IPI.vIPI, D("7.5"));
  EXPECT_EQ(kit.imposto.PIS.CST, pis01);
  EXPECT_EQ(kit.imposto.PIS.vPIS, D("2.48"));
  EXPECT_EQ(kit.imposto.IBSCBS.CST, cst000);
  EXPECT_EQ(kit.imposto.IBSCBS.gIBSCBS.gCBS.vCBS, D("1.35"));
  const Det& tile = n.det[2];
  EXPECT_EQ(tile.prod.uCom, "M2");
  EXPECT_EQ(tile.prod.uTrib, "M2");
  EXPECT_EQ(tile.prod.cEAN, "SEM GTIN");
  EXPECT_EQ(tile.prod.vProd, D("130"));  // surcharge: the total with it
  // vUnCom is a double, so it is compared with EXPECT_DOUBLE_EQ rather than as a Decimal.
  EXPECT_DOUBLE_EQ(tile.prod.vUnCom, 13.0);
  EXPECT_EQ(tile.imposto.ICMS.CST, cst10);
  EXPECT_EQ(tile.imposto.ICMS.orig, oeEstrangeiraImportacaoDireta);
  EXPECT_EQ(tile.imposto.ICMS.vICMSST, D("4.1"));
  EXPECT_EQ(tile.imposto.IBSCBS.CST, cst000);
  EXPECT_EQ(tile.imposto.IBSCBS.cClassTrib, "000001");
  EXPECT_EQ(tile.imposto.IBSCBS.gIBSCBS.gCBS.vCBS, D("1.17"));

  // totals copied from the order, approximate taxes summed from the items
  const IcmsTot& t = n.total.ICMSTot;
  // The base 316 is the products 320 less the 4 discount; the IBS/CBS base below is the same 316.
  EXPECT_EQ(t.vProd, D("320"));
  EXPECT_EQ(t.vBC, D("316"));
  EXPECT_EQ(t.vDesc, D("4"));
  EXPECT_EQ(t.vNF, D("347.6"));
  // 88.2 is the federal 37,80 plus the state 50,40 that the additional-info sentence states.
  EXPECT_EQ(t.vTotTrib, D("88.2"));
  EXPECT_EQ(t.vFCPUFDest, Decimal());
  EXPECT_EQ(n.total.IBSCBSTot.vBCIBSCBS, D("316"));

  // transport: carrier, plate cleaned (same state), one volume
  EXPECT_EQ(n.transp.modFrete, mfContaEmitente);
  EXPECT_EQ(n.transp.transporta.CNPJCPF, "44555666000110");
  EXPECT_EQ(n.transp.transporta.IE, "065432109");
  EXPECT_EQ(n.transp.veicTransp.placa, "ABC1D23");
  EXPECT_EQ(n.transp.veicTransp.UF, "BA");
  ASSERT_EQ(n.transp.vol.size(), 1u);
  EXPECT_EQ(n.transp.vol[0].qVol, 15);
  EXPECT_EQ(n.transp.vol[0].nVol, "15");
  EXPECT_EQ(n.transp.vol[0].pesoB, D("45"));

  // three bill titles: three payments, one billing with three installments in due-date order
  ASSERT_EQ(n.pag.detPag.size(), 3u);
  for (const DetPag& p : n.pag.detPag) EXPECT_EQ(p.tPag, fpDuplicataMercantil);
  // 115.87 and 115.86 are the two roundings of 347.60 / 3 = 115.8666…; here the short cent falls
  // on the last title.
  EXPECT_EQ(n.pag.detPag[0].vPag, D("115.87"));
  EXPECT_EQ(n.pag.detPag[2].vPag, D("115.86"));
  EXPECT_EQ(n.cobr.fat.nFat, "120");
  // vOrig 351.6 less vDesc 4 gives vLiq 347.6, which is the note value and also the sum of the
  // installments.
  EXPECT_EQ(n.cobr.fat.vOrig, D("351.6"));
  EXPECT_EQ(n.cobr.fat.vDesc, D("4"));
  EXPECT_EQ(n.cobr.fat.vLiq, D("347.6"));
  ASSERT_EQ(n.cobr.dup.size(), 3u);
  EXPECT_EQ(n.cobr.dup[0].nDup, "001");
  EXPECT_EQ(n.cobr.dup[2].nDup, "003");
  EXPECT_LT(n.cobr.dup[0].dVenc, n.cobr.dup[1].dVenc);
  EXPECT_EQ(context.Sums.InstallmentCounter, 3);
  EXPECT_EQ(context.Sums.InstallmentSum, D("347.6"));

  // The standard and order texts come first, then the approximate-tax sentence with its amounts in
  // Brazilian format, a carriage return, and then the item notes.
  EXPECT_EQ(n.infAdic.infCpl, kStandardAndOrder +
                                  " Valor aproximado dos tributos: Federal R$ 37,80 Estadual R$ 50,40 "
                                  "Municipal R$ 0,00 Fonte: IBPT\r" + kNotes1001);
  EXPECT_EQ(context.ComposedAdditionalInfo, n.infAdic.infCpl);
  EXPECT_TRUE(n.infAdic.obsCont.empty());
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

TEST_F(OrderComposition, FinalConsumerInAnotherStateGetsDifalCardsAndDelivery) {
  const NFe& n = Compose(1002);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.ide.idDest, doInterestadual);
  EXPECT_EQ(n.ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(context.FinalConsumerFlag, "S");
  EXPECT_EQ(n.ide.indPres, pcInternet);
  EXPECT_EQ(n.dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(n.dest.enderDest.UF, "SP");
  EXPECT_EQ(n.entrega.xLgr, "RUA AUGUSTA");
  EXPECT_EQ(n.entrega.CEP, 1305000);

  ASSERT_EQ(n.det.size(), 1u);
  const IcmsUFDest& d = n.det[0].imposto.ICMSUFDest;
  // 16 is 2% of the 800 base and 48 is 6% of it; with the partition at 100 the destination takes
  // the whole 48, and the sender's share in the text reads R$ 0,00.
  EXPECT_EQ(d.vBCUFDest, D("800"));
  EXPECT_DOUBLE_EQ(d.pICMSUFDest, 18);
  EXPECT_DOUBLE_EQ(d.pICMSInterPart, 100);
  EXPECT_EQ(d.vFCPUFDest, D("16"));
  EXPECT_EQ(d.vICMSUFDest, D("48"));
  EXPECT_EQ(n.det[0].imposto.PIS.CST, pis51);
  EXPECT_EQ(n.det[0].imposto.COFINS.CST, cof51);
  // The note totals repeat the single item's values, and the running sum in the context matches
  // them.
  EXPECT_EQ(n.total.ICMSTot.vFCPUFDest, D("16"));
  EXPECT_EQ(n.total.ICMSTot.vICMSUFDest, D("48"));
  EXPECT_EQ(context.Sums.DifalDestTotal, D("48"));

  // no vehicle between states; the terminal's and the bank's titles are not payments of the note
  EXPECT_TRUE(n.transp.veicTransp.placa.empty());
  EXPECT_EQ(n.transp.modFrete, mfSemFrete);
  // Two card payments are left of the order's titles, and no duplicates are made.
  ASSERT_EQ(n.pag.detPag.size(), 2u);
  const DetPag& credit = n.pag.detPag[0];
  EXPECT_EQ(credit.tPag, fpCartaoCredito);
  EXPECT_EQ(credit.indPag, ipPrazo);
  EXPECT_EQ(credit.card.tBand, bcMasterCard);
  EXPECT_EQ(credit.card.cAut, "A1B2C3");
  EXPECT_EQ(credit.card.CNPJ, "01027058000191");
  EXPECT_EQ(credit.card.tpIntegra, tiPagNaoIntegrado);
  EXPECT_EQ(credit.vPag, D("500"));
  const DetPag& debit = n.pag.detPag[1];
  EXPECT_EQ(debit.tPag, fpCartaoDebito);
  EXPECT_EQ(debit.indPag, ipVista);
  EXPECT_EQ(debit.card.tBand, bcVisa);
  EXPECT_EQ(debit.card.cAut, "998877");  // authorization "X": the payment order number
  EXPECT_TRUE(n.cobr.dup.empty());

  // rfind at position 0 checks that infCpl begins with the DIFAL sentence; on failure the whole
  // text is printed.
  EXPECT_EQ(n.infAdic.infCpl.rfind(
                "Valor do ICMS relativo ao Fundo de Combate a Pobreza - FCP da UF de destino: R$ 16,00. "
                "Valor do ICMS Interestadual para a UF de destino: R$ 48,00. "
                "Valor do ICMS Interestadual para a UF do remetente: R$ 0,00.\r", 0),
            0u) << n.infAdic.infCpl;
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

// One row of the recipient table: the exempt flag, the contributor flag and the raw IE as stored,
// followed by the expected indicator and the IE that must be sent.
struct RecipientRegistration {
  const char* isento;
  const char* contribuinte;
  const char* ie;
  IndIEDest expected;
  const char* sentIE;
};

TEST_F(OrderComposition, RecipientRegistrationTable) {
  // Exempt wins over contributor. A contributor's IE is trimmed, and a blank IE turns the
  // recipient exempt. A non-contributor or unset flags never send the IE.
  const RecipientRegistration cases[] = {
      {"S", "S", "076543210", inIsento, ""},
      {"S", "N", "", inIsento, ""},
      {"N", "S", " 076543210 ", inContribuinte, "076543210"},
      {"N", "S", "  ", inIsento, ""},
      {"N", "N", "076543210", inNaoContribuinte, ""},
      {"", "", "076543210", inNaoContribuinte, ""}};
  for (const auto& c : cases) {
    Exec("UPDATE ENT_DOC SET ENTDJ_ISENTOICM = ?, ENTDJ_CONICM = ?, ENTDJ_INSCE = ? WHERE ENTD_FKENT_ID = 10",
         {std::string(c.isento), std::string(c.contribuinte), std::string(c.ie)});
    const NFe& n = Compose(1001);
    // The trace is set after Compose but still labels the expectations that follow it.
    SCOPED_TRACE(std::string(c.isento) + "/" + c.contribuinte + "/" + c.ie);
    EXPECT_EQ(n.dest.indIEDest, c.expected);
    EXPECT_EQ(n.dest.IE, c.sentIE);
  }
  ExpectSignedNoteValid();  // the last one: a non-contributor with an IE that is not sent
}

TEST_F(OrderComposition, MissingAddressPartsAbortWithTheirLabels) {
  // Street and district are both blank, one NULL and one empty, and the abort message names both
  // labels.
  Exec("UPDATE ENT_END SET ENTE_END = NULL, ENTE_BAI = '' WHERE ENTE_ID = 10");
  EXPECT_THROW(Compose(1001), SilentAbort);
  // The padding spaces inside the message are part of the expected text and must match exactly.
  EXPECT_EQ(LastMessage(), "Os campos \" endereço \"  \" bairro \"     não estão preenchidos, por favor verificar "
                           "no cadastro do cliente antes de realizar a emissão.");

  // With the street filled only the district is left, and the message switches to the singular
  // form.
  Exec("UPDATE ENT_END SET ENTE_END = 'RUA DAS OBRAS' WHERE ENTE_ID = 10");
  EXPECT_THROW(Compose(1001), SilentAbort);
  EXPECT_EQ(LastMessage(), "O campo   \" bairro \"     não está preenchido, por favor verificar no cadastro do "
                           "cliente antes de realizar a emissão.");

  // A NULL CEP is caught as a missing field and aborts, unlike the short CEPs below, which only
  // stop softly.
  Exec("UPDATE ENT_END SET ENTE_BAI = 'PITUBA', ENTE_CEP = NULL WHERE ENTE_ID = 10");
  EXPECT_THROW(Compose(1001), SilentAbort);
  EXPECT_EQ(LastMessage(), "O campo    \" CEP \"    não está preenchido, por favor verificar no cadastro do "
                           "cliente antes de realizar a emissão.");
}

TEST_F(OrderComposition, CepRules) {
  // An empty issuer CEP does not stop: the note carries 44100000 and composes cleanly.
  Exec("UPDATE ENT_END SET ENTE_CEP = '' WHERE ENTE_ID = 1");
  EXPECT_EQ(Compose(1001).emit.enderEmit.CEP, 44100000);
  EXPECT_EQ(context.CompositionFailed, "");

  // Seven digits give a soft stop with the issuer CEP message.
  Exec("UPDATE ENT_END SET ENTE_CEP = '4006000' WHERE ENTE_ID = 1");
  Compose(1001);
  ExpectSoftStop(msg::kIssuerCep);

  // The hyphen makes the text non-numeric, and the conversion throws instead of stopping.
  Exec("UPDATE ENT_END SET ENTE_CEP = '4006-000' WHERE ENTE_ID = 1");
  EXPECT_THROW(Compose(1001), ConversionError);

  Exec("UPDATE ENT_END SET ENTE_CEP = '40060001' WHERE ENTE_ID = 1");
  // The issuer CEP goes back to eight digits, so only the recipient's seven-digit CEP triggers its
  // own stop.
  Exec("UPDATE ENT_END SET ENTE_CEP = '4183000' WHERE ENTE_ID = 10");
  Compose(1001);
  ExpectSoftStop(msg::kRecipientCep);
}

TEST_F(OrderComposition, ReceiptShortOfTheNoteValue) {
  // Title 3 is lowered until the receipt is 0.10 short; at 115.75 it is 0.11 short, which crosses
  // the limit.
  Exec("UPDATE FIN_TITAR SET TAR_TITVLRO = 115.76 WHERE TAR_ID = 3");
  Compose(1001);
  EXPECT_EQ(context.CompositionFailed, "") << "0.10 short passes";
  Exec("UPDATE FIN_TITAR SET TAR_TITVLRO = 115.75 WHERE TAR_ID = 3");
  Compose(1001);
  ExpectSoftStop(msg::kReceiptShort);
}

TEST_F(OrderComposition, WithoutTitlesThePaymentFormOfTheOrderPaysTheNote) {
  // Every title of receivable 1 is removed, so no payment can come from titles.
  Exec("DELETE FROM FIN_TITAR WHERE TAR_FKREC_ID = 1");
  const NFe& n = Compose(1001);
  ASSERT_EQ(n.pag.detPag.size(), 1u);
  EXPECT_EQ(n.pag.detPag[0].tPag, fpOutro);  // payment form 3 of an order without titles
  EXPECT_EQ(n.pag.detPag[0].vPag, D("347.6"));
  EXPECT_TRUE(n.cobr.dup.empty());
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

TEST_F(OrderComposition, StaticPixTitlesAddObservationFields) {
  // Document type 25 on all titles of receivable 1 turns them into static instant payments.
  Exec("UPDATE FIN_TITAR SET TAR_FKDOC_ID = 25 WHERE TAR_FKREC_ID = 1");
  const NFe& n = Compose(1001);
  ASSERT_EQ(n.infAdic.obsCont.size(), 2u);
  EXPECT_EQ(n.infAdic.obsCont[0].xCampo, "PagInst(PIX)Estático");
  // The amount is written with a decimal comma: 347,60 for the note value 347.6.
  EXPECT_EQ(n.infAdic.obsCont[0].xTexto, "347,60");
  EXPECT_EQ(n.infAdic.obsCont[1].xCampo, "TOTAL R$");
  EXPECT_EQ(n.pag.detPag[0].tPag, fpPagamentoInstantaneo);
  EXPECT_TRUE(n.cobr.dup.empty());
}

TEST_F(OrderComposition, SimplesNacionalCreditSentence) {
  SimplesNacional("101");
  const NFe& n = Compose(1001);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.emit.CRT, crtSimplesNacional);
  EXPECT_EQ(n.det[0].imposto.ICMS.CSOSN, csosn101);
  // 65.6 is 20.5% of the 320 base, written in the sentence as 20,50% and 65,60.
  EXPECT_EQ(context.Sums.SnCreditTotal, D("65.6"));
  EXPECT_EQ(context.Sums.SnCreditBase, D("320"));
  // Under Simples Nacional the ICMS base and IPI totals come out zero.
  EXPECT_EQ(n.total.ICMSTot.vBC, Decimal());
  EXPECT_EQ(n.total.ICMSTot.vIPI, Decimal());
  // The credit sentence leads here, and the standard texts follow it with no separator before the
  // notes.
  EXPECT_EQ(n.infAdic.infCpl, "Permite o aproveitamento do credito de ICMS no valor de R$ 65,60. Correspondente à "
                              "alíquota de 20,50%, nos termos do art. 23 da LC 123/2006.\r" +
                                  kStandardAndOrder + kNotes1001);
  ExpectSignedNoteValid();
}

TEST_F(OrderComposition, SimplesNacionalWithoutCreditGetsTheNotice) {
  SimplesNacional("101");
  Exec("UPDATE ENT_DOC SET ENTDJ_CONICM = 'N' WHERE ENTD_FKENT_ID = 10");  // no credit to a non-contributor
  const NFe& n = Compose(1001);
  EXPECT_EQ(context.Sums.SnCreditTotal, Decimal());
  EXPECT_EQ(n.infAdic.infCpl, "Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a "
                              "crédito fiscal de ICMS de ISS e de IPI. \r" + kStandardAndOrder + kNotes1001);
  EXPECT_EQ(n.total.ICMSTot.vST, D("4.1"));  // the non-contributor's ST is stated
  ExpectSignedNoteValid();
}

TEST_F(OrderComposition, SimplesNacionalReturnStatesTheReturnedIpi) {
  SimplesNacional("102");
  // Purpose 4 with a key makes a return that references exactly one earlier note.
  Exec("UPDATE EMP_NFS SET NFS_TIPO_FINALIDADE = 'DEVOLUÇÃO', NFS_NF_FINALIDADE = '4', NFS_VINCULO_NFE_CHAVE = ? "
       "WHERE NFS_ID = 1001", {std::string("29260112345678000195550010000000991234567891")});
  // Every item returns some IPI: the writer leaves out a returned-IPI group of zero, which the schema requires.
  Exec("UPDATE EMP_NFSI SET NFSI_IPI_VLR_ALQ = 1 WHERE NFSI_ID IN (4, 6)");
  const NFe& n = Compose(1001);
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.ide.finNFe, fnDevolucao);
  ASSERT_EQ(n.ide.NFref.size(), 1u);
  EXPECT_EQ(context.PurposeLabel, "DEVOLUÇÃO");
  EXPECT_EQ(n.det[1].impostoDevol.vIPIDevol, D("7.5"));
  EXPECT_DOUBLE_EQ(n.det[1].impostoDevol.pDevol, 100);
  // On a return the item's IPI moves into impostoDevol at 100%, so the IPI group itself reads
  // zero.
  EXPECT_EQ(n.det[1].imposto.IPI.vIPI, Decimal());
  // 9.5 is the 7.5 of det[1] plus 2.0 from the other items.
  EXPECT_EQ(context.Sums.ReturnedIpiTotal, D("9.5"));
  EXPECT_EQ(n.total.ICMSTot.vIPIDevol, D("9.5"));
  // A return carries no payment.
  for (const DetPag& p : n.pag.detPag) EXPECT_EQ(p.tPag, fpSemPagamento);
  const std::string tail = "\rValor do IPI devolvido: 9,50";
  // The returned-IPI sentence is the last line of infCpl, after a carriage return.
  EXPECT_EQ(n.infAdic.infCpl.substr(n.infAdic.infCpl.size() - tail.size()), tail);
  ExpectSignedNoteValid();
}

TEST_F(OrderComposition, AdjustmentNeverReferencesAndIssuerWithoutStatedTaxesGetsTheExemptionText) {
  // Purpose 3 comes with a key, yet the composed note references none.
  Exec("UPDATE EMP_NFS SET NFS_NF_FINALIDADE = '3', NFS_VINCULO_NFE_CHAVE = ? WHERE NFS_ID = 1001",
       {std::string("29260112345678000195550010000000991234567891")});
  // Issuer entity 1 is set not to state taxes.
  Exec("UPDATE ENT_DOC SET ENTDJ_DESTACA_IMPOSTO = '0' WHERE ENTD_FKENT_ID = 1");
  const NFe& n = Compose(1001);
  EXPECT_EQ(n.ide.finNFe, fnAjuste);
  EXPECT_TRUE(n.ide.NFref.empty());
  EXPECT_EQ(n.det[0].imposto.ICMS.vICMS, Decimal());  // not stated: zero ICMS
  EXPECT_EQ(n.det[1].imposto.IPI.vIPI, D("7.5"));      // but the IPI is copied
  EXPECT_EQ(n.total.ICMSTot.vTotTrib, Decimal());
  // The exemption text and a zero approximate-tax line take the place of the usual tax sentence,
  // ahead of the standard texts and notes.
  EXPECT_EQ(n.infAdic.infCpl,
            "Inf. Fisco: Conf. Art. 265 \u2013 RICMS/BA \u2013 Decreto 13.780/12 \u2013 XI: as saídas de mercadorias "
            "de produção própria, efetuadas por instituições de\rassistência social ou de educação, sem finalidade "
            "lucrativa, cujas vendas líquidas sejam integralmente aplicadas na manutenção de suas finalidades\r"
            "assistenciais ou educacionais, no país, sem distribuição de qualquer parcela a título de lucro ou "
            "participação (Conv. ICM 38/82).\rValor Aproximação dos Tributos: R$ 0,00\r" +
                kStandardAndOrder + kNotes1001);
}

TEST_F(OrderComposition, TaxReformSwitch) {
  // With the reform switched off, no item gets an IBS/CBS CST and the IBS/CBS base total is zero,
  // yet the note stays valid.
  Exec("UPDATE PARAM_EMP_TRIBUTOS_ENCARGOS SET PTBE_ATIVAR_REFORMA = 'F'");
  const NFe& off = Compose(1001);
  for (const Det& det : off.det) EXPECT_EQ(det.imposto.IBSCBS.CST, cstIBSCBSVazio);
  EXPECT_EQ(off.total.IBSCBSTot.vBCIBSCBS, Decimal());
  ExpectSignedNoteValid();
  ExpectPassesTheRules();

  Exec("UPDATE PARAM_EMP_TRIBUTOS_ENCARGOS SET PTBE_ATIVAR_REFORMA = 'T'");
  // With the reform on and item 6 lacking its IBS/CBS CST, the engine throws rather than stopping
  // softly.
  Exec("UPDATE EMP_NFSI SET NFSI_LKCOD_CST_IBSCBS = NULL WHERE NFSI_ID = 6");
  EXPECT_THROW(Compose(1001), EDFeException);
}

TEST_F(OrderComposition, AdditionalInformationIsCutAt5000Characters) {
  // Each message text holds 4990 characters and the order adds 100 more, so the composed text
  // would pass 5000 and is cut to exactly 5000.
  Exec("UPDATE EMP_NOTA_MENSAGEM SET MSGNF_TEXTO = ?", {std::string(4990, 'A')});
  Exec("UPDATE EMP_NFS SET NFS_MSG_NF01 = ? WHERE NFS_ID = 1001", {std::string(100, 'B')});
  const NFe& n = Compose(1001);
  EXPECT_EQ(CharCount(n.infAdic.infCpl), 5000u);
  EXPECT_EQ(context.ComposedAdditionalInfo, n.infAdic.infCpl);
  ExpectSignedNoteValid();
  ExpectPassesTheRules();
}

TEST_F(OrderComposition, ItemStopsNameTheProduct) {
  // Item 6 is product 105, so each of these stop messages ends with a carriage return and "105 -
  // ABRAÇADEIRA".
  Exec("UPDATE EMP_NFSI SET NFSI_PRD_NCM = NULL WHERE NFSI_ID = 6");
  const NFe& n = Compose(1001);
  ExpectSoftStop(std::string(msg::kNcmMissing) + "\r105 - ABRAÇADEIRA");
  // The stop leaves one item and skips everything composed after the items, such as volumes.
  EXPECT_EQ(n.det.size(), 1u);
  EXPECT_TRUE(n.transp.vol.empty());  // nothing after the items

  // Seven digits: the NCM is present but wrong.
  Exec("UPDATE EMP_NFSI SET NFSI_PRD_NCM = '7326909' WHERE NFSI_ID = 6");
  Compose(1001);
  ExpectSoftStop(std::string(msg::kNcmWrong) + "\r105 - ABRAÇADEIRA");

  // A missing CST stops with the bare message and no product line.
  Exec("UPDATE EMP_NFSI SET NFSI_PRD_NCM = '73269090', NFSI_CST_ICMS_SPED = NULL WHERE NFSI_ID = 6");
  Compose(1001);
  ExpectSoftStop(msg::kCstMissing);

  // A blank CSOSN under Simples Nacional is invalid and names the product.
  SimplesNacional("   ");
  Compose(1001);
  ExpectSoftStop(std::string(msg::kCsosnInvalid) + "\r105 - ABRAÇADEIRA");
}

TEST_F(OrderComposition, HeaderStopsAndAborts) {
  // The wait overlay is opened first so the test can check that the abort closes it.
  op.MyFormAguarde();
  // Order 1004 has value zero, which aborts by throwing and still leaves its message.
  EXPECT_THROW(Compose(1004), SilentAbort);  // value zero
  EXPECT_EQ(LastMessage(), msg::kOrderValueZero);
  EXPECT_FALSE(op.waitOverlayOpen());

  // A blank freight code stops softly.
  Exec("UPDATE EMP_NFS SET NFS_LKTRS_FRETE = ' ' WHERE NFS_ID = 1001");
  Compose(1001);
  ExpectSoftStop(msg::kFreightUnspecified);

  // With no accountant and no authorized downloaders in any table, composition stops.
  Exec("DELETE FROM ENT_CONTADOR");
  Exec("DELETE FROM EMP_AUTXML");
  Exec("DELETE FROM EMP_NFS_AUTORIZADOSXML");
  Compose(1001);
  ExpectSoftStop(msg::kNoDownloader);
}

TEST_F(OrderComposition, PresenceOutsideTheTableAndContingency) {
  // Presence code 6 is not in the table, so indPres falls to pcNao and the intermediary indicator
  // falls to iiSemOperacao.
  Exec("UPDATE EMP_NFS SET NFS_PRES_COMPRADOR = '6' WHERE NFS_ID = 1001");
  // Contingency emission copies the reason into xJust and stamps dhCont with the composing
  // instant.
  settings.FormaEmissao = teContingencia;
  settings.ContingencyReason = "SEFAZ FORA DO AR HA MAIS DE UMA HORA";
  const NFe& n = Compose(1001);
  EXPECT_EQ(n.ide.indPres, pcNao);
  EXPECT_EQ(n.ide.indIntermed, iiSemOperacao);
  EXPECT_EQ(n.ide.xJust, "SEFAZ FORA DO AR HA MAIS DE UMA HORA");
  EXPECT_EQ(Instant(n.ide.dhCont), Instant(composedAt));

  // A non-numeric series makes the conversion throw.
  Exec("UPDATE EMP_NFS SET NFS_NF_SERIE = 'A' WHERE NFS_ID = 1001");
  EXPECT_THROW(Compose(1001), ConversionError);
  EXPECT_THROW(Compose(1002, ""), ConversionError);
}

} // namespace
} // namespace pravex::composition::test
