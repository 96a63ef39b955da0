/*
 * Voids ranges of note numbers at the authority and records the outcome in the ERP. It starts
 * either from a selected order or from a row of the outgoing or entry XML lists. Each entry point
 * stores its origin and the order or return record it came from, then calls btnInutilizarClick,
 * which shows the dialog, sends the request and fills result_. The entry point then writes its
 * records in one transaction through Record and prints the receipt. A refusal or transport failure
 * ends inside btnInutilizarClick with SilentAbort.
 */
#include "workflows/NumberVoiding.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "erp/Sql.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/Consultations.h"
#include "workflows/OutcomeNotice.h"
#include "workflows/OutcomeTexts.h"
#include "workflows/Printing.h"
#include "workflows/RecordTexts.h"
#include "workflows/SelectionRequired.h"
#include "workflows/WorkflowEnd.h"

#include <QDate>

namespace pravex::workflows {

namespace {

// The model column: "65" for NFC-e, "55" otherwise.
std::string ModelColumn(bool nfce) { return nfce ? "65" : "55"; }

} // namespace

// Returns true after showing a message when the voiding must not start. That happens on any
// refusal from RecusaForaDaSVC for the current emission form, or on an NFC-e setup whose emission
// form is offline, which also opens the settings page.
bool NumberVoiding::StoppedOffline() {
  // SVC voids no numbers: the operator is told before choosing a range.
  if (const std::string refusal =
          webservices::RecusaForaDaSVC(s_.Engine().Configuracoes().Geral().FormaEmissao, "A Inutilização de numeração");
      !refusal.empty()) {
    s_.Op().ShowMessage(QString::fromStdString(refusal));
    return true;
  }
  if (s_.Model() != moNFCe || s_.Engine().Configuracoes().Geral().FormaEmissao != teOffLine) return false;
  s_.Op().ShowMessage(QStringLiteral("ATENÇÃO: EMISSÃO = OFFLINE! - Verifique a conexão com a internet e altere a "
                                     "\"Forma de Emissão\"."));
  s_.View().BringToFront(pgConfiguracoes);
  return true;
}

bool NumberVoiding::Button14Click(const SelectedRow& order) {
  // Origin is set before anything else. btnInutilizarClick keeps it across the reset of result_,
  // and its failure path uses it to choose the record to update.
  result_.Origin = "PEDIDO";
  if (StoppedOffline()) return false;
  // The question below is about the selected order: there must be one (a range of no order is
  // voided by answering No).
  if (!RowSelected(s_, order, RowKind::Order)) return false;
  WorkflowEnd end(s_);
  // The service status is consulted before the dialog opens.
  Consultations(s_).btnStatusServClick();
  currentOrderId_ = 0;
  VoidingRequest preset;
  // Yes presets the dialog with the order's model and number as a one-number range and remembers
  // the order. No leaves the order id at 0, so nothing is linked to the order.
  if (s_.Op().Confirm(QStringLiteral("ATENÇÃO! Esta inutilização corresponde ao \"PEDIDO\" selecionado?"))) {
    preset.Model = order->Text(QStringLiteral("NF_MOD")).trimmed();
    preset.InitialNumber = preset.FinalNumber = order->Text(QStringLiteral("NF_NUM")).trimmed();
    currentOrderId_ = order->Value(QStringLiteral("CODIGO")).toLongLong();
  }
  if (!btnInutilizarClick(preset)) return false;

  const bool nfce = s_.Model() == moNFCe;
  // Appends one record per number, so a range of 5 to 7 appends three. With an order, each record
  // carries its id and six-digit number. The order then gets the reason in NFS_NF_RET and is
  // deleted, all in the same transaction.
  const bool recorded = Record([&] {
    for (long long n = result_.InitialNumber; n <= result_.FinalNumber; ++n) {
      erp::Fields fields = {{"NFSR_NF_NUMERO", ZeroPadded(n, 9)}};
      if (currentOrderId_ != 0) {
        fields.emplace_back("NFSR_FKNFS_ID", currentOrderId_);
        fields.emplace_back("NFSR_PED_NUMERO", ZeroPadded(currentOrderId_, 6));
      }
      fields.emplace_back("NFSR_NF_MODELO", ModelColumn(nfce));
      fields.emplace_back("NFSR_AMBIENTE", EnvironmentText(s_.Settings().Ambiente));
      for (auto& field : VoidingFields(result_.Reason + " - ATENÇÃO! INUTILIZAÇÃO SEM VÍNCULO A PEDIDO"))
        fields.push_back(std::move(field));
      fields.emplace_back("NFSR_RECIBO_DATA_ENTREGA", DateValue(result_.Date));
      fields.emplace_back("NFSR_RECIBO_HORA_ENTREGA", TimeValue(result_.Time));
      s_.Dm().NFSRetornoAppend(fields);
    }
    if (currentOrderId_ != 0) {
      s_.Dm().EditarPedidoApply(currentOrderId_, {{"NFS_NF_RET", Truncated(result_.Reason, 300)}});
      s_.Dm().DeleteOrder(currentOrderId_);
    }
  });
  // The lists are refreshed and the receipt printed whether or not the records were written.
  s_.View().Refresh(List::Saidas);
  s_.View().Refresh(List::XmlSaidas);
  PrintReceipt();
  return recorded;
}

bool NumberVoiding::btnInutilizarNumClick(const SelectedRow& xml) { return FromXmlList(XmlList::Outgoing, xml); }

bool NumberVoiding::btnInutilizarNumDevClickClick(const SelectedRow& xml) { return FromXmlList(XmlList::Entries, xml); }

bool NumberVoiding::FromXmlList(XmlList list, const SelectedRow& xml) {
  const bool outgoing = list == XmlList::Outgoing;
  result_.Origin = "XML";
  // A row whose COD_INUT is "102" is already voided and is never sent again.
  if (xml && xml->Text(QStringLiteral("COD_INUT")) == QLatin1String("102")) {
    s_.Op().ShowMessage(QStringLiteral("Essa numeração encontra-se permanentemente inutilizada!"));
    s_.View().Focus(outgoing ? Button::AtualizarXML : Button::AtualizarXMLEntradas);
    return false;
  }
  // The offline stop applies only to the outgoing list.
  if (outgoing && StoppedOffline()) return false;
  WorkflowEnd end(s_);
  Consultations(s_).btnStatusServClick();
  currentReturnId_ = 0;
  VoidingRequest preset;
  if (xml) {
    preset.Model = xml->Text(QStringLiteral("MODELO")).trimmed();
    preset.InitialNumber = preset.FinalNumber = xml->Text(QStringLiteral("NF_NUMERO")).trimmed();
    currentReturnId_ = xml->Value(QStringLiteral("CODIGO")).toLongLong();
  }
  if (!btnInutilizarClick(preset)) return false;

  // The entry list always records model "55"; the outgoing list follows the session's model.
  const std::string model = ModelColumn(outgoing && s_.Model() == moNFCe);
  // Each number's own record: the one of its number and model (another model's note of the same
  // number is another document).
  std::vector<std::pair<long long, long long>> plan; // number, record (0: a new one)
  // Existing records are looked up before the transaction, so the writes inside it only update or
  // append.
  for (long long n = result_.InitialNumber; n <= result_.FinalNumber; ++n) {
    long long record = 0;
    for (const erp::Row& r : s_.Dm().EditarRetInut(ZeroPadded(n, 9)))
      if (r.text("NFSR_NF_NUMERO") == ZeroPadded(n, 9) && r.text("NFSR_NF_MODELO") == model) {
        record = r.integer("NFSR_ID");
        break;
      }
    plan.emplace_back(n, record);
  }
  const bool recorded = Record([&] {
    for (const auto& [n, record] : plan) {
      // A number that has a record gets the voiding fields written over it; a number without one
      // gets a new record.
      if (record) {
        s_.Dm().EditarRetornoApply(record, VoidingFields(result_.Reason));
        continue;
      }
      erp::Fields fields = {{"NFSR_NF_NUMERO", ZeroPadded(n, 9)}, {"NFSR_NF_MODELO", model}};
      // A number voided from "Xml Entradas" is listed there: the record says which side voided it.
      if (!outgoing) fields.emplace_back("NFSR_TIPO", std::string("ENTRADA"));
      for (auto& field : VoidingFields(result_.Reason)) fields.push_back(std::move(field));
      s_.Dm().NFSRetornoAppend(fields);
    }
  });
  s_.View().Refresh(outgoing ? List::XmlSaidas : List::XmlEntradas);
  PrintReceipt();
  return recorded;
}

// The columns shared by every record of the voiding, taken from result_. The reason and the
// justification are cut to 255 and 300 characters.
erp::Fields NumberVoiding::VoidingFields(const std::string& reason) const {
  return {{"NFSR_INUT_ID", result_.VoidingId},
          {"NFSR_INUT_CODSTATUS", std::to_string(result_.StatusCode)},
          {"NFSR_INUT_DESCSTATUS", Truncated(reason, 255)},
          {"NFSR_INUT_PROTOCOLO", result_.Protocol},
          {"NFSR_INUT_NUMINICIAL", result_.InitialNumber},
          {"NFSR_INUT_NUMFINAL", result_.FinalNumber},
          {"NFSR_INUT_JUSTIF", Truncated(result_.Justification, 300)},
          {"NFSR_INUT_DATA", DateValue(result_.Date)},
          {"NFSR_INUT_HORA", TimeValue(result_.Time)}};
}

// Runs the writes in one transaction. On failure it shows the protocol and the receipt file, since
// the authority already registered the voiding, and returns false instead of raising.
bool NumberVoiding::Record(const std::function<void()>& writes) {
  WaitOverlayGuard wait(s_.Op());
  try {
    erp::atomically(s_.Dm().Connection(), writes);
    return true;
  } catch (const std::exception& e) {
    s_.Op().CloseWaitOverlay();
    s_.Op().ShowError(QStringLiteral("A inutilização foi homologada na SEFAZ (protocolo ") +
                      QString::fromStdString(result_.Protocol) +
                      QStringLiteral("), mas o banco de dados recusou a gravação: ") +
                      QString::fromUtf8(e.what()).simplified() + QStringLiteral(". Arquivo da inutilização: ") +
                      QString::fromStdString(result_.File));
    return false;
  }
}

void NumberVoiding::PrintReceipt() {
  // The operator reads the outcome first, then what became of the receipt.
  PrintThenTell(s_,
                VoidingOutcomeText(result_.InitialNumber, result_.FinalNumber, result_.StatusCode, result_.Reason,
                                   result_.Protocol),
                [&] {
                  // Prints only when the engine named a receipt file.
                  if (!result_.File.empty()) Printing(s_).PrintVoiding(result_.File);
                });
}

// Resets result_ but keeps Origin. A cancelled dialog returns false with nothing sent.
bool NumberVoiding::btnInutilizarClick(const VoidingRequest& preset) {
  const std::string origin = result_.Origin;
  result_ = {};
  result_.Origin = origin;
  const VoidingRequest request = dialog_.ShowModal(preset);
  if (request.Cancelled) return false;

  NFeEngine& engine = s_.Engine();
  auto& inutilizacao = engine.WebServices().Inutilizacao;
  const long long initial = request.InitialNumber.trimmed().toLongLong();
  const long long final = request.FinalNumber.trimmed().toLongLong();
  {
    WaitOverlayGuard wait(s_.Op());
    // The engine's notes and events are emptied before the request.
    engine.NotasFiscais().Clear();
    engine.EventoNFe().Clear();
    try {
      engine.WebServices().Inutiliza(SomenteNumeros(s_.Settings().Emitente.CNPJ.toStdString()),
                                     request.Justification.toStdString(), request.Year.toInt(), request.Model.toInt(),
                                     request.Series.toInt(), static_cast<int>(initial), static_cast<int>(final));
    } catch (const SilentAbort&) {
      throw;
    } catch (const std::exception& e) {
      s_.Op().CloseWaitOverlay();
      const std::string failure = QString::fromUtf8(e.what()).simplified().toStdString();
      // There are three outcomes: an answer from the authority (cStat above zero), shown as "cStat
      // - xMotivo"; a request that left but got no answer; and a request that never left.
      const bool answered = inutilizacao.cStat > 0;
      const std::string status = answered ? std::to_string(inutilizacao.cStat) + " - " + inutilizacao.xMotivo
                                 : inutilizacao.RequisicaoEnviada
                                     ? "A SEFAZ não respondeu e pode ter registrado a inutilização. Falha: " + failure
                                     : "A inutilização não foi enviada à SEFAZ: " + failure;
      // The authority's refusal stays on what the voiding was started from; without an answer
      // nothing is recorded.
      if (answered && result_.Origin == "PEDIDO" && currentOrderId_ != 0)
        s_.Dm().EditarPedidoApply(currentOrderId_, {{"NFS_NF_RET", Truncated(status, 300)}});
      else if (answered && result_.Origin != "PEDIDO" && currentReturnId_ != 0)
        s_.Dm().EditarRetornoApply(currentReturnId_, {{"NFSR_INUT_CODSTATUS", std::to_string(inutilizacao.cStat)},
                                                      {"NFSR_INUT_DESCSTATUS", Truncated(inutilizacao.xMotivo, 255)}});
      s_.View().ShowResponse(inutilizacao.RetWS, inutilizacao.RetornoWS);
      // A voiding from an order refreshes "Saídas"; one from either XML list refreshes both XML
      // lists.
      if (result_.Origin == "PEDIDO") {
        s_.View().Refresh(List::Saidas);
      } else {
        s_.View().Refresh(List::XmlSaidas);
        s_.View().Refresh(List::XmlEntradas);
      }
      s_.Op().ShowMessage(QString::fromStdString(status));
      // The message has already been shown, so the workflow ends without another one.
      throw SilentAbort();
    }
  }
  s_.View().ShowResponse(inutilizacao.RetWS, inutilizacao.RetornoWS);
  result_.StatusCode = inutilizacao.cStat;
  result_.Reason = inutilizacao.xMotivo;
  result_.Protocol = inutilizacao.Protocolo;
  // The voiding id drops the first two characters of the engine's ID when the ID is longer than
  // two characters.
  result_.VoidingId = inutilizacao.ID.size() > 2 ? inutilizacao.ID.substr(2) : inutilizacao.ID;
  result_.File = inutilizacao.NomeArquivo;
  result_.InitialNumber = initial;
  result_.FinalNumber = final;
  result_.Justification = request.Justification.toStdString();
  // The date and time come from the session clock at the moment the answer is read.
  const DateTime now = s_.Now();
  result_.Date = DateText(now);
  result_.Time = TimeText(now);
  return true;
}

} // namespace pravex::workflows
