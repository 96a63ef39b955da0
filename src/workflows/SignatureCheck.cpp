/*
 * Re-checks the signature of the loaded note by reloading its file, falling back to a file the
 * operator picks. The outcome is kept in SignatureResult, which is cleared at the start so a
 * cancelled choice leaves it empty.
 */
#include "workflows/SignatureCheck.h"

#include "engine/core/EDFeException.h"

namespace pravex::workflows {

std::string SignatureCheck::btnValidarAssinaturaClick() {
  s_.SignatureResult.clear();
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  // The file name is read before Clear, which removes the note that holds it.
  const std::string file = notas.Count() > 0 ? notas[0].NomeArq : std::string();
  notas.Clear();
  try {
    // A missing name and a failed load both throw only to reach the file chooser below.
    if (file.empty() || !notas.LoadFromFile(file)) throw EDFeException("Arquivo não encontrado: " + file);
  } catch (const std::exception&) {
    const std::optional<QString> chosen = s_.Op().OpenFile(
        {QStringLiteral("Selecione a NFE - Validar Assinatura"),
         QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
         QStringLiteral("Arquivos NFE (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"),
         QStringLiteral("*-nfe.XML")});
    if (!chosen) return {};
    notas.Clear();
    notas.LoadFromFile(chosen->toStdString());
  }
  std::string errors;
  // A valid signature goes to a message box; an invalid one goes to the "Dados" lines with the
  // engine's error text.
  if (notas.VerificarAssinatura(errors)) {
    s_.SignatureResult = "Assinatura Válida";
    s_.Op().ShowMessage(QString::fromStdString(s_.SignatureResult));
  } else {
    s_.SignatureResult = "Erro: " + errors;
    s_.View().AppendDados({s_.SignatureResult});
  }
  return s_.SignatureResult;
}

} // namespace pravex::workflows
