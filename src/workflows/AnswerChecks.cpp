/*
 * Two prompt checks, both on the trimmed text, that return an empty string to accept it and a
 * warning to refuse it.
 */
#include "workflows/AnswerChecks.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/key/ChaveAcesso.h"

namespace pravex::workflows {

QString KeyRefusal(const QString& text) {
  if (ValidarChave(SomenteNumeros(text.trimmed().toStdString()))) return {};
  return QStringLiteral("Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e.");
}

QString ProtocolRefusal(const QString& text) {
  const std::string typed = text.trimmed().toStdString();
  // Accepted only at 15 characters that SomenteNumeros returns unchanged.
  if (typed.size() == 15 && SomenteNumeros(typed) == typed) return {};
  return QStringLiteral("Atenção: O protocolo de autorização tem 15 dígitos.");
}

} // namespace pravex::workflows
