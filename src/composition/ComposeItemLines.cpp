/*
 * Builds one det per ERP item row of a note and, when the variant asks, corrects the last item so
 * the items add up to the note's stored totals. ComposeItemLines runs an ItemComposer over the
 * rows in order, numbering items from 1. The composer reads datasets for ICMS, PIS, COFINS, their
 * ST forms and IBS/CBS, each keyed by the note's NUMERO, and takes for each item the first row of
 * its product and key. The ItemLineVariant switches choose which groups are filled, while the
 * issuer's CRT and DEST_IMP choose whether taxes are stated or zeroed. Approximate taxes, Simples
 * Nacional credit, destination-state ICMS and returned IPI are added into the context's
 * RunningSums.
 */
#include "composition/ComposeItemLines.h"

#include "composition/CompositionStop.h"
#include "composition/ItemDataset.h"
#include "composition/Messages.h"
#include "composition/PisCofinsCst.h"
#include "composition/TextConversions.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace pravex::composition {
namespace {

// CST numbers as the ERP text converts to them; a number not listed leaves the item's CST as it
// was, because setFromTable writes nothing when nothing matches.
constexpr std::pair<long long, CSTIcms> kCstByNumber[] = {
    {0, cst00},  {10, cst10}, {20, cst20}, {30, cst30}, {40, cst40}, {41, cst41}, {45, cst45},
    {50, cst50}, {51, cst51}, {60, cst60}, {70, cst70}, {80, cst80}, {81, cst81}, {90, cst90}};

// CSOSN numbers, looked up the same way after IcmsSimplesNacional has stopped on any text that is
// not three characters long.
constexpr std::pair<long long, CSOSNIcms> kCsosnByNumber[] = {
    {101, csosn101}, {102, csosn102}, {103, csosn103}, {201, csosn201}, {202, csosn202},
    {203, csosn203}, {300, csosn300}, {400, csosn400}, {500, csosn500}, {900, csosn900}};

// ORIGEM 0 to 7 in order; anything else is origin 8.
constexpr OrigemMercadoria kOrigins[] = {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar};

// Linear scan: the first pair with an equal number writes out and returns; no match leaves out
// untouched.
template <typename E, std::size_t N>
void setFromTable(const std::pair<long long, E> (&table)[N], long long number, E& out) {
  for (const auto& [n, member] : table)
    if (n == number) { out = member; return; }
}

// Compares the text with "0" to "7" exactly, so " 1", "01" or an empty ORIGEM all fall through to
// the last return.
OrigemMercadoria originOf(const std::string& origem) {
  for (std::size_t i = 0; i < std::size(kOrigins); ++i)
    if (origem == std::to_string(i)) return kOrigins[i];
  return oeNacionalConteudoImportacaoSuperior70;
}

// Only these two superscript spellings are rewritten; "m²" in lower case or any other unit passes
// unchanged.
std::string unitOf(const std::string& unit) {
  if (unit == "M²") return "M2";
  if (unit == "M³") return "M3";
  return unit;
}

// A unit price as the quotient of the gross amount by the quantity, to ten decimals.
double unitPriceOf(Decimal gross, Decimal quantity) {
  // A zero quantity gives a zero price instead of a division. Example: gross 10.00 over quantity 3
  // gives 3.3333333333 after rounding through doubles at ten decimals.
  if (quantity.isZero()) return 0;
  return std::round(gross.toDouble() / quantity.toDouble() * 1e10) / 1e10;
}

// An amount that must add up, across the items, to a total kept in cents.
Decimal cents(Decimal value) { return value.rounded(2); }

// The approximate-tax sentence a return item opens its information with: an entry keeps no
// approximate taxes, so every amount and rate is zero.
std::string approxTaxSentence() {
  // One formatted zero is reused for all six figures; the closing carriage return keeps the item's
  // own text on the next line.
  const std::string zero = FormatMoney(Decimal());
  return "Valor aproximado dos tributos: Federal R$ " + zero + " (" + zero + "%), " + "Estadual R$ " + zero + " (" +
         zero + "%), " + "Municipal R$ " + zero + " (" + zero + "%) - Fonte: IBPT" + "\r";
}

class ItemComposer {
public:
  // The CRT and the DEST_IMP switch are read once, and every dataset member is built here with the
  // note's NUMERO, so one composer serves the items of one note only.
  ItemComposer(const ItemLineSources& s, const ItemLineVariant& v)
      : s_(s), v_(v), sums_(s.Context.Sums), crt_(s.Issuer.Text("CRT")),
        statesTaxes_(s.Issuer.Text("DEST_IMP") == "1"),
        // The switch is read once: the composition reads one snapshot of the database.
        reformOn_(RowView::First(s.Dm.AtivaReforma()).Text("ATIVA_REFORMA") == "T"),
        icms_(Dataset(v.Icms)), pis_(Dataset(v.Pis)), pisSt_(Dataset(v.PisSt)), cofins_(Dataset(v.Cofins)),
        cofinsSt_(Dataset(v.CofinsSt)), ibsCbs_(Dataset(&erp::Dm_NFe::IbsCbs)) {}

