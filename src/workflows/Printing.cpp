#include "workflows/Printing.h"

#include "engine/core/EDFeException.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"

#include <optional>

namespace pravex::workflows {

namespace {

const QString kXmlFilter = QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
const QString kXmlExt = QStringLiteral("*.XML");

} // namespace

std::string Printing::StoredNote(const std::string& accessKey, int year, int month) {
  if (accessKey.empty() || year <= 0 || month <= 0) return {};
  const auto& arquivos = s_.Engine().Configuracoes().Arquivos();
  const std::string notesFolder = arquivos.PathNFe.empty() ? arquivos.PathSalvar() : arquivos.PathNFe;
  return ExistingFile(MonthlyFolder(notesFolder, year, month) + NoteFileName(accessKey));
}

bool Printing::ChooseNote(const QString& title, std::string& file) {
  const std::optional<QString> chosen = s_.Op().OpenFile(
      {title, QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()), kXmlFilter, kXmlExt});
  if (!chosen) return false;
  file = chosen->toStdString();
  return true;
}

void Printing::LoadNotes(const std::string& file, bool regenerate) {
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(file, regenerate);
  // Any XML without a note loads nothing: printing it would report a DANFE that was never made.
  if (notas.Count() == 0) throw EDFeException("NFe não encontrada no XML");
}

void Printing::ChooseReport() {
  auto& geral = s_.Engine().Configuracoes().Geral();
  geral.ModeloDF = s_.Model();
  if (s_.Model() == moNFCe) s_.UseDANFCeReport(tiNFCe, true);
  else s_.UseDANFeReport(s_.Settings().OrientacaoDANFE);
}

void Printing::btn_ReimprimirClick(const SelectedRow& row) {
  s_.Paths();
  if (!row) {
    s_.Op().ShowMessage(QStringLiteral("Nenhuma NF-e selecionada."));
    return;
  }
  const std::string key = row->Text(QStringLiteral("CHAVE_NOTA")).trimmed().toStdString();
  const QDate authorized = row->Value(QStringLiteral("DT_AUT")).toDate();
  if (key.empty()) {
    s_.Op().ShowMessage(QStringLiteral("NF-e selecionada não possui chave."));
    return;
  }

  std::string file = authorized.isValid() ? StoredNote(key, authorized.year(), authorized.month()) : std::string();
  if (file.empty() && !ChooseNote(QStringLiteral("Selecione o arquivo XML da NF-e"), file)) return;

  ChooseReport();
  LoadNotes(file, true);
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Imprimir();
  notas.ImprimirPDF();
}

void Printing::btnGerarPDFClick() {
  std::string file = StoredNote(s_.Last.AccessKey, s_.Last.FolderYear, s_.Last.FolderMonth);
  bool loaded = false;
  // A missing or unreadable file of the last note is the operator's to pick.
  if (!file.empty()) {
    try {
      LoadNotes(file, false);
      loaded = true;
    } catch (const SilentAbort&) {
      throw;
    } catch (const std::exception&) {
    }
  }
  if (!loaded) {
    s_.Engine().NotasFiscais().Clear();
    if (!ChooseNote(QStringLiteral("Selecione a NFE - Geração de PDF"), file)) return;
    LoadNotes(file, false);
  }
  WaitOverlayGuard wait(s_.Op());
  s_.Engine().NotasFiscais().ImprimirPDF();
}

} // namespace pravex::workflows
