/*
 * Runs the checks of the voiding dialog's "Confirmar" in a fixed order and returns the first
 * refusal. The order is: every field filled, an integer initial number no higher than the model's
 * last valid number, an integer final number, a range inside that limit, and a trimmed
 * justification of at least 15 characters. Model "55" uses the NFe limit; any other model uses the
 * NFC-e one.
 */
#include "workflows/VoidingRequest.h"

namespace pravex::workflows {

namespace {

constexpr int kMinimumJustification = 15;

// A number edit that holds no integer is refused as the conversion would refuse it.
std::optional<long long> Integer(const QString& text) {
  // Surrounding spaces are trimmed first; "12a" or an all-space text fails the conversion.
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

VoidingRefusal NotAnInteger(const QString& text) {
  return {QStringLiteral("'") + text + QStringLiteral("' não é um valor inteiro válido."), false, false,
          VoidingRefusal::Field::None};
}

} // namespace

std::optional<VoidingRefusal> CheckVoidingRequest(const VoidingRequest& r, long long lastNFe, long long lastNFCe) {
  if (r.Model.isEmpty() || r.Series.isEmpty() || r.InitialNumber.isEmpty() || r.FinalNumber.isEmpty() ||
      r.Justification.isEmpty())
    return VoidingRefusal{QStringLiteral("Favor verifique se todos os campos foram devidamente preenchidos!")};
  // Year is not checked here.
  const long long lastValid = r.Model == QLatin1String("55") ? lastNFe : lastNFCe;
  const QString lastText = QString::number(lastValid);
  const std::optional<long long> initial = Integer(r.InitialNumber);
  if (!initial) return NotAnInteger(r.InitialNumber);
  // With a last valid number of 100, an initial number of 101 is refused and only the initial edit
  // is cleared.
  if (lastValid < *initial)
    return VoidingRefusal{QStringLiteral("O \"Número Inicial\" informado deve ser inferior ou igual ao número da "
                                         "última nota válida = ") +
                              lastText,
                          true, false, VoidingRefusal::Field::Initial};
  const std::optional<long long> final = Integer(r.FinalNumber);
  if (!final) return NotAnInteger(r.FinalNumber);
  // The request passes only when initial ≤ final ≤ last. With last 100, initial 90 and final 95 go
  // on to the justification check.
  if (*final <= lastValid && *final >= *initial) {
    // The engine sends it trimmed: spaces around a short text do not make it long enough.
    if (r.Justification.trimmed().size() < kMinimumJustification)
      return VoidingRefusal{QStringLiteral("ATENÇÃO! A justificativa deve conter no mínimo 15 caracteres."), false,
                            false, VoidingRefusal::Field::Justification};
    return std::nullopt;
  }
  // With initial 90 and final 80, both edits are cleared and focus returns to the initial one.
  if (*final < *initial)
    return VoidingRefusal{QStringLiteral("O \"Número Final\" informado é menor que o \"Número Inicial\"!\r"
                                         "     Favor verifique o intervalo correto e informe novamente"),
                          true, true, VoidingRefusal::Field::Initial};
  // The only case left is a final number above the last valid one, such as 120 with last 100; just
  // the final edit is cleared and focused.
  return VoidingRefusal{QStringLiteral("O \"Número Final\" informado deve ser inferior ou igual ao número da última "
                                       "nota válida = ") +
                            lastText,
                        false, true, VoidingRefusal::Field::Final};
}

} // namespace pravex::workflows
