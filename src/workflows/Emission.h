#pragma once
// The main road: an outgoing order of "Saídas" becomes a note — its number reserved, composed,
// signed, validated, sent — and the outcome is recorded on the order and as a return record; a
// generated note of "Xml Saídas" is sent; an order's pending XML is consulted.
#include "workflows/MainWindow.h"
#include "workflows/ReturnValues.h"

#include <string>

namespace pravex::workflows {

enum class EmissionAction { Generate = 0, GenerateAndSend = 1, SendStored = 2 };

class Emission {
public:
  explicit Emission(MainWindow& window) : w_(window) {}

  // --- the buttons ---
  void btnGerarClick();           // "GERAR XML" on "Saídas"
  void btnGerarEnviarNFeClick();  // "GERAR XML E ENVIAR" on "Saídas"
  void btnEnviarClick();          // "ENVIAR XML" on "Xml Saídas"
  void Btn_ConsultarXmlPedidoClick();  // "CONSULTAR XML" on "Saídas"

  // --- the operations, models as 55 or 65 ---
  bool CheckLinkedNumber(long long orderId, int model);
  void ReserveInvoiceNumber(long long orderId, int model);
  // Hands back the NFSR_ID of the new return record (0 when none was appended).
  void RunEmissionWorkflow(int model, EmissionAction action, long long& returnId);
  void RecordKeyAndCode(long long orderId, const std::string& accessKey, const std::string& randomCode);
  void RecordSendFailure(long long orderId, const std::string& modelWord, const std::string& randomCode,
                         const std::string& accessKey);
  // type: 0, 1, 2 as the action; 3 after a consultation.
  void CollectReturnValues(int model, const std::string& lot, int type, long long elapsed);
  // mode: 0 model 55, 1 model 65, 2 consultation.
  void ShowSendResponse(int mode, bool synchronous);
  void RecordOrderOutcome(long long orderId, const std::string& additionalInfo);
  long long SaveAdditionalInfo(const std::string& text);
  long long AppendReturnRecord(const ReturnValues& values, long long orderId, const std::string& accessKey);
  std::string StoredXmlPath(long long orderId);
  bool CheckOfflineDeadline();
  void ConsultOrderXml();

  // --- what the window keeps during a workflow ---
  long long CurrentOrderId = 0;
  long long CurrentReturnId = 0;
  composition::CompositionContext Composition;  // CompositionFailed, NoteNumberText, labels, additional info
  ReturnValues Values;
  std::string RandomCode, AccessKey, Lot;
  long long Elapsed = 0;
  // Year and month of the monthly folder the last workflow stored its note in.
  int FolderYear = 0, FolderMonth = 0;
  // The text of the last failure recorded on the order (what its list row shows).
  std::string LastFailure;

private:
  void ResetReturnValues();
  // The steps the two "Saídas" buttons share: value check, number, workflow.
  void GenerateFromSelectedOrder(EmissionAction action, int& selectedColumn);
  void Compose(int model);
  // A note that was not composed now (consulted, sent from its file) gives the direction and
  // purpose labels from the document, and keeps the additional information stored for its order
  // (the document's when none is).
  void LabelsFromNote(const NFe& nfe);
  void AdditionalInfoOfOrder(long long orderId, const NFe& nfe);
  // A generated note sent from its file keeps the number and labels of its generation record.
  void LabelsFromGeneration(const NFe& nfe);
  // Composes, generates and records the key; false after a composer's stop.
  bool ComposeAndGenerate(int model);
  // Sends, shows and collects the answer, stores the note under "Autorizadas" and records it.
  void SendAndRecord(int model, bool synchronous, int type, long long& returnId);
  void Send(bool synchronous);
  void SaveCopy(const std::string& folder, bool monthly);
  void RecordOutcome(long long& returnId);
  void PrintAuthorized();
  std::string LastSendStatus(const std::exception* failure) const;
  int Model() { return w_.Modo() == 1 ? 65 : 55; }

  MainWindow& w_;
  erp::Rows identification_;  // the identification query (IDNFe) of the order
};

} // namespace pravex::workflows
