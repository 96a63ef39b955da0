#include "workflows/Printing.h"

#include "engine/core/EDFeException.h"
#include "workflows/NoteFolders.h"

#include <optional>

namespace pravex::workflows {

namespace {

const QString kXmlFilter = QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
const QString kXmlExt = QStringLiteral("*.XML");

} // namespace

std::string Printing::StoredNote(const std::string& accessKey, int year, int month) {
  if (accessKey.empty() || year <= 0 || month <= 0) return {};
  const auto& arquivos = w_.Engine().Configuracoes().Arquivos();
  const std::string notesFolder = arquivos.PathNFe.empty() ? arquivos.PathSalvar() : arquivos.PathNFe;
  return ExistingFile(MonthlyFolder(notesFolder, year, month) + NoteFileName(accessKey));
}

bool Printing::ChooseNote(const QString& title, std::string& file) {
  const std::optional<QString> chosen = w_.Op().OpenFile(
      {title, QString::fromStdString(w_.Engine().Configuracoes().Arquivos().PathSalvar()), kXmlFilter, kXmlExt});
  if (!chosen) return false;
  file = chosen->toStdString();
  return true;
}

void Printing::LoadNotes(const std::string& file, bool regenerate) {
  NotasFiscais& notas = w_.Engine().NotasFiscais();
  notas.Clear();
  notas.LoadFromFile(file, regenerate);
  // Any XML without a note loads nothing: printing it would report a DANFE that was never made.
  if (notas.Count() == 0) throw EDFeException("NFe não encontrada no XML");
}

void Printing::ChooseReport() {
  auto& geral = w_.Engine().Configuracoes().Geral();
  if (w_.Modo() == 1) {
    geral.ModeloDF = moNFCe;
    w_.UseDANFCeReport(tiNFCe, true);
  } else {
    geral.ModeloDF = moNFe;
    w_.UseDANFeReport(w_.OrientacaoDANFE() == 1 ? tiPaisagem : tiRetrato);
  }
}

void Printing::btn_ReimprimirClick() {
  w_.Paths();
  const std::optional<ListRow> row = w_.SelectedRow(List::NFs);
  if (!row) {
    w_.Op().ShowMessage(QStringLiteral("Nenhuma NF-e selecionada."));
    return;
  }
  const std::string key = row->Text(QStringLiteral("CHAVE_NOTA")).trimmed().toStdString();
  const QDate authorized = row->Value(QStringLiteral("DT_AUT")).toDate();
  if (key.empty()) {
    w_.Op().ShowMessage(QStringLiteral("NF-e selecionada não possui chave."));
    return;
  }

  std::string file = authorized.isValid() ? StoredNote(key, authorized.year(), authorized.month()) : std::string();
  if (file.empty() && !ChooseNote(QStringLiteral("Selecione o arquivo XML da NF-e"), file)) return;

  ChooseReport();
  LoadNotes(file, true);
  NotasFiscais& notas = w_.Engine().NotasFiscais();
  notas.Imprimir();
  notas.ImprimirPDF();
}

void Printing::btnGerarPDFClick() {
  std::string file = StoredNote(emission_.AccessKey, emission_.FolderYear, emission_.FolderMonth);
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
    w_.Engine().NotasFiscais().Clear();
    if (!ChooseNote(QStringLiteral("Selecione a NFE - Geração de PDF"), file)) return;
    LoadNotes(file, false);
  }
  WaitOverlayGuard wait(w_.Op());
  w_.Engine().NotasFiscais().ImprimirPDF();
}

} // namespace pravex::workflows
