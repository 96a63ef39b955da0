// The return's totals (ICMSTot from the entry's totals, ISSQNtot), its transport and its single
// payment, and its additional information.
#include "composition/AdditionalInfoTexts.h"
#include "composition/ComposeItemLines.h"
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/ReturnComposition.h"

namespace pravex::composition {
namespace {

Decimal cents(Decimal value) { return value.rounded(2); }

// The ICMS amounts each CSOSN group of the layout carries; the other groups carry none.
struct CsosnAmounts {
  CSOSNIcms csosn;
  bool own; // vBC, vICMS
  bool st;  // vBCST, vICMSST
};
constexpr CsosnAmounts kCsosnAmounts[] = {
    {csosn201, false, true}, {csosn202, false, true}, {csosn203, false, true}, {csosn900, true, true}};

// A Simples Nacional note's ICMS totals are what its items carry, as the authority adds them up.
void IcmsTotalsOfItems(const NFe& nfe, IcmsTot& tot) {
  tot.vBC = tot.vICMS = tot.vBCST = tot.vST = Decimal();
  for (const Det& d : nfe.det) {
    const Icms& icms = d.imposto.ICMS;
    for (const CsosnAmounts& carried : kCsosnAmounts) {
      if (carried.csosn != icms.CSOSN) continue;
      if (carried.own) {
        tot.vBC += cents(icms.vBC);
        tot.vICMS += cents(icms.vICMS);
      }
      if (carried.st) {
        tot.vBCST += cents(icms.vBCST);
        tot.vST += cents(icms.vICMSST);
      }
    }
  }
}

} // namespace

void ReturnComposition::Totals() {
  const erp::Rows rows = s_.Dm.ICMSTotEntrada(s_.Header.Integer("NUMERO"));
  const RowView t = RowView::First(rows);
  IcmsTot& tot = nfe_.total.ICMSTot;
  if (t.Money("VL_NF") <= Decimal(0) && nfe_.ide.finNFe != fnComplementar) SoftStop(s_.Op, msg::kOrderValueZero);
  if (SimplesNacional()) {
    IcmsTotalsOfItems(nfe_, tot);
  } else if (StatesTaxes()) {
    tot.vBC = cents(t.Money("VLBC_ICMS"));
    tot.vICMS = cents(t.Money("VL_ICMS"));
    tot.vBCST = t.Money("VLBC_ICMSST");
    tot.vST = t.Money("VL_ICMSST");
    tot.vIPI = t.Money("VL_IPI");
    tot.vPIS = t.Money("VL_PIS");
    tot.vCOFINS = t.Money("VL_COFINS");
  }
  // The items were taken to cents and add up to these.
  tot.vProd = cents(t.Money("VL_PRODUTO"));
  tot.vFrete = cents(t.Money("VL_FRETE"));
  tot.vSeg = cents(t.Money("VL_SEGURO"));
  tot.vDesc = cents(t.Money("VL_DESCONTO"));
  tot.vII = Decimal();
  tot.vOutro = cents(t.Money("VL_OUTRAS"));
  tot.vNF = t.Money("VL_NF");

  // The returned IPI the Simples Nacional items carry is carried by the totals too.
  if (SimplesNacional() && kReturnNFeItems.CopiesStatedIcms(Purpose()))
    (Purpose() == kReturnNFeItems.ReturnPurpose ? tot.vIPIDevol : tot.vIPI) = t.Money("VL_IPI");
  tot.vTotTrib = Decimal();
  IssqnTot& iss = nfe_.total.ISSQNtot;
  iss.vServ = iss.vBC = iss.vISS = iss.vPIS = iss.vCOFINS = Decimal();
}

void ReturnComposition::TransportAndPayment() {
  nfe_.transp.modFrete = mfSemFrete;
  DetPag none;
  none.tPag = fpSemPagamento;
  nfe_.pag.detPag.push_back(none);
}

void ReturnComposition::AdditionalInformation() {
  const RunningSums& sums = ctx_.Sums;
  const std::string message = s_.Header.Text("MSG_NF");
  std::string text;
  if (SimplesNacional()) {
    const bool credit = sums.SnCreditTotal > Decimal(0) && sums.SnCreditBase > Decimal(0);
    text = std::string(kSimplesNotice) + (credit ? SnCreditSentence(sums.SnCreditTotal, sums.SnCreditBase) : "") +
           "\r" + message;
    if (Purpose() == kReturnNFeItems.ReturnPurpose)
      text += std::string("\r") + "Valor do IPI devolvido: " + FormatMoney(sums.ReturnedIpiTotal);
  } else if (!StatesTaxes()) {
    text = kExemptionText + message;
  } else {
    text = message;
  }
  nfe_.infAdic.infCpl = text;
  ctx_.ComposedAdditionalInfo = text;
}

} // namespace pravex::composition