  // The items' ICMS base and amount are copied from the ERP (not zeroed for the regime).
  bool StatesIcms() const {
    // Under CSOSN the variant decides from the note's FINALIDADE; otherwise DEST_IMP decides.
    // AdjustLastItem uses this to leave out the ICMS columns when the items' ICMS was zeroed.
    return v_.UsesCsosn(crt_) ? v_.CopiesStatedIcms(s_.Header.Text("FINALIDADE")) : statesTaxes_;
  }

  void Compose(const erp::Row& itemRow, int nItem, Det& det) {
    const RowView item(&itemRow);
    const long long product = item.Integer("CODIGO");
    const long long key = item.Integer(v_.ItemKey);
    // Product must run first: IcmsSimplesNacional reads the det.prod.vProd it writes to compute
    // the Simples Nacional credit.
    Product(item, nItem, det);
    Fuel(item, det.prod.comb);
    // The item's approximate-tax amount is written and summed only when both the variant and the
    // issuer's DEST_IMP allow it.
    if (v_.ApproxTaxes && statesTaxes_) {
      det.imposto.vTotTrib = item.Money("VL_APROX_TRIB");
      sums_.ApproxTaxTotal += det.imposto.vTotTrib;
    }

    // This one ICMS row serves the ICMS group, the destination-state group and IPI.
    const RowView icms = icms_.First(product, key);
    if (v_.UsesCsosn(crt_))
      IcmsSimplesNacional(item, icms, det);
    else
      IcmsNormalRegime(icms, det.imposto.ICMS);
    DestinationState(icms, det.imposto.ICMSUFDest);
    if (v_.Ipi) Ipi(icms, det);
    // When both switches are on, the amount-driven form wins and the plain form is skipped.
    if (v_.PisCofins && v_.PisCofinsByAmount) PisCofinsByAmount(product, key, det.imposto);
    else if (v_.PisCofins) PisCofins(product, key, det.imposto);
    if (v_.IbsCbs) IbsCbs(product, key, det.imposto.IBSCBS);
  }

private:
  ItemDataset Dataset(ItemDataset::Query query) const {
    return ItemDataset(s_.Dm, query, s_.Header.Integer("NUMERO"));
  }

  [[noreturn]] void ItemStop(const char* message, const RowView& item) {
    // The message names the item on a second line, e.g. the message, then a carriage return, then
    // "123 - PARAFUSO".
    SoftStop(s_.Op, std::string(message) + "\r" + item.Text("CODIGO") + " - " + item.Text("DESCRICAO"));
  }

  std::string Ean(const RowView& item, const char* column) const {
    // The variant can force "SEM GTIN"; under layout 4.00 an empty barcode becomes "SEM GTIN", and
    // under other versions it is kept empty.
    if (v_.Ean == EanRule::AlwaysSemGtin) return "SEM GTIN";
    const std::string barcode = item.Text(column);
    if (s_.Settings.Versao == ve400 && barcode.empty()) return "SEM GTIN";
    return barcode;
  }

