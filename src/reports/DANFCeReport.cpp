/*
 * Prints the NFC-e receipt on a roll, or writes it to PDF, on a page as wide as the roll and
 * exactly as tall as its content. Desenhar draws the receipt twice: first on a small image at 600
 * dots per inch only to learn its height, then on the real device after setting a page of that
 * height plus the margins. The normal and cancelled forms share this path, chosen by the cancelado
 * flag. File and job names come from the document's key.
 */
#include "reports/DANFCeReport.h"

#include "reports/SaidaRelatorio.h"
#include "reports/danfe/DesenhoDANFE.h"
#include "reports/nfce/DesenhoDANFCe.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace pravex::reports {
namespace {

// The roll width is given in the report's units: pixels at 96 per inch.
double LarguraMm(int larguraBobina) { return larguraBobina * 25.4 / 96.0; }

// Added below the content, on top of MargemInferior.
constexpr double kEspacoFinalMm = 10;
// Room above the first line: a roll printer's first dots are not printed reliably.
constexpr double kEspacoInicialMm = 1.5;

// The whole receipt is drawn on a throwaway 8x8 image. The value the drawing function returns is
// taken as the content's height and added to the millimetre margins in Desenhar.
double Altura(const NFe& nfe, const OpcoesDANFCe& o, double largura, bool cancelado) {
  // Measured on an image of the printer's resolution; the page is then cut to that height.
  QImage medida(8, 8, QImage::Format_Mono);
  medida.setDotsPerMeterX(23622); // 600 per inch
  medida.setDotsPerMeterY(23622);
  QPainter painter(&medida);
  DanfeCanvas canvas(painter);
  FitaDANFCe fita(canvas, o.MargemEsquerda, largura, o.MargemSuperior + kEspacoInicialMm);
  return cancelado ? desenharDANFCeCancelado(nfe, o, fita) : desenharDANFCe(nfe, o, fita);
}

} // namespace

void DANFCeReport::Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo, bool cancelado) const {
  // A LarguraBobina of 302 gives 302*25.4/96 ≈ 79.9 mm of paper; the drawing width is that minus
  // the left and right margins.
  const double papel = LarguraMm(Opcoes.LarguraBobina);
  const double largura = papel - Opcoes.MargemEsquerda - Opcoes.MargemDireita;
  // A content height of 120 mm with a top margin of 2 and a bottom margin of 3 gives a page of 120
  // + 2 + 1.5 + 3 + 10 = 136.5 mm.
  const double altura =
      Altura(nfe, Opcoes, largura, cancelado) + Opcoes.MargemSuperior + kEspacoInicialMm + Opcoes.MargemInferior +
      kEspacoFinalMm;
  // The page has no margins of its own: the report's margins are carried by the drawing offsets
  // and by the height.
  dispositivo.setPageLayout(
      QPageLayout(QPageSize(QSizeF(papel, altura), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&dispositivo);
  DanfeCanvas canvas(painter);
  // The same width and top offset as in the measurement, so the drawn content ends where the
  // measured height says.
  FitaDANFCe fita(canvas, Opcoes.MargemEsquerda, largura, Opcoes.MargemSuperior + kEspacoInicialMm);
  cancelado ? desenharDANFCeCancelado(nfe, Opcoes, fita) : desenharDANFCe(nfe, Opcoes, fita);
}

void DANFCeReport::GerarPDF(const NFe& nfe, const std::string& arquivo, bool cancelado) {
  const auto pdf =
      AbrirPDF(arquivo, QStringLiteral("DANFE NFC-e ") + QString::fromStdString(chaveDoDocumento(nfe)), Opcoes.Sistema);
  Desenhar(nfe, *pdf, cancelado);
}

std::string DANFCeReport::ImprimirDANFEPDF(const NFe& nfe) {
  // The PDF is named by the document key plus "-nfe.pdf" inside PathPDF; the cancelled form below
  // uses "-cancelada-nfe.pdf".
  const std::string arquivo = ArquivoNaPasta(PathPDF, chaveDoDocumento(nfe) + "-nfe.pdf");
  GerarPDF(nfe, arquivo);
  return arquivo;
}

std::string DANFCeReport::ImprimirDANFECanceladoPDF(const NFe& nfe) {
  const std::string arquivo = ArquivoNaPasta(PathPDF, chaveDoDocumento(nfe) + "-cancelada-nfe.pdf");
  GerarPDF(nfe, arquivo, true);
  return arquivo;
}

void DANFCeReport::ImprimirDANFE(const NFe& nfe) {
  // The job title is the document key, and NumCopias sets how many copies the printer makes.
  const auto printer = AbrirImpressora(
      Impressora, QStringLiteral("DANFE NFC-e ") + QString::fromStdString(chaveDoDocumento(nfe)), NumCopias);
  Desenhar(nfe, *printer, false);
}

void DANFCeReport::ImprimirDANFECancelado(const NFe& nfe) {
  const auto printer = AbrirImpressora(
      Impressora, QStringLiteral("DANFE NFC-e ") + QString::fromStdString(chaveDoDocumento(nfe)), NumCopias);
  Desenhar(nfe, *printer, true);
}

} // namespace pravex::reports
