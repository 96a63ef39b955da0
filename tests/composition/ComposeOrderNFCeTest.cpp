// ComposeOrderNFCe against the demo ERP database: the consumer invoice's identification, recipient,
// items, totals, payments and texts; every completed note is also signed (QR code included) and
// schema-valid.
#include "CompositionFixture.h"

#include "engine/webservices/UFs.h"
#include "engine/xml/TextoXml.h"

namespace pravex::composition::test {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

class ConsumerInvoice : public CompositionTest {
protected:
  NFe& ComposeNFCe(long long order = 1003) { return Compose(order, "12345670", moNFCe); }
};

// The emission is the clock's instant on the clock the configuration writes the note with: by state,
// from a workstation set to UTC, it is the time of Bahia (the demo issuer's state) with -03:00, not
// UTC's wall clock.
TEST_F(ConsumerInvoice, EmissionIsTheClocksInstantOnTheConfiguredClock) {
  struct Case {
    const char* name;
    ModoDeteccaoTZ mode;
    const char* manual;
    const char* written;
  };
  const Case cases[] = {
      {"by state", tzPorUF, "", "2026-12-14T23:35:42-03:00"},
      {"manual", tzManual, "-04:00", "2026-12-14T22:35:42-04:00"},
  };
  orderClock = [] { return DateTime{2026, 12, 15, 2, 35, 42, 0, 0}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Configuracoes().WebServices().TimeZoneConf = {c.mode, c.manual};
    const NFe& n = ComposeNFCe();
    ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
    ASSERT_EQ(webservices::CUFtoUF(n.ide.cUF), "BA");
    EXPECT_EQ(TextoDoElemento(Note().GerarXML(), "dhEmi"), c.written);
    EXPECT_EQ(n.ide.dEmi.isoDateTime() + n.ide.dEmi.offsetText(), c.written);
  }
}

TEST_F(ConsumerInvoice, ConsumerTypedAtTheSaleGetsANoteOfModel65) {
  const NFe& n = ComposeNFCe();
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  EXPECT_EQ(n.ide.mod, 65);
  EXPECT_EQ(n.ide.tpImp, tiNFCe);
  EXPECT_EQ(n.ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(n.ide.tpNF, tnSaida);
  EXPECT_EQ(n.ide.dEmi, (DateTime{2026, 1, 20, 10, 30, 0})); // the moment of composing, not the order's date
  EXPECT_EQ(context.DirectionLabel, "SAÍDA");
  EXPECT_EQ(context.PurposeLabel, "NORMAL");
  EXPECT_TRUE(n.emit.IM.empty());
  EXPECT_TRUE(n.emit.CNAE.empty());
  // The consumer typed at the sale, a non-contributor with the registered address.
  EXPECT_EQ(n.dest.CNPJCPF, "52998224725");
  EXPECT_EQ(n.dest.xNome, "MARIA DA SILVA");
  EXPECT_EQ(n.dest.indIEDest, inNaoContribuinte);
  EXPECT_TRUE(n.dest.IE.empty());
  EXPECT_NE(n.dest.enderDest.cMun, 0);
  // Items: unit price from the gross total; no IPI, PIS or COFINS groups.
  ASSERT_EQ(n.det.size(), 2u);
  const Det& fuel = n.det[0].prod.cProd == "107" ? n.det[0] : n.det[1];
  EXPECT_DOUBLE_EQ(fuel.prod.vUnCom, 6.5);
  // Payments: PIX and cash, every title with its amount.
  ASSERT_EQ(n.pag.detPag.size(), 2u);
  EXPECT_EQ(n.pag.detPag[0].tPag, fpDinheiro);
  EXPECT_GT(n.pag.detPag[0].vPag, Decimal(0));
  EXPECT_EQ(n.pag.detPag[1].tPag, fpPagamentoInstantaneo);
  EXPECT_TRUE(n.infAdic.infAdFisco.empty());
  EXPECT_EQ(context.ComposedAdditionalInfo, n.infAdic.infCpl);

  ExpectSignedNoteValid();
  const std::string& xml = Note().XMLOriginal();
  for (const char* absent : {"<IPI>", "<PIS>", "<COFINS>", "<ICMSUFDest>", "<entrega>", "<dhSaiEnt>"})
    EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
  EXPECT_NE(xml.find("<qrCode>"), std::string::npos);
  EXPECT_FALSE(n.infNFeSupl.urlChave.empty());
}

TEST_F(ConsumerInvoice, ConsumerDocumentOfTheIssuerItselfMeansNoRecipient) {
  Exec("UPDATE EMP_NFS SET NFS_LKCLIENTE_CNPJ_CPF = '12345678000195' WHERE NFS_ID = 1003");
  const NFe& n = ComposeNFCe();
  EXPECT_TRUE(n.dest.CNPJCPF.empty());
  ExpectSignedNoteValid();
  EXPECT_EQ(Note().XMLOriginal().find("<dest>"), std::string::npos);
}

TEST_F(ConsumerInvoice, PresenceSetsTheIntermediaryOnlyForRemoteSales) {
  const struct {
    const char* presenca;
    PresencaComprador indPres;
    IndIntermed indIntermed;
  } cases[] = {{"1", pcPresencial, iiSemOperacao},
               {"2", pcInternet, iiOperacaoSemIntermediador},
               {"4", pcEntregaDomicilio, iiOperacaoSemIntermediador},
               {"5", pcPresencialForaEstabelecimento, iiSemOperacao},
               {"9", pcOutros, iiOperacaoSemIntermediador}};
  for (const auto& c : cases) {
    Exec("UPDATE EMP_NFS SET NFS_PRES_COMPRADOR = ? WHERE NFS_ID = 1003", {c.presenca});
    const NFe& n = ComposeNFCe();
    EXPECT_EQ(n.ide.indPres, c.indPres) << c.presenca;
    EXPECT_EQ(n.ide.indIntermed, c.indIntermed) << c.presenca;
  }
}

TEST_F(ConsumerInvoice, UnitPriceIsTheGrossTotalOverTheQuantityToTenDecimals) {
  Exec("UPDATE EMP_NFSI SET NFSI_PRD_QTD_MOV = 3, NFSI_TOTAL_BRUTO = 10 WHERE NFSI_ID = 9");
  const NFe& n = ComposeNFCe();
  ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
  const Det& water = n.det[0].prod.cProd == "108" ? n.det[0] : n.det[1];
  EXPECT_EQ(water.prod.vProd, D("10.00"));
  EXPECT_DOUBLE_EQ(water.prod.vUnCom, 3.3333333333);
  EXPECT_DOUBLE_EQ(water.prod.vUnTrib, 3.3333333333);
}

TEST_F(ConsumerInvoice, LastInstallmentTakesWhatTheInstallmentsLackOfTheLiquidValue) {
  Exec("UPDATE EMP_RECEBIMENTO SET EREC_VLR_TROCO = 0 WHERE EREC_ID = 3");
  Exec(
      "UPDATE FIN_TITAR SET TAR_FKDOC_ID = 3, TAR_TITVLRO = 33.33, TAR_TITVLR_RECEBIDO = 33.33 WHERE TAR_FKREC_ID = 3");
  Exec("INSERT INTO FIN_TITAR (TAR_ID, TAR_FKREC_ID, TAR_FKDOC_ID, TAR_FKPOR_ID, TAR_TITVLRO, TAR_TITVLR_RECEBIDO, "
       "TAR_TITDTVENCIMENTO) VALUES (22, 3, 3, 40, 33.33, 33.33, CURRENT_DATE + 60)");
  // Composed twice: the second note's sums start from zero.
  for (int pass = 0; pass < 2; ++pass) {
    const NFe& n = ComposeNFCe();
    ASSERT_EQ(context.CompositionFailed, "") << LastMessage();
    EXPECT_EQ(n.cobr.fat.vLiq, D("100.00"));
    ASSERT_EQ(n.cobr.dup.size(), 3u);
    EXPECT_EQ(n.cobr.dup[0].vDup, D("33.33"));
    EXPECT_EQ(n.cobr.dup[1].vDup, D("33.33"));
    EXPECT_EQ(n.cobr.dup[2].vDup, D("33.34"));
    ASSERT_EQ(n.pag.detPag.size(), 3u);
    for (const DetPag& p : n.pag.detPag) EXPECT_EQ(p.tPag, fpDuplicataMercantil);
  }
}

TEST_F(ConsumerInvoice, OrderWithoutValueStopsWithItsMessage) {
  Exec("UPDATE EMP_NFS SET NFS_VLR_TOTAL_NFARR = 0 WHERE NFS_ID = 1003");
  ComposeNFCe();
  EXPECT_EQ(context.CompositionFailed, "Sim");
  EXPECT_EQ(LastMessage(), "ATENÇÃO: Pedido com valor menor ou igual a R$ 0,00! Favor corrigir e tentar novamente.");
}

} // namespace
} // namespace pravex::composition::test
