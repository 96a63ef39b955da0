// ComposeReturnNFe and its first steps: numbering, identification and the parties.
#include "composition/ReturnComposition.h"

#include "composition/ComposeItemLines.h"
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/PartyFields.h"
#include "composition/TextConversions.h"

namespace pravex::composition {

// Binds the sources, the collection's note and the shared context, as the order composer does.
ReturnComposition::ReturnComposition(ReturnSources& sources, NFe& nfe)
    : s_(sources), nfe_(nfe), ctx_(sources.Context) {}

// Unlike the order path, cNF comes from the entry header's NF_COD and not from a shared code. The
// number is the entry's stored NFE_NF_NUM, or else the configured final number unchanged.
void ReturnComposition::Numbering() {
  const erp::Rows entry = s_.Dm.EditarEntrada(s_.CurrentOrderId);
  nfe_.ide.cNF = static_cast<int>(StrToInt(s_.Header.Text("NF_COD")));
  const RowView stored = RowView::First(entry);
  ctx_.NoteNumberText = stored.IsNull("NFE_NF_NUM")
                            ? std::to_string(RowView::First(s_.Dm.NumNota()).Integer("CONF_NFE_NUMERO_FINAL"))
                            : stored.Text("NFE_NF_NUM");
}

void ReturnComposition::Identification() {
  Ide& ide = nfe_.ide;
  // natOp is fixed, whatever the entry's purpose.
  ide.natOp = "1202";
  counterpartRows_ = s_.Dm.DestinatarioDev(s_.Header.Integer("NUMERO"));
  counterpart_ = RowView::First(counterpartRows_);
  ide.mod = 55;
  ide.serie = static_cast<int>(StrToInt(s_.Header.Text("SERIE")));
  ide.nNF = static_cast<int>(StrToInt(ctx_.NoteNumberText));
  // The clock's instant on the issuer's clock, as the configuration writes the note's offset.
  const DateTime now = s_.Engine.Configuracoes().WebServices().TimeZoneConf.NoFuso(
      static_cast<int>(s_.Header.Integer("COD_ESTADO")), s_.Now());
  // Issue and exit instants are both the zoned now. No delivery date is consulted.
  ide.dEmi = ide.dSaiEnt = now;
  // Only these two purposes set a label and finNFe. Any other purpose leaves both as they were.
  if (Purpose() == "DEVOLUÇÃO DE CLIENTES") {
    ctx_.PurposeLabel = "DEVOLUÇÂO";
    ide.finNFe = fnDevolucao;
  } else if (Purpose() == "NF-E COMPLEMENTAR") {
    ctx_.PurposeLabel = "COMPLEMENTAR";
    ide.finNFe = fnComplementar;
  }
  ide.tpNF = tnEntrada;
  ctx_.DirectionLabel = "ENTRADA";
  // The soft stop comes after the labels and direction are set, and before idDest, which needs the
  // counterpart's state.
  if (counterpart_.Empty()) SoftStop(s_.Op, msg::kContribuinteFirst);

  // Compares the issuer's and the counterpart's ESTADO texts. An entry is therefore only internal
  // or interstate, never doExterior.
  ide.idDest = s_.Issuer.Text("ESTADO") != counterpart_.Text("ESTADO") ? doInterestadual : doInterna;
  ide.tpEmis = s_.Engine.Configuracoes().Geral().FormaEmissao;
  if (s_.Settings.FormaEmissao != teNormal) {
    ide.xJust = s_.Settings.ContingencyReason;
    // Without a recorded start, dhCont is the already zoned issue instant.
    ide.dhCont = s_.Settings.ContingencyStart(s_.Engine.Configuracoes().WebServices().TimeZoneConf,
                                              static_cast<int>(s_.Header.Integer("COD_ESTADO")), now);
  }
  ide.tpAmb = s_.Settings.Ambiente;
  ide.verProc = s_.Header.Text("VERSAO_SISTEMA");
  ide.cUF = static_cast<int>(s_.Header.Integer("COD_ESTADO"));
  ide.cMunFG = static_cast<int>(s_.Header.Integer("COD_CIDADE"));
  // The reference is added whatever the purpose; only an empty key skips it.
  if (!s_.ReferenceKey.empty()) {
    ide.NFref.emplace_back();
    ide.NFref.back().refNFe = s_.ReferenceKey;
  }
  if (s_.Engine.DANFE) ide.tpImp = s_.Engine.DANFE->TipoDANFE();
}

void ReturnComposition::Issuer() { FillIssuer(s_.Issuer, s_.Op, false, moNFe, nfe_.emit); }

void ReturnComposition::Recipient() {
  // Re-reads the counterpart instead of trusting Identification's copy. An empty result shows the
  // second message, which differs from the first only in the missing final period.
  counterpartRows_ = s_.Dm.DestinatarioDev(s_.Header.Integer("NUMERO"));
  counterpart_ = RowView::First(counterpartRows_);
  if (counterpart_.Empty()) SoftStop(s_.Op, msg::kContribuinteSecond);
  const RowView& r = counterpart_;
  Dest& dest = nfe_.dest;
  dest.CNPJCPF = r.Text("CNPJ");
  // An empty IE marks the counterpart non-contributing and clears any IE left in the note.
  if (!r.Text("IE").empty()) {
    dest.IE = r.Text("IE");
    dest.indIEDest = inContribuinte;
  } else {
    dest.IE.clear();
    dest.indIEDest = inNaoContribuinte;
  }
  dest.ISUF = r.Text("SUFRAMA");
  dest.xNome = r.Text("RAZAO_SOCIAL");
  FillAddress(r, s_.Op, AddressRule::Complete, dest.enderDest);
}

void ReturnComposition::AuthorizedDownloaders() {
  // The accountant and the company's own list: the per-order list belongs to no entry.
  const erp::Rows rows = s_.Dm.AutDocsXml(0);
  // A company with no downloader configured stops the composition before any item is read.
  if (rows.empty()) SoftStop(s_.Op, msg::kNoDownloader);
  for (const erp::Row& row : rows) nfe_.autXML.push_back(AutXML{row.text("CPFCNPJ")});
}

bool ReturnComposition::Items() {
  // The counterpart row serves as the recipient for the item rules, such as the Simples Nacional
  // recipient fields.
  const ItemLineSources sources{s_.Dm, s_.Op, ctx_, s_.Settings, s_.Header, s_.Issuer, counterpart_};
  return ComposeItemLines(sources, kReturnNFeItems, nfe_);
}

void ReturnComposition::ClearExportAndPurchase() {
  nfe_.exporta.UFSaidaPais.clear();
  nfe_.exporta.xLocExporta.clear();
  nfe_.compra.xNEmp.clear();
  nfe_.compra.xCont.clear();
}

// Same frame as ComposeOrderNFe: the note is added first and the flag and sums reset. A soft stop
// leaves CompositionFailed "Sim", and failed items return early with it untouched.
void ComposeReturnNFe(ReturnSources& sources) {
  NotaFiscal& nota = sources.Engine.NotasFiscais().Add();
  sources.Context.FinalConsumerFlag.clear();
  sources.Context.Sums = RunningSums{};
  ReturnComposition step(sources, nota.NFe);
  try {
    step.Numbering();
    step.Identification();
    step.Issuer();
    step.Recipient();
    step.AuthorizedDownloaders();
    if (!step.Items()) return;
    step.Totals();
    step.TransportAndPayment();
    step.AdditionalInformation();
    step.ClearExportAndPurchase();
  } catch (const CompositionStop&) {
    sources.Context.CompositionFailed = "Sim";
  }
}

} // namespace pravex::composition