  void Product(const RowView& item, int nItem, Det& det) {
    Prod& p = det.prod;
    det.nItem = nItem;
    p.cProd = std::to_string(item.Integer("CODIGO"));
    p.cEAN = Ean(item, "COD_BARRAS");
    p.xProd = item.Text("DESCRICAO");
    p.NCM = item.Text("NCM");
    if (!item.IsNull("CEST")) p.CEST = item.Text("CEST");
    if (v_.ChecksNcm) {
      // The empty check comes first, so a missing NCM gets its own message rather than the
      // wrong-length one.
      if (p.NCM.empty()) ItemStop(msg::kNcmMissing, item);
      if (CharCount(p.NCM) != 8) ItemStop(msg::kNcmWrong, item);
    }
    p.EXTIPI = v_.KeepsExtipi ? item.Text("EXTIPI") : std::string();
    // Only the first four characters are kept, e.g. "5102ABC" gives "5102".
    p.CFOP = LeftChars(item.Text("NATUREZA_OPERACAO"), 4);
    p.uCom = unitOf(item.Text("UNIDADE"));
    p.qCom = item.Money("QUANTIDADE");
    // The taxable EAN comes from its own barcode column under the same rules, while uTrib reuses
    // the UNIDADE that uCom reads.
    p.cEANTrib = Ean(item, "COD_BARRAS_TR");
    p.uTrib = unitOf(item.Text("UNIDADE"));
    p.qTrib = item.Money("QUANTIDADE_TR");
    // With a surcharge the total including it becomes vProd, and both unit prices are the
    // quotient: VL_TOTAL 110 over QUANTIDADE 4 gives 27.5.
    if (v_.SurchargeRaisesTotal && item.Money("VL_ACRESCIMO") > Decimal(0)) {
      p.vProd = item.Money("VL_TOTAL");
      p.vUnCom = item.Number("VL_TOTAL") / item.Number("QUANTIDADE");
      p.vUnTrib = p.vUnCom;
    } else if (v_.UnitPriceFromGross) {
      p.vProd = item.Money("VL_TOT_BRUTO");
      p.vUnCom = p.vUnTrib = unitPriceOf(p.vProd, item.Money("QUANTIDADE"));
    } else {
      p.vProd = item.Money("VL_TOT_BRUTO");
      p.vUnCom = item.Number("VL_UNITARIO");
      p.vUnTrib = item.Number("VL_UNITARIO_TR");
    }
    p.vDesc = item.Money("VL_DESCONTO");
    p.vOutro = item.Money("VL_OUTROS");
    p.vFrete = item.Money("VL_FRETE");
    p.vSeg = item.Money("VL_SEGURO");
    // These amounts are rounded to cents so the remainder AdjustLastItem puts on the last item is
    // in whole cents.
    if (v_.AdjustToTotals) {
      p.vDesc = cents(p.vDesc);
      p.vOutro = cents(p.vOutro);
      p.vFrete = cents(p.vFrete);
      p.vSeg = cents(p.vSeg);
    }
    if (v_.PurchaseOrder && !item.IsNull("NFS_NUM_PEDCOMPRA") && !item.IsNull("NFSI_ITEM_PEDCOMPRA")) {
      p.xPed = item.Text("NFS_NUM_PEDCOMPRA");
      char number[32];
      // The item number is zero-padded to six digits: "7" becomes "000007".
      std::snprintf(number, sizeof number, "%06lld", StrToInt(item.Text("NFSI_ITEM_PEDCOMPRA")));
      p.nItemPed = number;
    }
    det.infAdProd = item.Text("INFORMACOES_ADD");
    // The zero-tax sentence goes in front of the item's own text, and only for an item with a
    // positive gross amount.
    if (v_.ApproxTaxSentence && statesTaxes_ && item.Money("VL_TOT_BRUTO") > Decimal(0))
      det.infAdProd = approxTaxSentence() + det.infAdProd;
    if (v_.ApproxTaxes) {
      // Under ApproxTaxes these three sums grow for every item, whether or not the issuer states
      // taxes, unlike vTotTrib above.
      sums_.ApproxTaxFederal += item.Money("VL_TRIB_FED");
      sums_.ApproxTaxState += item.Money("VL_TRIB_EST");
      sums_.ApproxTaxMunicipal += item.Money("VL_TRIB_MUN");
    }
  }

