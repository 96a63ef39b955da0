#include "reports/DANFeReport.h"

#include "engine/core/EDFeException.h"
#include "engine/documents/NotaFiscal.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <QDateTime>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>

namespace pravex::reports {

namespace {
const char* const kSemImpressora = "Não há impressora instalada!";
constexpr int kResolucaoPDF = 600;
}

int DANFeReport::Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo) {
  const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  return desenharDANFE(nfe, Opcoes, dispositivo, agora);
}

void DANFeReport::GerarPDF(const NFe& nfe, const std::string& arquivo) {
  QPdfWriter pdf(QString::fromStdString(arquivo));
  pdf.setResolution(kResolucaoPDF);
  pdf.setCreator(QString::fromStdString(Opcoes.Sistema));
  pdf.setTitle(QStringLiteral("DANFE ") + QString::fromStdString(chaveDoDocumento(nfe)));
  Desenhar(nfe, pdf);
}

std::string DANFeReport::ImprimirDANFEPDF(const NFe& nfe) {
  const std::string nome = NomeDocumento.empty() ? chaveDoDocumento(nfe) + "-nfe.pdf" : NomeDocumento;
  const std::filesystem::path pasta = PathPDF.empty() ? std::filesystem::current_path() : std::filesystem::path(PathPDF);
  std::filesystem::create_directories(pasta);
  const std::string arquivo = (pasta / nome).string();
  GerarPDF(nfe, arquivo);
  arquivoPDF_ = arquivo;
  return arquivo;
}

void DANFeReport::ImprimirDANFEPDF(NotaFiscal& nota) { ImprimirDANFEPDF(nota.NFe); }

void DANFeReport::ImprimirDANFE(NotaFiscal& nota) { ImprimirDANFE(nota.NFe); }

void DANFeReport::ImprimirDANFE(const NFe& nfe) {
  const QString nome = QString::fromStdString(Impressora);
  if (Impressora.empty() || Impressora == kSemImpressora) throw EDFeException(kSemImpressora);
  const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
  if (info.isNull()) throw EDFeException("Impressora não encontrada: " + Impressora);
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setCopyCount(std::max(1, NumCopias));
  printer.setDocName(QStringLiteral("DANFE ") + QString::fromStdString(chaveDoDocumento(nfe)));
  printer.setFullPage(true);
  Desenhar(nfe, printer);
}

} // namespace pravex::reports
