// The emission workflow: generate (action 0), generate and send (1), or send the stored XML (2).
#include "workflows/Emission.h"

#include "composition/RandomCode.h"
#include "composition/RowView.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "erp/Sql.h"
#include "workflows/ComposeOrder.h"
#include "workflows/NoteFolders.h"
#include "workflows/WorkflowEnd.h"

#include <chrono>

namespace pravex::workflows {

// Clears the values a run reports: the return record, the composition's failure flag and number
// text, the code, key, lot, elapsed time and last failure.
void Emission::ResetReturnValues() {
  Values = ReturnValues{};
  Composition.CompositionFailed.clear();
  Composition.NoteNumberText.clear();
  RandomCode.clear();
  AccessKey.clear();
  Lot.clear();
  Elapsed = 0;
  LastFailure.clear();
  // A failure before the authority answers must not be recorded with an earlier note's answer.
  w_.Engine().WebServices().Enviar.Clear();
  w_.Engine().WebServices().Retorno.Clear();
}

// returnId stays 0 unless RecordOutcome runs. An early return (failed composition, expired offline
// deadline) records nothing. WorkflowEnd's destructor runs on every exit, including the rethrown
// SilentAbort.
void Emission::RunEmissionWorkflow(int model, EmissionAction action, long long& returnId) {
  ResetReturnValues();
  returnId = 0;
  // The workflow's reads share transactions between its writes (each write commits on its own).
  erp::ReadBatch reads(w_.Dm().Connection());
  const DateTime today = w_.Now();
  FolderYear = today.year;
  FolderMonth = today.month;
  const bool synchronous = w_.Sincrono();
  const long long orderId = CurrentOrderId;
  identification_ = w_.Dm().IDNFe(orderId);
  const composition::RowView id = composition::RowView::First(identification_);
  // The lot is the digits of the identification's NUMERO field.
  Lot = SomenteNumeros(id.Text("NUMERO"));

  const erp::Rows order = w_.Dm().EditarPedido(orderId);
  // A code already stored on the order is reused; otherwise one is derived from the digits of
  // NF_NUM. The leading "0" lets stoll accept a number with no digits: "A-12" becomes "012", which
  // is 12, and "" becomes "0", which is 0.
  if (!order.empty() && !order.front().isNull("NFS_NF_CNF"))
    RandomCode = order.front().text("NFS_NF_CNF");
  else
    RandomCode = composition::GerarCNf8Valid(static_cast<std::uint32_t>(std::stoll("0" + SomenteNumeros(id.Text("NF_NUM")))), 20);

  NotasFiscais& notas = w_.Engine().NotasFiscais();
  notas.Clear();
  // Built after the engine's notes are cleared, so the same cleanup runs again when this function
  // leaves by any path.
  WorkflowEnd end(w_);
  const std::string modelWord = ModelWord(model);
  bool authorizedToPrint = false;
  try {
    switch (action) {
      case EmissionAction::Generate:
        // A failed composition returns before anything is signed or recorded. The generated note
        // is signed, validated and written, then its copy goes to the in-processing folder without
        // monthly separation, with no send and an elapsed time of 0.
        if (!ComposeAndGenerate(model)) return;
        notas.Assinar();
        notas.Validar();
        notas[0].GravarXML();
        ShowSendResponse(model == 65 ? 1 : 0, synchronous);
        CollectReturnValues(model, Lot, 0, 0);
        SaveCopy(InProcessingFolder(w_.ExecutableFolder(), model), false);
        RecordOutcome(returnId);
        break;
      case EmissionAction::GenerateAndSend:
        if (!ComposeAndGenerate(model)) return;
        // Printing is allowed only once SendAndRecord returns; any throw inside it leaves
        // authorizedToPrint false.
        SendAndRecord(model, w_.Sincrono(), 1, returnId);
        authorizedToPrint = true;
        break;
      case EmissionAction::SendStored: {
        // The order keeps the key of its stored XML also when that file cannot be sent.
        if (!order.empty()) AccessKey = order.front().text("NFS_NF_CHAVEACESSO");
        const std::string path = StoredXmlPath(orderId);
        if (path.empty()) throw EDFeException("XML da nota não encontrado para o pedido " + std::to_string(orderId));
        notas.LoadFromFile(path);
        notas.Validar();
        // A stored NFC-e that fails the offline-deadline check returns here with no send and no
        // record.
        if (model == 65 && !CheckOfflineDeadline()) return;
        // Once loaded, the key comes from the note itself rather than from the order.
        AccessKey = notas[0].NumID();
        LabelsFromGeneration(notas[0].NFe);
        AdditionalInfoOfOrder(orderId, notas[0].NFe);
        // A stored note is always sent synchronously, whatever the session's setting.
        SendAndRecord(model, true, 2, returnId);
        authorizedToPrint = true;
        break;
      }
    }
  } catch (const SilentAbort&) {
    // Rethrown unrecorded; only WorkflowEnd's cleanup runs.
    throw;
  } catch (const std::exception& e) {
    // Any other failure is recorded with the model word, code and key known at that point;
    // returnId stays 0.
    LastFailure = LastSendStatus(&e);
    RecordSendFailure(orderId, modelWord, RandomCode, AccessKey);
  }
  // Printed once the outcome is recorded: a printer failure must not turn an authorized note
  // into a failed send.
  if (authorizedToPrint) PrintAuthorized();
}

void Emission::Compose(int model) {
  ComposeOrder(w_, Composition, model, identification_, CurrentOrderId, std::to_string(CurrentOrderId), RandomCode);
}

// When no return record exists for CurrentReturnId, the labels are read from the note instead.
void Emission::LabelsFromGeneration(const NFe& nfe) {
  const erp::Rows generation = w_.Dm().EditarRetorno(CurrentReturnId);
  if (generation.empty()) return LabelsFromNote(nfe);
  Composition.NoteNumberText = generation.front().text("NFSR_NF_NUMERO");
  Composition.DirectionLabel = generation.front().text("NFSR_TIPO");
  Composition.PurposeLabel = generation.front().text("NFSR_FINALIDADE");
}

// The key and code are stored on the order before any send, so a send that fails later still
// leaves the order with its key.
bool Emission::ComposeAndGenerate(int model) {
  Compose(model);
  if (!Composition.CompositionFailed.empty()) return false;
  NotasFiscais& notas = w_.Engine().NotasFiscais();
  notas.GerarNFe();
  AccessKey = notas[0].NumID();
  RecordKeyAndCode(CurrentOrderId, AccessKey, RandomCode);
  return true;
}

// The order is send, show, collect with the measured time, save a monthly copy in the authorized
// folder, then record. The answer's status is not checked here.
void Emission::SendAndRecord(int model, bool synchronous, int type, long long& returnId) {
  Send(synchronous);
  ShowSendResponse(model == 65 ? 1 : 0, synchronous);
  CollectReturnValues(model, Lot, type, Elapsed);
  SaveCopy(AuthorizedFolder(w_.ExecutableFolder(), model), true);
  RecordOutcome(returnId);
}

void Emission::Send(bool synchronous) {
  const auto start = std::chrono::steady_clock::now();
  w_.Engine().Enviar(Lot, false, synchronous, false);
  // Only the engine's send is timed, in milliseconds on the steady clock.
  Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// This changes the engine's folder settings; WorkflowEnd's call to Paths() sets them back.
void Emission::SaveCopy(const std::string& folder, bool monthly) {
  auto& arquivos = w_.Engine().Configuracoes().Arquivos();
  arquivos.setSepararPorMes(monthly);
  arquivos.PathNFe = folder;
  w_.Engine().NotasFiscais()[0].GravarXML();
}

// returnId is assigned inside the transaction, so it only holds an id from a committed record.
void Emission::RecordOutcome(long long& returnId) {
  // The order's outcome and its return record reach the database together or not at all.
  erp::atomically(w_.Dm().Connection(), [&] {
    RecordOrderOutcome(CurrentOrderId, Composition.ComposedAdditionalInfo);
    returnId = AppendReturnRecord(Values, CurrentOrderId, AccessKey);
  });
}

// Prints nothing without a DANFE; otherwise it prints only the notes the engine reports as
// confirmed.
void Emission::PrintAuthorized() {
  NFeEngine& engine = w_.Engine();
  if (!engine.DANFE) return;
  for (int i = 0; i < engine.NotasFiscais().Count(); ++i)
    if (engine.NotasFiscais()[i].Confirmada()) engine.DANFE->ImprimirDANFE(engine.NotasFiscais()[i]);
}

} // namespace pravex::workflows
