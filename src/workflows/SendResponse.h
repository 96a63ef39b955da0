#pragma once
// The answer of a send or a consultation in the response panes and the "Dados" lines.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// StoredEntry: a stored note of entry sent from "Xml Entradas", answered by the batch result.
enum class ResponseOf { NFe, NFCe, Consultation, StoredEntry };

class SendResponse {
public:
  explicit SendResponse(IssuerSession& s) : s_(s) {}

  void ShowSendResponse(ResponseOf answer, bool synchronous);

private:
  IssuerSession& s_;
};

// The answer of a model's send.
constexpr ResponseOf ResponseOfModel(ModeloDF model) { return model == moNFCe ? ResponseOf::NFCe : ResponseOf::NFe; }

} // namespace pravex::workflows