  void Fuel(const RowView& item, Comb& comb) {
    // An item with no ANP code leaves the fuel group untouched.
    if (item.Text("PRD_COMB_ANP_COD").empty()) return;
    comb.cProdANP = static_cast<int>(StrToInt(item.Text("PRD_COMB_ANP_COD")));
    // The consumption state is the recipient's state, not a column of the item.
    comb.UFCons = s_.Recipient.Text("ESTADO");
    comb.descANP = item.Text("PRD_COMB_ANP_DES");
    comb.pGLP = item.Number("PRD_COMB_GLP_PER");
    comb.pGNn = item.Number("PRD_COMB_GAS_NAC");
    comb.pGNi = item.Number("PRD_COMB_GAS_IMP");
    comb.vPart = item.Money("PRD_COMB_VLR_PAR");
    comb.CODIF = item.Text("PRD_COMB_COD_AUT");
  }

  // The fields of a stated ICMS, copied from the item's ICMS row.
  void StatedIcms(const RowView& icms, Icms& t) const {
    // Only vBC and vICMS are rounded, because those two are among the amounts AdjustLastItem
    // reconciles; ST amounts stay as read.
    t.modBC = dbiValorOperacao;
    t.vBC = icms.Money("VLBC_ICMS");
    t.pICMS = icms.Number("ALIQ_ICMS");
    t.vICMS = icms.Money("VL_ICMS");
    if (v_.AdjustToTotals) {
      t.vBC = cents(t.vBC);
      t.vICMS = cents(t.vICMS);
    }
    t.modBCST = dbisMargemValorAgregado;
    t.pMVAST = icms.Number("PERC_MGVLADD");
    t.pRedBCST = icms.Number("RED_BCST");
    t.vBCST = icms.Money("VLBC_ICMSST");
    t.pICMSST = icms.Number("ALIQ_ICMSST");
    t.vICMSST = icms.Money("VL_ICMSST");
    t.pRedBC = icms.Number("RED_BC");
  }

  void IcmsNormalRegime(const RowView& icms, Icms& t) {
    const std::string cst = icms.Text("CST");
    // With EmptyCstStops off, an empty CST goes on to the table lookup, and a number not listed
    // leaves t.CST unchanged.
    if (cst.empty() && v_.EmptyCstStops) SoftStop(s_.Op, msg::kCstMissing);
    setFromTable(kCstByNumber, StrToInt(cst), t.CST);
    t.orig = originOf(icms.Text("ORIGEM"));
    if (statesTaxes_) {
      StatedIcms(icms, t);
    } else {
      // A note that does not state taxes keeps both modes but zeroes every base, rate and amount.
      t.modBC = dbiValorOperacao;
      t.vBC = t.vICMS = t.vBCST = t.vICMSST = Decimal();
      t.pICMS = t.pMVAST = t.pRedBCST = t.pICMSST = t.pRedBC = 0;
      t.modBCST = dbisMargemValorAgregado;
    }
    // Under this switch the ST relief amount and the deferred FCP figures are zeroed, and the
    // relief reason is set to mdiOutros.
    if (v_.IcmsStep45) {
      t.vICMSSTDeson = Decimal();
      t.motDesICMSST = mdiOutros;
      t.pFCPDif = 0;
      t.vFCPDif = t.vFCPEfet = Decimal();
    }
  }

