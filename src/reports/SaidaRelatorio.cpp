/*
 * Opens where a printout goes: a high-resolution printer looked up by name, or a PDF writer at 600
 * dpi. It also gives the print-moment text for footers and builds the output path, creating
 * folders as needed.
 */
#include "reports/SaidaRelatorio.h"

#include "engine/core/EDFeException.h"

#include <QDateTime>
#include <QPrinterInfo>

#include <filesystem>

namespace pravex::reports {
namespace {

// The same text serves as the exception message and as the printer name that SemImpressora treats
// as no printer.
const char* const kSemImpressora = "Não há impressora instalada!";
constexpr int kResolucaoPDF = 600;

} // namespace

bool SemImpressora(const std::string& nome) { return nome.empty() || nome == kSemImpressora; }

std::unique_ptr<QPrinter> AbrirImpressora(const std::string& nome, const QString& documento, int copias) {
  if (SemImpressora(nome)) throw EDFeException(kSemImpressora);
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(nome));
  // A name that passed SemImpressora but matches no installed printer is refused with its name in
  // the message.
  if (info.isNull()) throw EDFeException("Impressora não encontrada: " + nome);
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // Copy counts below 1 are raised to 1, so 0 or -3 print once.
  printer->setCopyCount(std::max(1, copias));
  printer->setDocName(documento);
  // Full-page mode measures positions from the sheet's corner instead of the printable area, which
  // keeps millimetre layouts at their intended place.
  printer->setFullPage(true);
  return printer;
}

std::unique_ptr<QPdfWriter> AbrirPDF(const std::string& arquivo, const QString& titulo, const std::string& criador) {
  auto pdf = std::make_unique<QPdfWriter>(QString::fromStdString(arquivo));
  pdf->setResolution(kResolucaoPDF);
  pdf->setCreator(QString::fromStdString(criador));
  pdf->setTitle(titulo);
  return pdf;
}

QString MomentoImpressao() { return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

std::string ArquivoNaPasta(const std::string& pasta, const std::string& nome) {
  // An empty folder means the working directory. create_directories throws std::filesystem_error
  // when the folder cannot be made.
  const std::filesystem::path p = pasta.empty() ? std::filesystem::current_path() : std::filesystem::path(pasta);
  std::filesystem::create_directories(p);
  return (p / nome).string();
}

} // namespace pravex::reports
