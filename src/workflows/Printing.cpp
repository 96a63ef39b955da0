/*
 * Reprints and regenerates the documents of notes, events and voidings. Each action looks for its
 * XML where the engine stores it by month, falls back to a file the operator picks, loads it into
 * the engine and prints it. Events and voidings are always printed on the NF-e report, and the
 * NFC-e receipt report is restored afterwards when the session is in NFC-e mode. LastEventOf turns
 * a selected note's row into the pending result that decides which event gets printed.
 */
#include "workflows/Printing.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/CodigosStatus.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"

#include <QDate>
#include <QScopeGuard>

#include <optional>

namespace pravex::workflows {

namespace {

const QString kXmlFilter = QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
const QString kXmlExt = QStringLiteral("*.XML");

} // namespace

std::string Printing::StoredNote(const std::string& accessKey, int year, int month) {
  // An unknown key or month has no stored place, which leaves the operator to pick the file.
  if (accessKey.empty() || year <= 0 || month <= 0) return {};
  const auto& arquivos = s_.Engine().Configuracoes().Arquivos();
  // When no notes folder is set, the save folder is used instead.
  const std::string notesFolder = arquivos.PathNFe.empty() ? arquivos.PathSalvar() : arquivos.PathNFe;
  return ExistingFile(MonthlyFolder(notesFolder, year, month) + NoteFileName(accessKey));
}

bool Printing::ChooseNote(const QString& title, std::string& file) {
  const std::optional<QString> chosen = s_.Op().OpenFile(
      {title, QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()), kXmlFilter, kXmlExt});
  // A cancelled dialog leaves `file` untouched.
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
  // The engine's model follows the session's, so the note prints on the matching report: the
  // receipt for NFC-e, otherwise the DANFE in its configured orientation.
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

  // Without an authorization date the month folder is unknown, so the operator is asked straight
  // away. A cancelled dialog prints nothing.
  std::string file = authorized.isValid() ? StoredNote(key, authorized.year(), authorized.month()) : std::string();
  if (file.empty() && !ChooseNote(QStringLiteral("Selecione o arquivo XML da NF-e"), file)) return;

  ChooseReport();
  // A reprint loads the note with regeneration on, whereas the PDF and event paths pass false.
  LoadNotes(file, true);
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Imprimir();
  notas.ImprimirPDF();
}

void Printing::btnGerarPDFClick() {
  // An empty key or an unset month finds no stored file and goes straight to the dialog.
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
    // Clears whatever a failed load left behind before the operator's file is read.
    s_.Engine().NotasFiscais().Clear();
    if (!ChooseNote(QStringLiteral("Selecione a NFE - Geração de PDF"), file)) return;
    LoadNotes(file, false);
  }
  // The wait overlay covers only the PDF generation, after any dialog has closed.
  WaitOverlayGuard wait(s_.Op());
  s_.Engine().NotasFiscais().ImprimirPDF();
}

} // namespace pravex::workflows