  void IcmsSimplesNacional(const RowView& item, const RowView& icms, Det& det) {
    Icms& t = det.imposto.ICMS;
    const std::string csosn = icms.Text("CSOSN");
    // Three spaces, or any length other than three, stops the item: "10" or "1011" stops, while
    // "101" goes on.
    if (csosn == "   " || CharCount(csosn) != 3) ItemStop(msg::kCsosnInvalid, item);
    const long long number = StrToInt(csosn);
    setFromTable(kCsosnByNumber, number, t.CSOSN);
    const std::string contribuinte = s_.Recipient.Text("CONTRIBUINTE");
    // Only CSOSN 101 or 201 to a recipient marked "S" adds to the credit sums. For example, rate
    // 2.5 on vProd 200.00 adds 5.00 to the credit, computed in doubles, and 200.00 to the base.
    if (v_.SnCreditAndRecipient && (number == 101 || number == 201) && contribuinte == "S") {
      const Decimal vProd = det.prod.vProd;
      sums_.SnCreditTotal += Decimal::fromDouble(icms.Number("ALIQ_ICMS") / 100 * vProd.toDouble());
      sums_.SnCreditBase += vProd;
    }
    // The item's own credit fields stay zero; here the credit goes only into the running sums.
    t.pCredSN = 0;
    t.vCredICMSSN = Decimal();
    t.orig = originOf(icms.Text("ORIGEM"));
    // Without this switch, only CSOSN, origin and the zeroed credit are set.
    if (!v_.SnCreditAndRecipient) return;
    if (v_.CopiesStatedIcms(s_.Header.Text("FINALIDADE"))) {
      StatedIcms(icms, t);
    } else if (contribuinte == "N") {
      StatedIcms(icms, t);
      t.vBC = t.vICMS = Decimal();
      t.pICMS = t.pRedBC = 0;
    }
  }

  void DestinationState(const RowView& icms, IcmsUFDest& d) {
    // The group is filled only when every guard passes: the variant asks for it, CRT is not "1",
    // the states differ, the recipient's IE is blank after trimming, DEST_OPERACAO is "2" and the
    // final-consumer flag is "S".
    if (!v_.DestinationStateIcms || crt_ == "1") return;
    if (s_.Issuer.Text("ESTADO") == s_.Recipient.Text("ESTADO")) return;
    if (!Trim(s_.Recipient.Text("IE")).empty()) return;
    if (s_.Header.Text("DEST_OPERACAO") != "2" || s_.Context.FinalConsumerFlag != "S") return;
    d.vBCUFDest = icms.Money("BC_UF_DEST");
    d.vBCFCPUFDest = icms.Money("BC_FCP_UF_DEST");
    d.pFCPUFDest = icms.Number("PERC_FCP_UF_DEST");
    d.pICMSUFDest = icms.Number("PERC_ICMS_UF_DEST");
    d.pICMSInter = icms.Number("PERC_ICMS_INTER");
    // The share is fixed at 100 rather than read from the row.
    d.pICMSInterPart = 100;
    d.vFCPUFDest = icms.Money("VLR_FCP_UF_DEST");
    d.vICMSUFDest = icms.Money("VLR_ICMS_UF_DEST");
    d.vICMSUFRemet = icms.Money("VLR_ICM_UF_REMET");
    // The three destination amounts are also summed across items into the running sums.
    sums_.DifalFcpTotal += d.vFCPUFDest;
    sums_.DifalDestTotal += d.vICMSUFDest;
    sums_.DifalOriginTotal += d.vICMSUFRemet;
  }

  void Ipi(const RowView& icms, Det& det) {
    pravex::Ipi& ipi = det.imposto.IPI;
    // Every item gets CST 99 and class "999", with the producer, seal and cEnq fields cleared,
    // before either branch runs.
    ipi.CST = ipi99;
    ipi.clEnq = "999";
    ipi.CNPJProd.clear();
    ipi.cSelo.clear();
    ipi.cEnq.clear();
    ipi.qSelo = 0;
    // For a return under CSOSN, the item states no IPI. Its VL_IPI moves to impostoDevol at 100
    // percent and is added to the returned-IPI sum.
    if (v_.UsesCsosn(crt_) && s_.Header.Text("FINALIDADE") == v_.ReturnPurpose) {
      ipi.vBC = ipi.vIPI = Decimal();
      ipi.pIPI = 0;
      det.impostoDevol.pDevol = 100;
      det.impostoDevol.vIPIDevol = icms.Money("VL_IPI");
      sums_.ReturnedIpiTotal += icms.Money("VL_IPI");
    } else {
      ipi.vBC = icms.Money("VLBC_IPI");
      ipi.pIPI = icms.Number("PERC_IPI");
      ipi.vIPI = icms.Money("VL_IPI");
    }
  }

  // An issuer with CRT "1" never states PIS or COFINS, whatever DEST_IMP says.
  bool StatesPisCofins() const { return statesTaxes_ && crt_ != "1"; }

