#pragma once
// The issuer's own note of entry for an entry of "Entradas" (a customer return, a complementary
// note): its number reserved or its link checked, composed, signed and validated or sent, and
// recorded on the entry (EMP_ENTRADA) and as a return record (EMP_NFS_RETORNO); a generated note of
// "Xml Entradas" sent from its file.
#include "workflows/EmissionOutcome.h"
#include "workflows/EmissionRecords.h"
#include "workflows/EmissionState.h"
#include "workflows/OrderNumbering.h"
#include "workflows/ReturnValuesCollector.h"
#include "workflows/SendResponse.h"
#include "workflows/SessionTypes.h"
#include "workflows/SignatureCheck.h"

namespace pravex::workflows {

class EntryEmission {
public:
  explicit EntryEmission(IssuerSession& s);

  // --- the buttons, given the selected row of their list ---
  // The key of the note a return or complementary note refers to is asked of the operator unless
  // given (the command line gives it).
  EmissionOutcome btnGerarEntradaClick(const SelectedRow& entry, const std::string& referenceKey = {});
  EmissionOutcome btnGerarEnviarEntradaClick(const SelectedRow& entry, const std::string& referenceKey = {});
  EmissionOutcome btn_EnviarDevClick(const SelectedRow& xml);           // "ENVIAR XML" on "Xml Entradas"

  // --- their steps, on the entry CurrentOrderId ---
  void btnGerarDevolucaoClick();                     // compose, sign, validate, save
  void btnCriarEnviarDevClick();                     // compose, generate, send
  void CarregarXMLDevEnviar(const SelectedRow& xml); // load the stored note and send it

private:
  // The entry of the row, its value and the form of emission; false when the button ends there.
  bool Accepts(const SelectedRow& entry, bool offlineRefused);
  // The note the entry's note refers to, before any number is taken: the given key, or the
  // operator's for a return or a complementary note. False when the button ends there.
  bool ReferenceChosen(const std::string& given);
  // The entry's number: reserved when it has none, else checked against the recorded notes (when
  // `checkLink`). False when the button ends there.
  bool NumberLinked(bool checkLink);
  bool LinkIsWrong(const erp::Row& entry);
  // Empties the engine and composes the entry's note; false after the composer's stop.
  bool Compose();
  // Sends the loaded note; true when the authority authorized it, also when its answer was lost
  // (or was a duplicity) and a consultation finds it authorized.
  bool Send(bool synchronous);
  // A send whose outcome was never recorded (the program stopped, the record was refused) left its
  // signed XML in "emProcessamento": when the authority has that note authorized, it is the one
  // loaded and recorded, with no second send. False otherwise; the engine is then left empty when
  // the pending note had replaced the composed one.
  bool SettledByPendingSend();
  // Refusals and failures recorded on the entry; the note kept in "emProcessamento".
  void RecordFailure(const std::string& status);
  void PrintAuthorized();
  EmissionOutcome Outcome(long long returnId) const;

  IssuerSession& s_;
  EmissionState state_;
  OrderNumbering numbering_;
  EmissionRecords records_;
  ReturnValuesCollector collector_;
  SendResponse response_;
  SignatureCheck signature_;
  ReturnKind sentAs_ = ReturnKind::Sent;
  int folderYear_ = 0, folderMonth_ = 0;
  std::string referenceKey_;
};

} // namespace pravex::workflows
