// Additional information (infCpl) and the observation fields (obsCont) of the note.
#include "composition/OrderComposition.h"
#include "composition/PaymentKinds.h"
#include "composition/TextConversions.h"

namespace pravex::composition {
namespace {

constexpr std::size_t kInfCplLength = 5000;

constexpr char kSimplesNotice[] =
    "Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a crédito fiscal de ICMS "
    "de ISS e de IPI. ";

// Four lines, each ended by a carriage return; the dashes are EN DASHes.
constexpr char kExemptionText[] =
    "Inf. Fisco: Conf. Art. 265 \u2013 RICMS/BA \u2013 Decreto 13.780/12 \u2013 XI: as saídas de mercadorias de "
    "produção própria, efetuadas por instituições de\r"
    "assistência social ou de educação, sem finalidade lucrativa, cujas vendas líquidas sejam integralmente "
    "aplicadas na manutenção de suas finalidades\r"
    "assistenciais ou educacionais, no país, sem distribuição de qualquer parcela a título de lucro ou "
    "participação (Conv. ICM 38/82).\r"
    "Valor Aproximação dos Tributos: R$ 0,00\r";

// The same text on one line, as the consumer invoice carries it.
constexpr char kExemptionTextOneLine[] =
    "Inf. Fisco: Conf. Art. 265 \u2013 RICMS/BA \u2013 Decreto 13.780/12 \u2013 XI: as saídas de mercadorias de "
    "produção própria, efetuadas por instituições de assistência social ou de educação, sem finalidade lucrativa, "
    "cujas vendas líquidas sejam integralmente aplicadas na manutenção de suas finalidades assistenciais ou "
    "educacionais, no país, sem distribuição de qualquer parcela a título de lucro ou participação (Conv. ICM "
    "38/82).\r"
    "Valor Aproximação dos Tributos: R$ 0,00\r";

std::string truncated(const std::string& text) { return LeftChars(text, kInfCplLength); }

} // namespace

std::string OrderComposition::StandardAndOrderMessage() const {
  return s_.Header.Text("MSG_NF_PADRAO") + " " + s_.Header.Text("MSG_NF");
}

std::string OrderComposition::IbsCbsNotes() const {
  std::string notes;
  for (const erp::Row& row : s_.Dm.InfAdicIbsCbs(s_.Header.Integer("NUMERO")))
    notes += row.text("NFSI_LKOBSERVACAO_IBSCBS");
  return notes;
}

void OrderComposition::AdditionalInformation() {
  const RunningSums& sums = ctx_.Sums;
  std::string text;
  if (SimplesNacional()) {
    const bool credit = sums.SnCreditTotal > Decimal(0) && sums.SnCreditBase > Decimal(0);
    if (credit && !s_.Header.Text("INF_COMPLEMENTAR").empty()) {
      text = s_.Header.Text("INF_COMPLEMENTAR") + StandardAndOrderMessage();
    } else if (credit) {
      text = "Permite o aproveitamento do credito de ICMS no valor de R$ " + FormatMoney(sums.SnCreditTotal) + ". " +
             "Correspondente à alíquota de " + FormatMoney(sums.SnCreditTotal * Decimal(100) / sums.SnCreditBase) +
             "%, nos termos do art. 23 da LC 123/2006." + "\r" + StandardAndOrderMessage();
    } else {
      text = std::string(kSimplesNotice) + "\r" + StandardAndOrderMessage();
    }
    text = truncated(text + IbsCbsNotes());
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
  nfe_.infAdic.infCpl = text;
  ctx_.ComposedAdditionalInfo = text;
}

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
  if (titles.empty() || titles.front().integer("TAR_FKDOC_ID") != kKindPix) return;
  const RowView first(&titles.front());
  nfe_.infAdic.obsCont.push_back({"PagInst(PIX)Estático", FormatMoney(first.Money("EREC_VLR_RECEBIDO"))});
  nfe_.infAdic.obsCont.push_back({"TOTAL R$", FormatMoney(first.Money("VLR_TOT_REC"))});
}

} // namespace pravex::composition
