// Totals (ICMSTot copied from the ERP's order totals, IBSCBSTot, ISSQNtot) and transport.
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/OrderComposition.h"
#include "composition/TextConversions.h"

#include <algorithm>
#include <utility>

namespace pravex::composition {
namespace {

// Maps the ERP's TIPO_TRANS code to modFrete. Codes not listed (5 to 8, for example) leave
// modFrete as it was.
constexpr std::pair<long long, ModFrete> kFreight[] = {
    {0, mfContaEmitente}, {1, mfContaDestinatario}, {2, mfContaTerceiros},
    {3, mfProprioRemetente}, {4, mfProprioDestinatario}, {9, mfSemFrete}};

} // namespace

// Requires different issuer and recipient states, a blank trimmed recipient IE and a
// final-consumer flag of "S". It reads recipient_, so Recipient or RecipientNFCe must run first.
bool OrderComposition::OtherStateWithoutIE() const {
  return s_.Issuer.Text("ESTADO") != recipient_.Text("ESTADO") && Trim(recipient_.Text("IE")).empty() &&
         ctx_.FinalConsumerFlag == "S";
}

void OrderComposition::Totals() {
  // Kept in a member because totals_ views the first row; PaymentsAndBilling reads VL_NF from
  // totals_ later.
  totalsRows_ = s_.Dm.ICMSTot(s_.Header.Integer("NUMERO"));
  totals_ = RowView::First(totalsRows_);
  const RowView& t = totals_;
  IcmsTot& tot = nfe_.total.ICMSTot;
  // A zero or negative value aborts, except on a complementary note. The wait overlay is closed
  // before the abort.
  if (t.Money("VL_NF") <= Decimal(0) && nfe_.ide.finNFe != fnComplementar) {
    s_.Op.CloseWaitOverlay();
    Abort(s_.Op, msg::kOrderValueZero);
  }
  const RunningSums& sums = ctx_.Sums;
  // Any value other than "N", an empty one included, counts as a contributor.
  const bool contributor = recipient_.Text("CONTRIBUINTE") != "N";
  // Under the Simples, only the ST totals are set here, and only a non-contributor gets them;
  // ICMS, IPI, PIS and COFINS are left untouched.
  if (SimplesNacional()) {
    tot.vBCST = contributor ? Decimal() : t.Money("VLBC_ICMSST");
    tot.vST = contributor ? Decimal() : t.Money("VL_ICMSST");
  } else if (!StatesTaxes()) {
    // When taxes are not stated, only the DIFAL parts are filled, and they come from the running
    // sums gathered over the items.
    if (OtherStateWithoutIE()) {
      tot.vFCPUFDest = sums.DifalFcpTotal;
      tot.vICMSUFDest = sums.DifalDestTotal;
      tot.vICMSUFRemet = sums.DifalOriginTotal;
    }
  } else {
    tot.vBC = t.Money("VLBC_ICMS");
    tot.vICMS = t.Money("VL_ICMS");
    // When taxes are stated, the FCP and destination DIFAL come from the ERP totals, but the
    // origin share still comes from the running sums. This also requires DEST_OPERACAO "2".
    if (OtherStateWithoutIE() && s_.Header.Text("DEST_OPERACAO") == "2") {
      tot.vFCPUFDest = t.Money("VL_FCP_UF_DEST");
      tot.vICMSUFDest = t.Money("VL_ICMS_UF_DEST");
      tot.vICMSUFRemet = sums.DifalOriginTotal;
    }
    tot.vBCST = t.Money("VLBC_ICMSST");
    tot.vST = t.Money("VL_ICMSST");
    tot.vIPI = t.Money("VL_IPI");
    tot.vPIS = t.Money("VL_PIS");
    tot.vCOFINS = t.Money("VL_COFINS");
  }
  // These values are copied whatever the regime.
  tot.vProd = t.Money("VL_PRODUTO");
  tot.vFrete = t.Money("VL_FRETE");
  tot.vSeg = t.Money("VL_SEGURO");
  tot.vDesc = t.Money("VL_DESCONTO");
  tot.vII = Decimal();
  tot.vOutro = t.Money("VL_OUTRAS");
  tot.vNF = t.Money("VL_NF");

  const std::string purpose = s_.Header.Text("FINALIDADE");
  // For these purposes, a Simples issuer gets the full ICMS, ST, IPI, PIS and COFINS totals. This
  // overwrites the zero ST set above for a contributor.
  if (SimplesNacional() && (purpose == "DEVOLUÇÃO" || purpose == "OUTRAS" || purpose == "COMPLEMENTAR")) {
    tot.vBC = t.Money("VLBC_ICMS");
    tot.vICMS = t.Money("VL_ICMS");
    tot.vBCST = t.Money("VLBC_ICMSST");
    tot.vST = t.Money("VL_ICMSST");
    (purpose == "DEVOLUÇÃO" ? tot.vIPIDevol : tot.vIPI) = t.Money("VL_IPI");
    tot.vPIS = t.Money("VL_PIS");
    tot.vCOFINS = t.Money("VL_COFINS");
  }
  // The approximate tax total is reported only when taxes are stated.
  tot.vTotTrib = StatesTaxes() ? sums.ApproxTaxTotal : Decimal();
  IbsCbsTotals();

  IssqnTot& iss = nfe_.total.ISSQNtot;
  // Every ISSQN total is written as zero.
  iss.vServ = iss.vBC = iss.vISS = iss.vPIS = iss.vCOFINS = Decimal();
}

void OrderComposition::TotalsNFCe() {
  totalsRows_ = s_.Dm.ICMSTot(s_.Header.Integer("NUMERO"));
  totals_ = RowView::First(totalsRows_);
  const RowView& t = totals_;
  IcmsTot& tot = nfe_.total.ICMSTot;
  // Unlike Totals, a zero value here goes to SoftStop rather than Abort.
  if (t.Money("VL_NF") <= Decimal(0) && nfe_.ide.finNFe != fnComplementar) SoftStop(s_.Op, msg::kOrderValueZero);
  // Stated means a normal regime that states taxes; otherwise the four ICMS values are zero.
  const bool stated = !SimplesNacional() && StatesTaxes();
  tot.vBC = stated ? t.Money("VLBC_ICMS") : Decimal();
  tot.vICMS = stated ? t.Money("VL_ICMS") : Decimal();
  tot.vBCST = stated ? t.Money("VLBC_ICMSST") : Decimal();
  tot.vST = stated ? t.Money("VL_ICMSST") : Decimal();
  tot.vProd = t.Money("VL_PRODUTO");
  tot.vFrete = t.Money("VL_FRETE");
  tot.vDesc = t.Money("VL_DESCONTO");
  // vSeg is written only when stated; otherwise it keeps its previous value.
  if (stated) tot.vSeg = t.Money("VL_SEGURO");
  tot.vII = tot.vIPI = tot.vPIS = tot.vCOFINS = Decimal();
  tot.vOutro = t.Money("VL_OUTRAS");
  tot.vNF = t.Money("VL_NF");
  tot.vFCPUFDest = tot.vICMSUFDest = tot.vICMSUFRemet = Decimal();
  // Unlike Totals, vTotTrib is copied without regard to StatesTaxes.
  tot.vTotTrib = ctx_.Sums.ApproxTaxTotal;
  IbsCbsTotals();
}

void OrderComposition::IbsCbsTotals() {
  // The IBS/CBS group is filled only when the reform flag is "T"; otherwise IBSCBSTot is left
  // untouched.
  if (RowView::First(s_.Dm.AtivaReforma()).Text("ATIVA_REFORMA") == "T") {
    const erp::Rows rows = s_.Dm.IbsCbsTot(s_.Header.Integer("NUMERO"));
    const RowView r = RowView::First(rows);
    IbsCbsTot& g = nfe_.total.IBSCBSTot;
    g.vBCIBSCBS = r.Money("BASE_IBSCBS");
    // Each state and municipal triple is in the order deferred, returned, total.
    g.gIBS.gIBSUF = {r.Money("IBSUF_VLR_TOTAL_DIFERIDO"), r.Money("IBSUF_VLR_DEVTRIB"), r.Money("IBSUF_VLR_TOTAL")};
    // The order keeps no returned municipal IBS: the totals query has no column for it.
    const Decimal municipalReturned = r.Has("IBSMUN_VLR_DEVTRIB") ? r.Money("IBSMUN_VLR_DEVTRIB") : Decimal();
    g.gIBS.gIBSMun = {r.Money("IBSMUN_VLR_DIFERIDO"), municipalReturned, r.Money("IBSMUN_VLR_TOTAL")};
    g.gIBS.vIBS = r.Money("IBS_VLR_TOTAL");
    g.gIBS.vCredPres = r.Money("IBS_CREDPRES_VLR_TOTAL");
    g.gIBS.vCredPresCondSus = r.Money("IBS_CREDPRES_CONDSUS");
    // The five CBS values in order: deferred, returned, total, presumed credit, and presumed
    // credit under suspension.
    g.gCBS = {r.Money("CBS_VLR_TOTAL_DIFERIDO"), r.Money("CBS_VLR_DEVTRIB"), r.Money("CBS_VLR_TOTAL"),
              r.Money("CBS_CREDPRES_VLR_TOTAL"), r.Money("CBS_CREDPRES_CONDSUS")};
    // The six monophase values: IBS and CBS totals, then the withheld pair, then the retained
    // pair.
    g.gMono = {r.Money("IBS_MONO_VLR_TOTAL"), r.Money("CBS_MONO_VLR_TOTAL"), r.Money("IBS_MONO_VLR_RETEN_TOTAL"),
               r.Money("CBS_MONO_VLR_RETEN_TOTAL"), r.Money("IBS_MONO_VLR_RET_TOTAL"),
               r.Money("CBS_MONO_VLR_RET_TOTAL")};
  }
}

void OrderComposition::Transport() {
  const long long order = s_.Header.Integer("NUMERO");
  const erp::Rows rows = s_.Dm.Transp(order);
  const RowView r = RowView::First(rows);
  Transp& transp = nfe_.transp;
  const std::string carrier = r.Text("CNPJCPF");
  // A null TIPO_TRANS means no freight. A single blank also means no freight, but with a carrier
  // named it goes to SoftStop. Any other value is converted and looked up in kFreight.
  if (r.IsNull("TIPO_TRANS")) {
    transp.modFrete = mfSemFrete;
  } else if (r.Text("TIPO_TRANS") == " ") {
    transp.modFrete = mfSemFrete;
    if (!carrier.empty()) SoftStop(s_.Op, msg::kFreightUnspecified);
  } else {
    const long long mode = StrToInt(r.Text("TIPO_TRANS"));
    for (const auto& [code, member] : kFreight)
      if (code == mode) transp.modFrete = member;
  }
  // Carrier data is written only when the carrier has a CPF/CNPJ, and its IE only when that is
  // filled.
  if (!carrier.empty()) {
    Transporta& t = transp.transporta;
    t.CNPJCPF = carrier;
    t.xNome = r.Text("NOME");
    if (!r.Text("IE").empty()) t.IE = r.Text("IE");
    t.xEnder = r.Text("ENDERECO");
    t.xMun = r.Text("MUNICIPIO");
    t.UF = r.Text("ESTADO");
  }
  // The vehicle is sent only for an operation within one state; it reads recipient_.
  if (s_.Issuer.Text("ESTADO") == recipient_.Text("ESTADO")) {
    const erp::Rows vehicles = s_.Dm.TranspVeiculo(order);
    const RowView v = RowView::First(vehicles);
    if (!v.Text("PLACA").empty()) {
      std::string plate = v.Text("PLACA");
      // The plate is normalized, so "abc-1234" becomes "ABC1234"; the RNTC is then cleared.
      std::erase(plate, '-');
      std::transform(plate.begin(), plate.end(), plate.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      transp.veicTransp.placa = plate;
      transp.veicTransp.UF = v.Text("ESTADO");
      transp.veicTransp.RNTC.clear();
    }
  }
  const erp::Rows volumes = s_.Dm.TranspVolume(order);
  // Only the first volume row is used.
  if (volumes.empty()) return;
  const RowView v(&volumes.front());
  Vol vol;
  vol.qVol = static_cast<int>(v.Integer("NUMERO"));
  vol.esp = v.Text("ESPECIE");
  vol.marca = v.Text("MARCA");
  // NUMERO feeds both qVol, as an integer, and nVol, as money text when positive; a zero number
  // gives an empty nVol.
  vol.nVol = v.Money("NUMERO") > Decimal(0) ? MoneyText(v.Money("NUMERO")) : std::string();
  vol.pesoL = v.Money("PESO_LIQ");
  vol.pesoB = v.Money("PESO_BRU");
  transp.vol.push_back(vol);
}

} // namespace pravex::composition