namespace pravex::workflows {

namespace {

std::string DateTextOf(const QVariant& date) {
  // An invalid or null date gives an empty text, which MonthOf then reads as an unknown month.
  return date.toDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// The month of a "dd/mm/yyyy" text; unknown for any other text.
FolderMonth MonthOf(const std::string& date) {
  const QDate d = QDate::fromString(QString::fromStdString(date), QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? FolderMonth{d.year(), d.month()} : FolderMonth{};
}

} // namespace

PendingEventResult LastEventOf(const SelectedRow& note) {
  PendingEventResult last;
  // The default kind sends the event printing down the note-file path, not the by-key one.
  last.Kind = kCancelWithXml;
  if (!note) return last;
  last.EventDate = DateTextOf(note->Value(QStringLiteral("CANCELA_DT")));
  // A registered cancellation returns with the correction status left at 0, so the cancellation
  // event is printed rather than a letter.
  if (webservices::CancelamentoRegistrado(note->Text(QStringLiteral("CANCELA_CODSTATUS")).toInt())) return last;
  last.CorrectionStatusCode = note->Text(QStringLiteral("CORR_CODSTATUS")).toInt();
  last.CorrectionSequence = note->Text(QStringLiteral("NUM_SEQEVENTO")).toInt();
  last.CorrectionDate = DateTextOf(note->Value(QStringLiteral("CORR_DT")));
  return last;
}

void Printing::OnDANFeReport(const std::function<void()>& print) {
  s_.UseDANFeReport(s_.Settings().OrientacaoDANFE);
  s_.Paths();
  // The guard restores the receipt report even when `print` throws. In NF-e mode the DANFE report
  // simply stays in place.
  const auto restore = qScopeGuard([this] {
    if (s_.Model() != moNFCe) return;
    s_.UseDANFCeReport(tiNFCe, true);
    s_.Paths();
  });
  print();
}

void Printing::PrintSentEvents() {
  WaitOverlayGuard wait(s_.Op());
  OnDANFeReport([this] { s_.Engine().ImprimirEvento(); });
}

void Printing::btnImprimirCCeClick(const SelectedRow& note, const PendingEventResult& pending) {
  NFeEngine& engine = s_.Engine();
  const std::string saveFolder = engine.Configuracoes().Arquivos().PathSalvar();
  const std::string eventFolder = engine.Configuracoes().Arquivos().PathEvento;
  std::string eventFile;
  // The engine stores an event in the month of its registration; one stored before under the
  // note's month is found there.
  if (pending.Kind == kCancelByKey && pending.AccessKey.size() == 44) {
    const std::string& key = pending.AccessKey;
    // The months are tried in order: first the event date's month, then the note's month taken
    // from the key's AAMM. A key with "2405" at offset 2 gives May 2024.
    eventFile = StoredEventFile(
        eventFolder, EventFileName("110111", key, 1),
        {MonthOf(pending.EventDate), {2000 + std::stoi(key.substr(2, 2)), std::stoi(key.substr(4, 2))}});
  } else {
    engine.NotasFiscais().Clear();
    const std::string key = note ? note->Text(QStringLiteral("CHAVE_NOTA")).trimmed().toStdString() : std::string();
    const QDate authorized = note ? note->Value(QStringLiteral("DT_AUT")).toDate() : QDate();
    std::string noteFile =
        authorized.isValid() ? StoredNote(key, authorized.year(), authorized.month()) : std::string();
    // If this dialog is cancelled, no note is loaded, but the search for the event file still goes
    // on.
    if (noteFile.empty()) ChooseNote(QStringLiteral("Selecione a NFE"), noteFile);
    if (!noteFile.empty()) LoadNotes(noteFile, false);
    // A pending letter status above zero selects the letter's event code, sequence and date.
    // Otherwise the cancellation's code with sequence 1 is used.
    const bool letter = pending.CorrectionStatusCode > 0;
    const FolderMonth noteMonth =
        authorized.isValid() ? FolderMonth{authorized.year(), authorized.month()} : FolderMonth{};
    if (!key.empty())
      eventFile = StoredEventFile(eventFolder,
                                  letter ? EventFileName("110110", key, pending.CorrectionSequence)
                                         : EventFileName("110111", key, 1),
                                  {MonthOf(letter ? pending.CorrectionDate : pending.EventDate), noteMonth});
  }
  EventoNFe& eventos = engine.EventoNFe();
  eventos.Clear();
  try {
    // When no file is found, or the engine cannot read the one found, the operator is asked to
    // pick one. Cancelling that dialog prints nothing.
    if (eventFile.empty()) throw EDFeException("Evento não encontrado");
    eventos.LerXML(eventFile);
  } catch (const std::exception&) {
    eventos.Clear();
    const std::optional<QString> chosen =
        s_.Op().OpenFile({QStringLiteral("Selecione ao Evento (...-procEventoNFe.XML)"),
                          QString::fromStdString(saveFolder), kXmlFilter, kXmlExt});
    if (!chosen) return;
    eventos.LerXML(chosen->toStdString());
  }
  PrintSentEvents();
}

void Printing::PrintVoidingFile(const std::string& file) {
  NFeEngine& engine = s_.Engine();
  engine.InutNFe().LerXML(file);
  // Prints the voiding and then writes a PDF of the same voiding.
  engine.ImprimirInutilizacao();
  engine.ImprimirInutilizacaoPDF();
}

void Printing::PrintVoiding(const std::string& file) {
  OnDANFeReport([&] { PrintVoidingFile(file); });
}

void Printing::Button18Click(const SelectedRow& xml) {
  NFeEngine& engine = s_.Engine();
  engine.NotasFiscais().Clear();
  bool printed = false;
  // The whole of it on the NF-e report, so that every road — a cancelled file dialog too — gives
  // the NFC-e mode its receipt back.
  OnDANFeReport([&] {
    const std::string voidingFolder = engine.Configuracoes().Arquivos().PathInu;
    try {
      const QDate received = xml ? xml->Value(QStringLiteral("REC_DT_ENTREGA")).toDate() : QDate();
      const std::string id = xml ? xml->Text(QStringLiteral("ID_INUT")).trimmed().toStdString() : std::string();
      // The file is named by ID_INUT and sits in the month folder of REC_DT_ENTREGA. A missing
      // date, id or file sends the operator to the dialog.
      if (!received.isValid() || id.empty()) throw EDFeException("Inutilização não encontrada");
      const std::string file =
          ExistingFile(MonthlyFolder(voidingFolder, received.year(), received.month()) + id + "-procInutNFe.XML");
      if (file.empty()) throw EDFeException("Inutilização não encontrada");
      PrintVoidingFile(file);
    } catch (const SilentAbort&) {
      throw;
    } catch (const std::exception&) {
      const std::optional<QString> chosen =
          s_.Op().OpenFile({QStringLiteral("Selecione a NFE - Imprimir Inutilização"),
                            QString::fromStdString(voidingFolder), kXmlFilter, kXmlExt});
      // Returning here leaves `printed` false, so no saved-file message follows a cancelled
      // dialog.
      if (!chosen) return;
      PrintVoidingFile(chosen->toStdString());
    }
    printed = true;
  });
  // The folder named is the NF-e report's, the report the voiding was printed on.
  if (printed) s_.Op().ShowMessage(QStringLiteral("Arquivo salvo em: ") + s_.Reports.DANFeReport1.PathPDF);
}

} // namespace pravex::workflows
