// Payments (pag) from the order's receivable titles, and the billing (Cobr) of a bill title.
#include "composition/CardBrand.h"
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/OrderComposition.h"
#include "composition/PaymentKinds.h"
#include "composition/TextConversions.h"

#include <cstdio>

namespace pravex::composition {
namespace {

// The tolerance of a receipt short of the note's value.
const Decimal kReceiptTolerance = Decimal::fromRaw(1000);  // 0.10

// A debit card ("D") is a payment at sight with the debit form. Any other card type is a term
// payment on credit.
void Card(const RowView& title, DetPag& pag) {
  const bool debit = title.Text("TAR_CRTTIPO") == "D";
  pag.indPag = debit ? ipVista : ipPrazo;
  pag.tPag = debit ? fpCartaoDebito : fpCartaoCredito;
  // "X" in the authorization column means the payment order number is used as cAut. For example,
  // NUMAUTOR "X" with NUMORDEMPGTO "7781" gives cAut "7781".
  pag.card.cAut = title.Text("TAR_CRTNUMAUTOR") == "X" ? title.Text("TAR_CRTNUMORDEMPGTO")
                                                       : title.Text("TAR_CRTNUMAUTOR");
  pag.card.CNPJ = title.Text("ADM_CNPJ");
  pag.card.tBand = CardBrandFromName(title.Text("TAR_LKBND_NOME"));
  pag.card.tpIntegra = tiPagNaoIntegrado;
}

} // namespace

// Adds one detPag for each receivable title. When the order has no titles, it adds a single detPag
// built from the header's IND_PAG.
void OrderComposition::PaymentsAndBilling() {
  const erp::Rows titles = s_.Dm.FormaPag(s_.Header.Integer("NUMERO"));
  // For purposes 3 and 4, every detPag is forced to fpSemPagamento and gets no value.
  const bool withoutPayment = finalidade_ == 3 || finalidade_ == 4;
  Pag& pag = nfe_.pag;
  for (const erp::Row& row : titles) {
    const RowView title(&row);
    DetPag& p = pag.detPag.emplace_back();
    const long long kind = title.Integer("TAR_FKDOC_ID");
    // Unknown kinds and the card kind keep the detPag's default tPag here; for a card, Card sets
    // the form.
    if (auto form = TitlePaymentForm(kind, model_)) p.tPag = *form;
    // The flag makes Billing run at most once per composition, however many billing titles the
    // order has.
    if (kind == kKindBilling && !billingBuilt_) Billing();
    if (kind == kKindCard) Card(title, p);
    if (kind == kKindStaticPix) {
      p.indPag = ipVista;
      p.vPag = title.Money("EREC_VLR_RECEBIDO");
    }
    // This runs after the kind-specific steps, so it overrides a card's or a static Pix's form.
    if (withoutPayment) {
      p.tPag = fpSemPagamento;
      continue;
    }
    // Reads totals_, so Totals must have run first. For example, VL_NF 100.00 with 99.95 received
    // is 0.05 short and passes; 99.85 is 0.15 short and stops.
    if (totals_.Money("VL_NF") - title.Money("VLR_TOT_REC") > kReceiptTolerance)
      SoftStop(s_.Op, msg::kReceiptShort);
    // On an NF-e, a no-payment title keeps no vPag.
    if (kind == kKindNoPayment && !NFCe()) continue;
    // Without change, vPag is the cash amount. With change, vPag is the amount received and vTroco
    // is set on the whole pag, so the last title with change wins.
    if (title.Money("EREC_VLR_TROCO") <= Decimal(0)) {
      p.vPag = title.Money("VLR_ESPECIE");
    } else {
      p.vPag = title.Money("TAR_TITVLR_RECEBIDO");
      pag.vTroco = title.Money("EREC_VLR_TROCO");
    }
  }
  if (!titles.empty()) return;

  DetPag& p = pag.detPag.emplace_back();
  // The order's form applies here. A form of fpSemPagamento (kind 1 on an NF-e) leaves vPag unset;
  // any other form takes the note's full value.
  if (auto form = OrderPaymentForm(s_.Header.Integer("IND_PAG"), model_)) p.tPag = *form;
  if (withoutPayment)
    p.tPag = fpSemPagamento;
  else if (p.tPag != fpSemPagamento)
    p.vPag = totals_.Money("VL_NF");
}

void OrderComposition::Billing() {
  // Set first, so the loop in PaymentsAndBilling never calls Billing again.
  billingBuilt_ = true;
  const erp::Rows installments = s_.Dm.Duplicatas(s_.Header.Integer("NUMERO"));
  RunningSums& sums = ctx_.Sums;
  // The counter and the sum live in the shared running sums and are reset on each call.
  sums.InstallmentCounter = 0;
  sums.InstallmentSum = Decimal();
  const IcmsTot& tot = nfe_.total.ICMSTot;
  Fat& fat = nfe_.cobr.fat;
  fat.nFat = std::to_string(nfe_.ide.nNF);
  // The discount is added back to form the original value. For example, vNF 90 with vDesc 10 gives
  // vOrig 100, vDesc 10 and vLiq 90. Reads ICMSTot, so Totals must have run before this.
  fat.vOrig = tot.vDesc > Decimal(0) ? tot.vNF + tot.vDesc : tot.vNF;
  fat.vDesc = tot.vDesc > Decimal(0) ? tot.vDesc : Decimal();
  fat.vLiq = tot.vNF;
  for (const erp::Row& row : installments) {
    const RowView r(&row);
    // The sum uses each value rounded to 2 places, while the Dup keeps the unrounded value.
    sums.InstallmentSum += r.Money("TAR_TITVLRO").rounded(2);
    char number[24];
    // Installments are numbered with three digits: "001", "002", and so on.
    std::snprintf(number, sizeof number, "%03d", ++sums.InstallmentCounter);
    nfe_.cobr.dup.push_back(Dup{number, r.Date("TAR_TITDTVENCIMENTO"), r.Money("TAR_TITVLRO")});
  }
  // LastInstallmentAdjustment: the consumer invoice's installments add up to the liquid value.
  if (NFCe() && !nfe_.cobr.dup.empty()) nfe_.cobr.dup.back().vDup += fat.vLiq - sums.InstallmentSum;
}

} // namespace pravex::composition
