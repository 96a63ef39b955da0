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

} // namespace

void ReturnComposition::Totals() {
  const erp::Rows rows = s_.Dm.ICMSTotEntrada(s_.Header.Integer("NUMERO"));
  const RowView t = RowView::First(rows);
  IcmsTot& tot = nfe_.total.ICMSTot;
  if (t.Money("VL_NF") <= Decimal(0) && nfe_.ide.finNFe != fnComplementar) SoftStop(s_.Op, msg::kOrderValueZero);
  const bool contributor = counterpart_.Text("CONTRIBUINTE") != "N";
  if (SimplesNacional()) {
    tot.vBCST = contributor ? Decimal() : t.Money("VLBC_ICMSST");
    tot.vST = contributor ? Decimal() : t.Money("VL_ICMSST");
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
