#pragma once
// The range the voiding dialog (TF_NFeInutilizacao) asks for, the seam through which the workflow
// shows that dialog, and the checks of its "Confirmar".
#include <QString>

#include <optional>

namespace pravex::workflows {

struct VoidingRequest {
  QString Year;  // "yy"
  QString Model; // "55", "65"; empty: none chosen
  QString Series;
  QString InitialNumber, FinalNumber;
  QString Justification;
  bool Cancelled = false; // "Cancelar"
};

class VoidingDialog {
public:
  virtual ~VoidingDialog() = default;
  // Shown modally, started from the preset model and numbers; returns what the operator confirmed
  // or Cancelled.
  virtual VoidingRequest ShowModal(const VoidingRequest& preset) = 0;
};

// Why "Confirmar" keeps the dialog open: the message, the edits it empties and the one it focuses.
struct VoidingRefusal {
  enum class Field { None, Initial, Final, Justification };
  QString message;
  bool clearInitial = false, clearFinal = false;
  Field focus = Field::None;
};

// The checks of "Confirmar" in their order, against the last valid number of each model
// (CONF_NFE_NUMERO_FINAL, CONF_NFCE_NUMERO_FINAL); none when the request may be sent.
std::optional<VoidingRefusal> CheckVoidingRequest(const VoidingRequest& request, long long lastNFe, long long lastNFCe);

} // namespace pravex::workflows
