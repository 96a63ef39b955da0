/*
 * Builds a prompt listing the authorized notes of the entry's counterpart, each key once, and
 * pre-fills the first key listed. It then asks through InputChecked, with ReferenceKeyOf as the
 * validator, until a valid key is given or the operator cancels. The accepted text is parsed
 * again, so the key returned holds digits only.
 */
#include "workflows/ReturnReference.h"

#include "engine/key/ChaveAcesso.h"
#include "operator/CheckedPrompt.h"
#include "workflows/RecordTexts.h"

#include <algorithm>
#include <cctype>

namespace pravex::workflows {

namespace {

constexpr char kTitle[] = "NF-e Referenciada";
constexpr char kPrompt[] = "Informe a chave de acesso (44 dígitos) da NF-e referenciada por esta nota:";
constexpr char kOffered[] = "Notas autorizadas para este destinatário:";
constexpr char kInvalid[] = "Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e referenciada.";

} // namespace

std::optional<std::string> ReferenceKeyOf(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    // The cast to unsigned char keeps negative char values, such as bytes of UTF-8 letters, valid
    // input for the <cctype> functions.
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    // Blanks may appear anywhere, but any other non-digit rejects the whole text.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  // ValidarChave decides on the length and the check digit of the joined digits.
  if (!ValidarChave(digits)) return std::nullopt;
  return digits;
}

std::optional<std::string> ReturnReference::Ask(long long entryId) {
  QString prompt = QString::fromUtf8(kPrompt);
  std::string value;
  std::vector<std::string> offered;
  for (const erp::Row& note : s_.Dm().AuthorizedNotesOfCounterpart(entryId)) {
    const std::string key = note.text("CHAVE");
    // A key listed by several rows is offered once, at its first row.
    if (std::find(offered.begin(), offered.end(), key) != offered.end()) continue;
    // The heading is added once, just before the first note offered.
    if (offered.empty()) prompt += QStringLiteral("\n\n") + QString::fromUtf8(kOffered);
    offered.push_back(key);
    prompt += QString::fromStdString("\nNº " + note.text("NUMERO") + " Série " + note.text("SERIE") + " de " +
                                     DateText(note.dateTime("DATA_AUTORIZACAO")) + ": " + key);
  }
  // The latest note of the counterpart is the likeliest one.
  if (!offered.empty()) value = offered.front();
  const std::optional<QString> typed =
      InputChecked(s_.Op(), QString::fromUtf8(kTitle), prompt, QString::fromStdString(value), [](const QString& text) {
        // An empty QString accepts the text; the warning text rejects it and the prompt is shown
        // again.
        return ReferenceKeyOf(text.toStdString()) ? QString() : QString::fromUtf8(kInvalid);
      });
  if (!typed) return std::nullopt;
  // The blanks the operator typed are removed from the key returned.
  return ReferenceKeyOf(typed->toStdString());
}

} // namespace pravex::workflows
