// ComposeOrderNFCe and the consumer invoice's identification (Ide).
#include "composition/ComposeOrderNFCe.h"

#include "composition/CompositionStop.h"
#include "composition/OrderComposition.h"
#include "composition/TextConversions.h"

#include <utility>

namespace pravex::composition {
namespace {

// A PRESENCA code from the buyer row, the indPres it sets, and whether it also sets indIntermed.
struct Presence {
  long long code;
  PresencaComprador indPres;
  bool withoutIntermediary; // indIntermed set to "operation without intermediary"
};

// Codes 2, 3, 4 and 9 also mark the operation as having no intermediary; a code not listed leaves
// indPres and indIntermed as they were.
constexpr Presence kPresence[] = {{0, pcNao, false},
                                  {1, pcPresencial, false},
                                  {2, pcInternet, true},
                                  {3, pcTeleatendimento, true},
                                  {4, pcEntregaDomicilio, true},
                                  {5, pcPresencialForaEstabelecimento, false},
                                  {9, pcOutros, true}};

// DEST_OPERACAO is compared as text, so any other value keeps the doInterna set just before the
// loop.
constexpr std::pair<const char*, IdDest> kDestination[] = {{"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};

// Other purposes (4 included) leave the engine default.
constexpr std::pair<long long, FinNFe> kPurpose[] = {{1, fnNormal}, {2, fnComplementar}, {3, fnAjuste}, {5, fnNormal}};

} // namespace

// Reads the order's recipient rows and keeps them in firstRecipientRows_; when there is no buyer
// row, no presence is set.
void OrderComposition::IdentificationNFCe(const std::string& OrderIdText) {
  Ide& ide = nfe_.ide;
  const RowView& h = s_.Header;
  firstRecipientRows_ = s_.Dm.Destinatario(StrToInt(OrderIdText));
  const RowView buyer = RowView::First(firstRecipientRows_);
  const long long presence = StrToInt(buyer.Text("PRESENCA"));
  for (const Presence& p : kPresence)
    if (!buyer.Empty() && p.code == presence) {
      ide.indPres = p.indPres;
      if (p.withoutIntermediary) ide.indIntermed = iiOperacaoSemIntermediador;
    }
  // Model 65 is fixed for this path; the series comes from the header, and the number comes from
  // the context's number text.
  ide.mod = 65;
  ide.serie = static_cast<int>(StrToInt(h.Text("SERIE")));
  ide.nNF = static_cast<int>(StrToInt(ctx_.NoteNumberText));
  // The clock's instant on the issuer's clock, as the configuration writes the note's offset.
  const DateTime now =
      s_.Engine.Configuracoes().WebServices().TimeZoneConf.NoFuso(static_cast<int>(h.Integer("COD_ESTADO")), s_.Now());
  // Emission, exit date and exit time all take the same instant.
  ide.dEmi = ide.dSaiEnt = ide.hSaiEnt = now;
  ide.tpNF = tnSaida;
  ctx_.DirectionLabel = "SAÍDA";
  ctx_.PurposeLabel = "NORMAL";

  ide.idDest = doInterna;
  for (const auto& [code, member] : kDestination)
    if (h.Text("DEST_OPERACAO") == code) ide.idDest = member;
  ide.tpEmis = s_.Engine.Configuracoes().Geral().FormaEmissao;
  // Outside normal emission, the justification and contingency start come from the settings and
  // use the same state's time zone as the emission instant.
  if (s_.Settings.FormaEmissao != teNormal) {
    ide.xJust = s_.Settings.ContingencyReason;
    ide.dhCont = s_.Settings.ContingencyStart(s_.Engine.Configuracoes().WebServices().TimeZoneConf,
                                              static_cast<int>(h.Integer("COD_ESTADO")), now);
  }
  ide.tpAmb = s_.Settings.Ambiente;
  ide.cUF = static_cast<int>(h.Integer("COD_ESTADO"));
  ide.cMunFG = static_cast<int>(h.Integer("COD_CIDADE"));
  // finalidade_ stays on the composition after this call; purpose 5 maps to fnNormal like purpose
  // 1.
  finalidade_ = StrToInt(h.Text("NF_FINALIDADE"));
  for (const auto& [code, member] : kPurpose)
    if (code == finalidade_) ide.finNFe = member;
  ide.indFinal = cfConsumidorFinal;
  ide.tpImp = tiNFCe;
}

// Adds the note to the engine before composing and resets the running sums, so each note's sums
// start from zero. The steps then run in this order on that one note.
void ComposeOrderNFCe(OrderSources& sources, const std::string& OrderIdText, const std::string& CodeText) {
  NotaFiscal& nota = sources.Engine.NotasFiscais().Add();
  sources.Context.Sums = RunningSums{};
  OrderComposition step(sources, nota.NFe, moNFCe);
  try {
    step.Numbering();
    step.IdentificationFirst(CodeText);
    step.IdentificationNFCe(OrderIdText);
    step.Issuer();
    step.RecipientNFCe();
    step.AuthorizedDownloaders();
    // A false Items() ends the composition without running the later steps.
    if (!step.Items()) return;
    step.TotalsNFCe();
    step.Transport();
    step.PaymentsAndBilling();
    step.AdditionalInformationNFCe();
    step.ObservationFields();
    step.ClearExportAndPurchase();
  } catch (const CompositionStop&) {
    // A stop from any step marks the composition failed; the note added above is not removed here.
    sources.Context.CompositionFailed = "Sim";
  }
}

} // namespace pravex::composition
