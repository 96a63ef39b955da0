// Additional information (infCpl) and the observation fields (obsCont) of the note.
#include "composition/AdditionalInfoTexts.h"
#include "composition/OrderComposition.h"
#include "composition/PaymentKinds.h"
#include "composition/TextConversions.h"

namespace pravex::composition {
namespace {

// Cap on infCpl, in characters, applied through LeftChars.
constexpr std::size_t kInfCplLength = 5000;

std::string truncated(const std::string& text) { return LeftChars(text, kInfCplLength); }

} // namespace

// The space is always inserted, so two empty messages still give " ".
std::string OrderComposition::StandardAndOrderMessage() const {
  return s_.Header.Text("MSG_NF_PADRAO") + " " + s_.Header.Text("MSG_NF");
}

// Joins each item's IBS/CBS note with no separator, in the order the rows come.
std::string OrderComposition::IbsCbsNotes() const {
  std::string notes;
  for (const erp::Row& row : s_.Dm.InfAdicIbsCbs(s_.Header.Integer("NUMERO")))
    notes += row.text("NFSI_LKOBSERVACAO_IBSCBS");
  return notes;
}

// Picks one of four texts: for a Simples Nacional issuer (CRT "1"); for another-state buyer
// without IE when the issuer states taxes; for an issuer that does not state taxes (DEST_IMP not
// "1"); otherwise the approximate-tax text. The IBS/CBS notes go in before truncating, so they are
// what the cap cuts first.
void OrderComposition::AdditionalInformation() {
  const RunningSums& sums = ctx_.Sums;
  std::string text;
  if (SimplesNacional()) {
    // The credit sentence needs both sums above zero. A zero base with a positive credit falls
    // back to the Simples notice.
    const bool credit = sums.SnCreditTotal > Decimal(0) && sums.SnCreditBase > Decimal(0);
    // The header's complementary text replaces the credit sentence and is joined to the messages
    // with no separator.
    if (credit && !s_.Header.Text("INF_COMPLEMENTAR").empty()) {
      text = s_.Header.Text("INF_COMPLEMENTAR") + StandardAndOrderMessage();
    } else if (credit) {
      text = SnCreditSentence(sums.SnCreditTotal, sums.SnCreditBase) + "\r" + StandardAndOrderMessage();
    } else {
      text = std::string(kSimplesNotice) + "\r" + StandardAndOrderMessage();
    }
    text = truncated(text + IbsCbsNotes());
    // The returned-IPI line is appended after the first cut and then cut again. Only the exact
    // FINALIDADE "DEVOLUÇÃO" triggers it.
    if (s_.Header.Text("FINALIDADE") == "DEVOLUÇÃO")
      text = truncated(text + "\r" + "Valor do IPI devolvido: " + FormatMoney(sums.ReturnedIpiTotal));
  } else if (OtherStateWithoutIE() && StatesTaxes()) {
    text = "Valor do ICMS relativo ao Fundo de Combate a Pobreza - FCP da UF de destino: R$ " +
           FormatMoney(sums.DifalFcpTotal) + ". " + "Valor do ICMS Interestadual para a UF de destino: R$ " +
           FormatMoney(sums.DifalDestTotal) + ". " + "Valor do ICMS Interestadual para a UF do remetente: R$ " +
           FormatMoney(sums.DifalOriginTotal) + "." + "\r" + StandardAndOrderMessage();
    text = truncated(text + IbsCbsNotes());
  } else if (!StatesTaxes()) {
    text = truncated(kExemptionText + StandardAndOrderMessage() + IbsCbsNotes());
  } else {
    text = StandardAndOrderMessage() + " Valor aproximado dos tributos: Federal R$ " +
           FormatMoney(sums.ApproxTaxFederal) + " Estadual R$ " + FormatMoney(sums.ApproxTaxState) +
           " Municipal R$ " + FormatMoney(sums.ApproxTaxMunicipal) + " Fonte: IBPT" + "\r";
    text = truncated(text + IbsCbsNotes());
  }
  // The same text goes into the note and the context, so the recording step stores exactly what
  // was sent.
  nfe_.infAdic.infCpl = text;
  ctx_.ComposedAdditionalInfo = text;
}

// The NFC-e form never adds IBS/CBS notes, and it empties infAdFisco.
void OrderComposition::AdditionalInformationNFCe() {
  const RunningSums& sums = ctx_.Sums;
  const std::string text =
      StatesTaxes() ? "Valor aproximado dos tributos: Federal R$ " + FormatMoney(sums.ApproxTaxFederal) +
                          ", Estadual: R$ " + FormatMoney(sums.ApproxTaxState) + ", Municipal: R$ " +
                          FormatMoney(sums.ApproxTaxMunicipal) + " - Fonte: IBPT) " + "\r" + StandardAndOrderMessage()
                    : kExemptionTextOneLine + StandardAndOrderMessage();
  nfe_.infAdic.infCpl = truncated(text);
  nfe_.infAdic.infAdFisco.clear();
  ctx_.ComposedAdditionalInfo = nfe_.infAdic.infCpl;
}

void OrderComposition::ObservationFields() {
  const erp::Rows titles = s_.Dm.FormaPag(s_.Header.Integer("NUMERO"));
  // Only the first title counts. Nothing is added when there are no titles or when the first one
  // is not Pix.
  if (titles.empty() || titles.front().integer("TAR_FKDOC_ID") != kKindPix) return;
  const RowView first(&titles.front());
  nfe_.infAdic.obsCont.push_back({"PagInst(PIX)Estático", FormatMoney(first.Money("EREC_VLR_RECEBIDO"))});
  nfe_.infAdic.obsCont.push_back({"TOTAL R$", FormatMoney(first.Money("VLR_TOT_REC"))});
}

} // namespace pravex::composition
