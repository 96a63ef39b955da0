#pragma once
// The main road: an outgoing order of "Saídas" becomes a note — its number reserved, composed,
// signed, validated, sent — and the outcome is recorded on the order and as a return record; a
// generated note of "Xml Saídas" is sent; an order's pending XML is consulted.
#include "workflows/EmissionOutcome.h"
#include "workflows/EmissionRecords.h"
#include "workflows/EmissionState.h"
#include "workflows/OfflineDeadline.h"
#include "workflows/OrderNumbering.h"
#include "workflows/OrderXmlConsultation.h"
#include "workflows/ReturnValuesCollector.h"
#include "workflows/SendResponse.h"
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

enum class EmissionAction { Generate, GenerateAndSend, SendStored };

class Emission {
public:
  explicit Emission(IssuerSession& s);

  // --- the buttons, given the selected row of their list ---
  EmissionOutcome btnGerarClick(const SelectedRow& order);           // "GERAR XML" on "Saídas"
  EmissionOutcome btnGerarEnviarNFeClick(const SelectedRow& order);  // "GERAR XML E ENVIAR" on "Saídas"
  EmissionOutcome btnEnviarClick(const SelectedRow& xml);            // "ENVIAR XML" on "Xml Saídas"
  void Btn_ConsultarXmlPedidoClick(const SelectedRow& order);        // "CONSULTAR XML" on "Saídas"
  // Sends the stored XML of a note issued in EPEC (its order and record of "Xml Saídas") to the
  // state, in normal emission, and records the answer as "ENVIAR XML" does.
  EmissionOutcome SendPendingEpec(long long orderId, long long epecReturnId);

  // The workflow on an order whose number is linked; sending a stored XML names its generation
  // record and its row of "Xml Saídas".
  EmissionOutcome RunEmissionWorkflow(ModeloDF model, EmissionAction action, long long orderId,
                                      long long generationReturnId = 0, const SelectedRow& xml = {});

private:
  // The steps the two "Saídas" buttons share: value check, number, workflow.
  EmissionOutcome GenerateFromSelectedOrder(EmissionAction action, const SelectedRow& order);
  void Compose(ModeloDF model);
  // Composes, generates and records the key; false after a composer's stop.
  bool ComposeAndGenerate(ModeloDF model);
  // Sends, shows and collects the answer, stores the note under "Autorizadas" and records it.
  long long SendAndRecord(ModeloDF model, bool synchronous, ReturnKind kind);
  void Send(bool synchronous);
  // Signs and checks the note, and keeps it in its monthly folder and in "emProcessamento" before it leaves.
  void SignAndKeep(ModeloDF model);
  // An NFC-e in the off-line emission form is signed, stored as pending and printed without the
  // authority; "ENVIAR XML" sends it within 24 hours.
  bool IssuedOffLine(ModeloDF model) const;
  long long RecordOffLine();
  // An NF-e in the EPEC form: signed and stored, its EPEC registered at the national environment,
  // recorded as issued in EPEC and printed with the registration; the state gets it later.
  bool IssuedInEpec(ModeloDF model) const;
  long long RecordEpec();
  void PrintEpec();
  // The record of "Xml Saídas" of the order's note issued in EPEC and not yet authorized; 0 when none.
  long long PendingEpecRecord(const erp::Rows& order);
  // A note issued in EPEC that the state refused: the operator is told what to do.
  void TellEpecRefused(const std::string& failure);
  // A note whose send got no answer, or a duplicity, may be authorized all the same: the note
  // loaded in the engine is consulted, and when the authority has it authorized it is stored and
  // recorded with the original protocol. False when the authority does not have it authorized.
  bool RecordIfAuthorized(ModeloDF model, long long& returnId);
  // Before a new send of an order whose last attempt got no answer (or a duplicity): its pending
  // XML is consulted first; true when that settled the order.
  bool ResolvedBeforeSending(ModeloDF model, const erp::Rows& order, long long& returnId);
  void PrintAuthorized();
  EmissionOutcome Outcome(long long returnId) const;

  IssuerSession& s_;
  EmissionState state_;
  OrderNumbering numbering_;
  EmissionRecords records_;
  ReturnValuesCollector collector_;
  SendResponse response_;
  OfflineDeadline deadline_;
  OrderXmlConsultation consultation_;
  int folderYear_ = 0, folderMonth_ = 0;
  bool sent_ = false;  // the note went out to the authority in this workflow
  std::string epecProtocol_; // the EPEC registered in this workflow
};

} // namespace pravex::workflows