  // The item's row of a tax dataset when the note states PIS and COFINS and the row has an amount.
  struct AmountRow {
    RowView row;
    bool on = false;
  };
  // When taxes are not stated, the dataset is not read and on stays false. Otherwise on needs the
  // named amount above zero, so a zero or negative amount counts as absent.
  AmountRow RowWithAmount(ItemDataset& dataset, const char* amount, long long product, long long key) const {
    AmountRow r;
    if (!StatesPisCofins()) return r;
    r.row = dataset.First(product, key);
    r.on = r.row.Money(amount) > Decimal(0);
    return r;
  }

  void PisCofins(long long product, long long key, Imposto& im) {
    // When taxes are not stated, nothing is written to the PIS and COFINS groups.
    if (StatesPisCofins()) {
      const RowView pis = pis_.First(product, key);
      im.PIS.CST = PisCofinsCstFromText(pis.Text("CST"));
      im.PIS.vBC = pis.Money("VL_BC_PIS");
      im.PIS.pPIS = pis.Number("PERC_ALIQUOTA");
      im.PIS.vPIS = pis.Money("VL_PIS");
      im.PIS.vAliqProd = pis.Money("PERC_ALIQUOTA");
      const RowView cofins = cofins_.First(product, key);
      im.COFINS.CST = CofinsCst(PisCofinsCstFromText(cofins.Text("CST")));
      im.COFINS.vBC = cofins.Money("VL_BC_COFINS");
      im.COFINS.pCOFINS = cofins.Number("PERC_ALIQUOTA");
      im.COFINS.vCOFINS = cofins.Money("VL_COFINS");
      im.COFINS.vAliqProd = cofins.Money("PERC_ALIQUOTA");
    }

    // The ST groups are read only for a note that states its taxes; any other leaves them at zero.
    const AmountRow pisSt = RowWithAmount(pisSt_, "VL_PISST", product, key);
    im.PISST.vBC = pisSt.on ? pisSt.row.Money("VL_BC_PISST") : Decimal();
    im.PISST.pPIS = pisSt.on ? pisSt.row.Number("PERC_ALIQUOTA") : 0;
    im.PISST.vPIS = pisSt.on ? pisSt.row.Money("VL_PISST") : Decimal();

    const AmountRow cofinsSt = RowWithAmount(cofinsSt_, "VL_COFINSST", product, key);
    im.COFINSST.vBC = cofinsSt.on ? cofinsSt.row.Money("VL_BC_COFINSST") : Decimal();
    im.COFINSST.pCOFINS = cofinsSt.on ? cofinsSt.row.Number("PERC_ALIQUOTA") : 0;
    im.COFINSST.vCOFINS = cofinsSt.on ? cofinsSt.row.Money("VL_COFINSST") : Decimal();
  }

