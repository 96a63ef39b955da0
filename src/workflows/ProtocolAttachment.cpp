/*
 * Both public entries run Attach, which empties the engine's note collection, loads the note's
 * file through LoadNote, consults the note at the authority and writes it again under the name
 * ProcFileName derives. LoadNote tries the monthly folder of the authorization date first and
 * falls back to the operator's choice on any failure, including a file that will not load. Attach
 * relies on LoadNote leaving the loaded note at index 0 of the collection before Consultar runs.
 * AfterEvent runs the same path but turns a failure into a warning, and lets SilentAbort pass
 * without any message.
 */
#include "workflows/ProtocolAttachment.h"

#include "engine/core/EDFeException.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"
#include "workflows/WorkflowEnd.h"

#include <QDate>

#include <filesystem>

namespace pravex::workflows {

std::string ProcFileName(const std::string& noteFile, const std::string& accessKey) {
  const QString file = QString::fromStdString(noteFile);
  const QString suffix = QStringLiteral("-nfe.xml");
  // Only the last occurrence is replaced, and letter case is ignored: "abc-NFE.xml" becomes
  // "abc-procNfe.xml".
  const qsizetype at = file.lastIndexOf(suffix, -1, Qt::CaseInsensitive);
  // The const name is copied because QString::replace changes the string it is called on.
  if (at >= 0) return QString(file).replace(at, suffix.size(), QStringLiteral("-procNfe.xml")).toStdString();
  // Never the name of another file: the note with its protocol goes beside the note, under its key.
  return (std::filesystem::path(noteFile).parent_path() / (accessKey + "-procNfe.xml")).string();
}

std::string ProtocolAttachment::btnAdicionarProtNFeClick(const SelectedRow& note) { return Attach(note); }

std::string ProtocolAttachment::AdicionarProtNFeDev(const SelectedRow& note) { return Attach(note); }

// The written file name is discarded; `entries` only selects the "Nf-e's de Entradas" entry point
// over the "NF-e's de Saídas" one.
void ProtocolAttachment::AfterEvent(const SelectedRow& note, bool entries) {
  try {
    if (entries) AdicionarProtNFeDev(note);
    else btnAdicionarProtNFeClick(note);
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    s_.Op().CloseWaitOverlay();
    // simplified() collapses the line breaks and runs of blanks in the exception text into single
    // spaces, so the warning reads as one sentence.
    s_.Op().ShowWarning(QStringLiteral("Não foi possível adicionar o protocolo ao XML da NF-e (\"Adicionar nfeProc ao "
                                       "XML\"); o resultado do evento não muda: ") +
                        QString::fromUtf8(e.what()).simplified());
  }
}

// Every failure on the stored path (no row, an invalid DT_AUT, no file, a file that does not load)
// is raised and caught here, so each of them leads to the dialog. An empty result means the
// operator cancelled.
std::string ProtocolAttachment::LoadNote(const SelectedRow& note) {
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  try {
    if (!note) throw EDFeException("Nenhuma nota selecionada");
    const QDate authorized = note->Value(QStringLiteral("DT_AUT")).toDate();
    if (!authorized.isValid()) throw EDFeException("Data de autorização inválida");
    const std::string file = ExistingFile(
        MonthlyFolder(s_.Engine().Configuracoes().Arquivos().PathNFe, authorized.year(), authorized.month()) +
        NoteFileName(note->Text(QStringLiteral("CHAVE_NOTA")).toStdString()));
    if (file.empty() || !notas.LoadFromFile(file)) throw EDFeException("Arquivo não encontrado");
    return file;
  } catch (const std::exception&) {
    const std::optional<QString> chosen = s_.Op().OpenFile(
        {QStringLiteral("Selecione a NFE"), QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
         QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"), QStringLiteral("*.XML")});
    if (!chosen) return {};
    // The collection is cleared again so nothing from a failed stored load stays beside the chosen
    // note.
    notas.Clear();
    // The result is not checked here; Attach sees a file without a note through Count() == 0.
    notas.LoadFromFile(chosen->toStdString());
    return chosen->toStdString();
  }
}

std::string ProtocolAttachment::Attach(const SelectedRow& note) {
  NFeEngine& engine = s_.Engine();
  engine.NotasFiscais().Clear();
  WorkflowEnd end(s_);
  const std::string file = LoadNote(note);
  // An empty name (cancelled) and an empty collection (the chosen file held no note) both end
  // without consulting the authority.
  if (file.empty() || engine.NotasFiscais().Count() == 0) return {};
  engine.Consultar();
  const auto& consulta = engine.WebServices().Consulta;
  // The answer is shown before the status check, so the operator sees the authority's code even
  // when the next check raises.
  s_.View().ShowResponse(consulta.RetWS, consulta.RetornoWS);
  NotaFiscal& nota = engine.NotasFiscais()[0];
  // A file named for the protocol never holds a note without one; a cancelled note holds its own.
  if (!nota.Confirmada() && !nota.Cancelada())
    throw EDFeException("A NF-e não está autorizada: " + std::to_string(consulta.cStat) + " - " + consulta.XMotivo);
  // NumID is used only when the note's file name lacks "-nfe.xml".
  const std::string target = ProcFileName(file, nota.NumID());
  {
    // The guard is scoped to the write alone, so the overlay closes before the log line is added.
    WaitOverlayGuard wait(s_.Op());
    if (!nota.GravarXML(target)) throw EDFeException("Não foi possível gravar " + target);
  }
  s_.View().AppendLog("Arquivo gravado em: " + target);
  return target;
}

} // namespace pravex::workflows
