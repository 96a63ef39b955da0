// ComposeOrderNFe and its first steps: numbering and identification (Ide).
#include "composition/ComposeOrderNFe.h"

#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/OrderComposition.h"
#include "composition/TextConversions.h"

#include <utility>

namespace pravex::composition {
namespace {

// Maps the buyer's PRESENCA code to indPres. Codes 6 to 8, or any other code not listed, match
// nothing, so indPres and indIntermed keep whatever they held.
constexpr std::pair<long long, PresencaComprador> kPresence[] = {
    {0, pcNao}, {1, pcPresencial}, {2, pcInternet}, {3, pcTeleatendimento}, {4, pcEntregaDomicilio},
    {5, pcPresencialForaEstabelecimento}, {9, pcOutros}};

// DEST_OPERACAO is compared as text. Any other value, including empty, leaves idDest unchanged.
constexpr std::pair<const char*, IdDest> kDestination[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};

// Code 5 also maps to fnNormal. A code not listed leaves finNFe unchanged.
constexpr std::pair<long long, FinNFe> kPurpose[] = {
    {1, fnNormal}, {2, fnComplementar}, {3, fnAjuste}, {4, fnDevolucao}, {5, fnNormal}};

// Only consulted when VENDA_GOVERNAMENTAL is "1". An unmatched TIPO_ENTIDADE_GOV keeps the
// tcgNenhum set just before the loop.
constexpr std::pair<const char*, TpEnteGov> kGovernmentEntity[] = {
    {"1", tcgUniao}, {"2", tcgEstados}, {"3", tcgDistritoFederal}, {"4", tcgMunicipios}};

} // namespace

// Holds references to the sources, the note and the shared context, so every step writes straight
// into the collection's note and the caller's context.
OrderComposition::OrderComposition(OrderSources& sources, NFe& nfe, ModeloDF model)
    : s_(sources), nfe_(nfe), model_(model), ctx_(sources.Context) {}

// Both queries always run. A number already stored on the order wins; otherwise the configured
// final number is used as it is, with nothing added. For example, NFS_NF_NUM null and
// CONF_NFE_NUMERO_FINAL 120 gives "120".
void OrderComposition::Numbering() {
  const erp::Rows numbering = s_.Dm.NumNota();
  const erp::Rows order = s_.Dm.EditarPedido(s_.CurrentOrderId);
  const RowView stored = RowView::First(order);
  ctx_.NoteNumberText = stored.IsNull("NFS_NF_NUM")
                            ? std::to_string(RowView::First(numbering).Integer("CONF_NFE_NUMERO_FINAL"))
                            : stored.Text("NFS_NF_NUM");
}

// A non-numeric CodeText raises a conversion error, which is not caught as a soft stop.
void OrderComposition::IdentificationFirst(const std::string& CodeText) {
  nfe_.ide.cNF = static_cast<int>(StrToInt(CodeText));
  nfe_.ide.natOp = s_.Header.Text("NATOP_DESC");
}

// Keeps the recipient rows in firstRecipientRows_, because IdentificationSecond reads OPERACAO
// from them. That step must therefore come after this one.
void OrderComposition::IdentificationRecipientPart(const std::string& OrderIdText) {
  Ide& ide = nfe_.ide;
  firstRecipientRows_ = s_.Dm.Destinatario(StrToInt(OrderIdText));
  const RowView buyer = RowView::First(firstRecipientRows_);
  if (!buyer.Empty()) {
    const long long presence = StrToInt(buyer.Text("PRESENCA"));
    for (const auto& [code, member] : kPresence)
      if (code == presence) {
        ide.indPres = member;
        ide.indIntermed = iiOperacaoSemIntermediador;
      }
  }
  ide.mod = 55;
  ide.serie = static_cast<int>(StrToInt(s_.Header.Text("SERIE")));
  // Parses the text Numbering left, so Numbering must run first.
  ide.nNF = static_cast<int>(StrToInt(ctx_.NoteNumberText));
  // The note is issued when it is generated (the order's date is a day at midnight), on the
  // issuer's clock as the configuration writes the offset; the goods leave then, or on the order's
  // delivery day when that is still to come.
  const DateTime now = s_.Engine.Configuracoes().WebServices().TimeZoneConf.NoFuso(
      static_cast<int>(s_.Header.Integer("COD_ESTADO")), s_.Now());
  ide.dEmi = now;
  const DateTime delivery = s_.Header.Date("DT_ENTREGA");
  const auto day = [](const DateTime& d) { return DateTime::date(d.year, d.month, d.day); };
  // For example, with now on the 10th at 14:30, a delivery dated the 12th gives dSaiEnt on the
  // 12th at midnight. A delivery dated the 10th, or a null date, gives now.
  ide.dSaiEnt = delivery.isNull() || day(delivery) <= day(now) ? now : delivery;
  ctx_.PurposeLabel = s_.Header.Text("FINALIDADE");
  // Only the exact text "ENTRADA" makes an entry note. Anything else, including empty, is an
  // outgoing note.
  const bool entry = s_.Header.Text("TIPO_NF") == "ENTRADA";
  ide.tpNF = entry ? tnEntrada : tnSaida;
  ctx_.DirectionLabel = entry ? "ENTRADA" : "SAÍDA";
  // The stop comes only after every identification field above is set. It throws CompositionStop,
  // which ComposeOrderNFe turns into CompositionFailed "Sim".
  if (buyer.Empty()) SoftStop(s_.Op, msg::kContribuinteFirst);
}

void OrderComposition::IdentificationSecond() {
  Ide& ide = nfe_.ide;
  const RowView& h = s_.Header;
  for (const auto& [code, member] : kDestination)
    if (h.Text("DEST_OPERACAO") == code) ide.idDest = member;
  ide.tpEmis = s_.Engine.Configuracoes().Geral().FormaEmissao;
  // tpEmis comes from the engine configuration, but the contingency fields follow the issuer
  // settings' FormaEmissao.
  if (s_.Settings.FormaEmissao != teNormal) {
    ide.xJust = s_.Settings.ContingencyReason;
    const auto& zone = s_.Engine.Configuracoes().WebServices().TimeZoneConf;
    const int cUF = static_cast<int>(h.Integer("COD_ESTADO"));
    ide.dhCont = s_.Settings.ContingencyStart(zone, cUF, zone.NoFuso(cUF, s_.Now()));
  }
  ide.tpAmb = s_.Settings.Ambiente;
  ide.verProc = h.Text("VERSAO_SISTEMA");
  ide.cUF = static_cast<int>(h.Integer("COD_ESTADO"));
  ide.cMunFG = static_cast<int>(h.Integer("COD_CIDADE"));

  // Kept in a member for the later steps. An unmatched code leaves finNFe unchanged.
  finalidade_ = StrToInt(h.Text("NF_FINALIDADE"));
  for (const auto& [code, member] : kPurpose)
    if (code == finalidade_) ide.finNFe = member;
  // An adjustment note (fnAjuste) never gets a reference. An empty CHAVE_REF adds none for the
  // other purposes either.
  const bool references = ide.finNFe == fnNormal || ide.finNFe == fnComplementar || ide.finNFe == fnDevolucao;
  if (references && !h.Text("CHAVE_REF").empty()) {
    ide.NFref.emplace_back();
    ide.NFref.back().refNFe = h.Text("CHAVE_REF");
  }

  const long long operation = StrToInt(RowView::First(firstRecipientRows_).Text("OPERACAO"));
  // OPERACAO other than 0 or 1 sets neither indFinal nor the flag. The flag then stays empty, as
  // ComposeOrderNFe cleared it.
  if (operation == 0) {
    ide.indFinal = cfNao;
    ctx_.FinalConsumerFlag = "N";
  } else if (operation == 1) {
    ide.indFinal = cfConsumidorFinal;
    ctx_.FinalConsumerFlag = "S";
  }
  // tpImp is left as it was when the engine has no DANFE.
  if (s_.Engine.DANFE) ide.tpImp = s_.Engine.DANFE->TipoDANFE();

  if (h.Text("VENDA_GOVERNAMENTAL") == "1") {
    GCompraGov& gov = ide.gCompraGov;
    gov.tpEnteGov = tcgNenhum;
    for (const auto& [code, member] : kGovernmentEntity)
      if (h.Text("TIPO_ENTIDADE_GOV") == code) gov.tpEnteGov = member;
    gov.pRedutor = h.Number("PERC_REDUCAO_VENDA_GOV");
    gov.tpOperGov = StrToTpOperGov(h.Text("TIPO_OPERACAO_VENDA_GOV"));
  }
}

// The item composer gets the NFC-e row when the model is 65, and the NF-e row otherwise.
bool OrderComposition::Items() {
  const ItemLineSources sources{s_.Dm, s_.Op, ctx_, s_.Settings, s_.Header, s_.Issuer, recipient_};
  return ComposeItemLines(sources, NFCe() ? kOrderNFCeItems : kOrderNFeItems, nfe_);
}

void OrderComposition::ClearExportAndPurchase() {
  nfe_.exporta.UFSaidaPais.clear();
  nfe_.exporta.xLocExporta.clear();
  nfe_.compra.xNEmp.clear();
  nfe_.compra.xCont.clear();
}

// Appends the note before any step and resets the flag and running sums. A stop therefore leaves a
// partly filled note in the collection. The step order carries data: Numbering feeds nNF, and the
// recipient part feeds IdentificationSecond.
void ComposeOrderNFe(OrderSources& sources, const std::string& OrderIdText, const std::string& CodeText) {
  NotaFiscal& nota = sources.Engine.NotasFiscais().Add();
  sources.Context.FinalConsumerFlag.clear();
  sources.Context.Sums = RunningSums{};
  OrderComposition step(sources, nota.NFe);
  try {
    step.Numbering();
    step.IdentificationFirst(CodeText);
    step.IdentificationRecipientPart(OrderIdText);
    step.IdentificationSecond();
    step.Issuer();
    step.Recipient();
    step.DeliveryPlace();
    step.AuthorizedDownloaders();
    // When the items fail, the function returns with the later steps skipped and CompositionFailed
    // untouched.
    if (!step.Items()) return;
    step.Totals();
    step.Transport();
    step.PaymentsAndBilling();
    step.AdditionalInformation();
    step.ObservationFields();
    step.ClearExportAndPurchase();
  } catch (const CompositionStop&) {
    sources.Context.CompositionFailed = "Sim";
  }
}

} // namespace pravex::composition