  // A return states PIS and COFINS only for an item with an amount; any other item has situation 99.
  void PisCofinsByAmount(long long product, long long key, Imposto& im) {
    // Each of the four groups is decided on its own row and amount, so PIS may be stated while
    // COFINS falls back to 99.
    const AmountRow pis = RowWithAmount(pis_, "VL_PIS", product, key);
    im.PIS.CST = pis.on ? PisCofinsCstFromText(pis.row.Text("CST")) : pis99;
    im.PIS.vBC = pis.on ? pis.row.Money("VL_BC_PIS") : Decimal();
    im.PIS.pPIS = pis.on ? pis.row.Number("PERC_ALIQUOTA") : 0;
    im.PIS.vPIS = pis.on ? pis.row.Money("VL_PIS") : Decimal();
    im.PIS.qBCProd = pis.on ? pis.row.Money("QTD_VENDIDA") : Decimal();
    im.PIS.vAliqProd = pis.on ? pis.row.Money("VL_ALIQUOTA") : Decimal();

    const AmountRow pisSt = RowWithAmount(pisSt_, "VL_PISST", product, key);
    im.PISST.vBC = pisSt.on ? pisSt.row.Money("VL_BC_PISST") : Decimal();
    im.PISST.pPIS = pisSt.on ? pisSt.row.Number("PERC_ALIQUOTA") : 0;
    im.PISST.qBCProd = pisSt.on ? pisSt.row.Money("QTD_VENDIDA") : Decimal();
    im.PISST.vAliqProd = pisSt.on ? pisSt.row.Money("VL_ALIQUOTA") : Decimal();
    im.PISST.vPIS = pisSt.on ? pisSt.row.Money("VL_PISST") : Decimal();

    const AmountRow cofins = RowWithAmount(cofins_, "VL_COFINS", product, key);
    im.COFINS.CST = cofins.on ? CofinsCst(PisCofinsCstFromText(cofins.row.Text("CST"))) : cof99;
    im.COFINS.vBC = cofins.on ? cofins.row.Money("VL_BC_COFINS") : Decimal();
    im.COFINS.pCOFINS = cofins.on ? cofins.row.Number("PERC_ALIQUOTA") : 0;
    im.COFINS.vCOFINS = cofins.on ? cofins.row.Money("VL_COFINS") : Decimal();
    im.COFINS.qBCProd = cofins.on ? cofins.row.Money("QTD_VENDIDA") : Decimal();
    im.COFINS.vAliqProd = cofins.on ? cofins.row.Money("VL_ALIQUOTA") : Decimal();

    const AmountRow cofinsSt = RowWithAmount(cofinsSt_, "VL_COFINSST", product, key);
    im.COFINSST.vBC = cofinsSt.on ? cofinsSt.row.Money("VL_BC_COFINSST") : Decimal();
    im.COFINSST.pCOFINS = cofinsSt.on ? cofinsSt.row.Number("PERC_ALIQUOTA") : 0;
    im.COFINSST.qBCProd = cofinsSt.on ? cofinsSt.row.Money("QTD_VENDIDA") : Decimal();
    im.COFINSST.vAliqProd = cofinsSt.on ? cofinsSt.row.Money("VL_ALIQUOTA") : Decimal();
    im.COFINSST.vCOFINS = cofinsSt.on ? cofinsSt.row.Money("VL_COFINSST") : Decimal();
  }

  void IbsCbs(long long product, long long key, pravex::IbsCbs& t) {
    // With the reform switch off, the IBS/CBS group is left untouched even when the variant asks
    // for it.
    if (!reformOn_) return;
    const RowView r = ibsCbs_.First(product, key);
    t.CST = StrToCSTIBSCBS(r.Text("CST_IBSCBS"));
    t.cClassTrib = r.Text("CLASS_TRIB_IBSCBS");
    GIBSCBS& g = t.gIBSCBS;
    g.vBC = r.Money("BASE_IBSCBS");
    g.gIBSUF.pIBSUF = r.Number("ALQ_IBS_UF");
    g.gIBSUF.vIBSUF = r.Money("VLR_IBS_UF");
    g.gIBSUF.gRed.pRedAliq = r.Number("PER_RED_IBS_UF");
    g.gIBSUF.gRed.pAliqEfet = r.Number("ALQ_EFET_IBS_UF");
    g.gIBSMun.pIBSMun = r.Number("ALQ_IBS_MUN");
    g.gIBSMun.vIBSMun = r.Money("VLR_IBS_MUN");
    g.gIBSMun.gRed.pRedAliq = r.Number("PER_RED_IBS_MUN");
    g.gIBSMun.gRed.pAliqEfet = r.Number("ALQ_EFET_IBS_MUN");
    g.vIBS = r.Money("TOTAL_IBS");
    g.gCBS.pCBS = r.Number("ALQ_CBS");
    g.gCBS.vCBS = r.Money("VLR_CBS");
    g.gCBS.gRed.pRedAliq = r.Number("PER_RED_CBS");
    g.gCBS.gRed.pAliqEfet = r.Number("ALQ_EFET_CBS");
    // The government-purchase group repeats the rates and amounts already read, and only for a
    // note whose VENDA_GOVERNAMENTAL is "1".
    if (v_.IbsCbsGovernmentPurchase && s_.Header.Text("VENDA_GOVERNAMENTAL") == "1") {
      GTribCompraGov& gov = g.gTribCompraGov;
      gov.pAliqIBSUF = r.Number("ALQ_IBS_UF");
      gov.vTribIBSUF = r.Money("VLR_IBS_UF");
      gov.pAliqIBSMun = r.Number("ALQ_IBS_MUN");
      gov.vTribIBSMun = r.Money("VLR_IBS_MUN");
      gov.pAliqCBS = r.Number("ALQ_CBS");
      gov.vTribCBS = r.Money("VLR_CBS");
    }
  }

