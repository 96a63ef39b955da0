#pragma once
// Voiding a range of numbers that will never be used, from "Saídas" (the number reserved for an
// order), "Xml Saídas" and "Xml Entradas" (numbers generated but never authorized): the dialog
// gives the range, the authority grants it, and every number of the range gets its return record
// — with the order released — in one transaction; then the receipt is printed.
#include "workflows/SessionTypes.h"
#include "workflows/VoidingRequest.h"

#include <string>

namespace pravex::workflows {

struct VoidingResult {
  int StatusCode = 0;
  std::string Reason, Protocol;
  long long InitialNumber = 0, FinalNumber = 0;
  std::string Justification, Date, Time;
  std::string VoidingId; // the request's Id without "ID"
  std::string Origin;    // "PEDIDO" or "XML"
  std::string File;      // the stored ProcInutNFe
};

class NumberVoiding {
public:
  NumberVoiding(IssuerSession& s, VoidingDialog& dialog) : s_(s), dialog_(dialog) {}

  // --- the record steps; true when a granted range was recorded ---
  bool Button14Click(const SelectedRow& order);               // "INUTILIZAR NUMERAÇÃO" on "Saídas"
  bool btnInutilizarNumClick(const SelectedRow& xml);         // on "Xml Saídas"
  bool btnInutilizarNumDevClickClick(const SelectedRow& xml); // on "Xml Entradas"

  // "Inutilizar Numeração": the dialog and the request; false when the dialog was cancelled.
  bool btnInutilizarClick(const VoidingRequest& preset);

  const VoidingResult& Result() const { return result_; }

private:
  enum class XmlList { Outgoing, Entries };
  bool FromXmlList(XmlList list, const SelectedRow& xml);
  // The off-line NFC-e cannot reach the authority; true when it stopped the workflow.
  bool StoppedOffline();
  // The nine voiding columns of the result; `reason` is the status text to record.
  erp::Fields VoidingFields(const std::string& reason) const;
  // Runs the writes in one transaction; the operator is told with the protocol when the
  // database refuses the record of a granted range.
  bool Record(const std::function<void()>& writes);
  void PrintReceipt();

  IssuerSession& s_;
  VoidingDialog& dialog_;
  VoidingResult result_;
  long long currentOrderId_ = 0, currentReturnId_ = 0;
};

} // namespace pravex::workflows
