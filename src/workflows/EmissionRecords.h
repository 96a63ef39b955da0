#pragma once
// Recording the outcome of the main road on the order (EMP_NFS), in the additional information
// (EMP_NFS_INF_ADICIONAIS) and as a new return record (EMP_NFS_RETORNO); the copies of the note
// in the "emProcessamento" and "Autorizadas" folders.
#include "workflows/EmissionState.h"
#include "workflows/SessionTypes.h"

#include <QScopeGuard>

#include <exception>
#include <string>

namespace pravex::workflows {

class EmissionRecords {
public:
  EmissionRecords(IssuerSession& s, EmissionState& state) : s_(s), state_(state) {}

  // Before the note leaves: its signed XML in "emProcessamento" and the order marked as sent with
  // no answer yet, so that a program stopped during the send finds both and consults the key
  // before it sends again.
  void RecordSendStarting(ModeloDF model);
  // While the returned guard lives, the engine's send calls RecordSendStarting once the note is
  // signed and valid, just before it leaves: the note is signed once, and a note that never left
  // is never marked as sent.
  [[nodiscard]] auto RecordSendWhenItLeaves(ModeloDF model) {
    s_.Engine().AntesDeTransmitir = [this, model] { RecordSendStarting(model); };
    return qScopeGuard([this] { s_.Engine().AntesDeTransmitir = nullptr; });
  }
  // Once the answer is recorded: the copy RecordSendStarting wrote goes, one already there stays
  // unless the note was authorized.
  void RecordSendEnded();
  // The order keeps the failure's status text, code and key; the note goes to "emProcessamento".
  void RecordSendFailure(long long orderId, ModeloDF model, const std::string& randomCode,
                         const std::string& accessKey);
  void RecordOrderOutcome(long long orderId, const std::string& additionalInfo);
  long long SaveAdditionalInfo(const std::string& text);
  long long AppendReturnRecord(const ReturnValues& values, long long orderId, const std::string& accessKey);
  // The order's (or entry's) outcome and its new return record in one transaction; the new NFSR_ID.
  long long RecordOutcome();
  // The stored XML of the order's note; empty when there is none.
  std::string StoredXmlPath(long long orderId);
  // The status text of the last send ("cStat - xMotivo"), or the failure's own message when the
  // authority never answered.
  std::string LastSendStatus(const std::exception* failure) const;
  // Writes the engine's first note into a folder, monthly or not.
  void SaveCopy(const std::string& folder, bool monthly);

private:
  // The order's fields of a write, with the generated note's key and random code when they are
  // still to be recorded.
  erp::Fields WithKeyToRecord(erp::Fields fields) const;

  IssuerSession& s_;
  EmissionState& state_;
  std::string sendingCopy_; // written by RecordSendStarting, empty when the file was there before
};

} // namespace pravex::workflows