  const ItemLineSources& s_;
  const ItemLineVariant& v_;
  RunningSums& sums_;
  const std::string crt_;
  const bool statesTaxes_;
  const bool reformOn_;
  ItemDataset icms_, pis_, pisSt_, cofins_, cofinsSt_, ibsCbs_;
};

// An amount of the items and the column of the note's totals it adds up to.
struct AddsUpTo {
  // The column of the note's totals row that the items' amounts must match once rounded to cents.
  const char* total;
  // Returns a reference into a det, so one table serves both to sum the items and to correct the
  // last one.
  Decimal& (*field)(Det&);
  bool icms; // only when the items state their ICMS
};
constexpr AddsUpTo kItemAmounts[] = {
    {"VL_PRODUTO", [](Det& d) -> Decimal& { return d.prod.vProd; }, false},
    {"VL_DESCONTO", [](Det& d) -> Decimal& { return d.prod.vDesc; }, false},
    {"VL_FRETE", [](Det& d) -> Decimal& { return d.prod.vFrete; }, false},
    {"VL_SEGURO", [](Det& d) -> Decimal& { return d.prod.vSeg; }, false},
    {"VL_OUTRAS", [](Det& d) -> Decimal& { return d.prod.vOutro; }, false},
    {"VLBC_ICMS", [](Det& d) -> Decimal& { return d.imposto.ICMS.vBC; }, true},
    {"VL_ICMS", [](Det& d) -> Decimal& { return d.imposto.ICMS.vICMS; }, true},
};

// The last item takes what the items' cents leave over, so the items add up to the note's totals.
void AdjustLastItem(const ItemLineSources& s, const ItemLineVariant& v, bool statesIcms, NFe& nfe) {
  // Nothing is done when the variant has no totals query or the note has no items; AdjustToTotals
  // is the dataset member called to fetch the totals row.
  if (!v.AdjustToTotals || nfe.det.empty()) return;
  const erp::Rows rows = (s.Dm.*v.AdjustToTotals)(s.Header.Integer("NUMERO"));
  const RowView totals = RowView::First(rows);
  Det& last = nfe.det.back();
  for (const AddsUpTo& amount : kItemAmounts) {
    // ICMS columns are skipped when the items' ICMS was zeroed, so zeroed items are not pushed
    // toward the stored totals.
    if (amount.icms && !statesIcms) continue;
    Decimal sum;
    for (Det& d : nfe.det) sum += amount.field(d);
    // The difference goes onto the last item. For example, three discounts of 0.33 against a total
    // of 1.00 sum to 0.99, so the last discount becomes 0.34.
    amount.field(last) += cents(totals.Money(amount.total)) - sum;
  }
  // The unit price follows the amount it was taken from.
  if (v.UnitPriceFromGross) last.prod.vUnCom = last.prod.vUnTrib = unitPriceOf(last.prod.vProd, last.prod.qCom);
}

} // namespace

// Runs the composer over the rows, then the last-item correction; a CompositionStop from either
// ends the run here.
bool ComposeItemLines(const ItemLineSources& sources, const ItemLineVariant& variant, NFe& nfe) {
  try {
    ItemComposer composer(sources, variant);
    const erp::Rows items = (sources.Dm.*variant.Items)(sources.Header.Integer("NUMERO"));
    int nItem = 0;
    for (const erp::Row& item : items) {
      // The det is added before composing, so nItem matches its position, and an item stopped
      // midway stays in the note as far as it was filled.
      nfe.det.emplace_back();
      composer.Compose(item, ++nItem, nfe.det.back());
    }
    // The correction runs only when every item was composed without a stop.
    AdjustLastItem(sources, variant, composer.StatesIcms(), nfe);
    return true;
  } catch (const CompositionStop&) {
    // The failure is recorded in the context as well as returned.
    sources.Context.CompositionFailed = "Sim";
    return false;
  }
}

} // namespace pravex::composition
