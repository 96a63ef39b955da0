/*
 * Carries out the engine's print requests on report objects built afresh for each call from the
 * settings kept in DanfeReports. It picks the NF-e DANFE or the NFC-e receipt by which report is
 * current. Each print path does one of three things: it prints on the configured printer, it
 * writes a PDF and records its file name in arquivoPDF_, or, when no printer is usable and
 * SavedWithoutPrinter is set, it writes the PDF and offers it. Each outcome is then noted through
 * Printed, which keeps a list only while offers are held. The PDF writers must set arquivoPDF_
 * before Printed runs, since the note takes its file from there.
 */
#include "session/EngineDanfe.h"

#include "engine/NFeEngine.h"
#include "reports/DANFCeReport.h"
#include "reports/DANFeReport.h"
#include "reports/SaidaRelatorio.h"

#include <algorithm>

namespace pravex::session {

namespace {

// Copies only the options, the printer and the PDF folder; no other part of the kept report
// reaches the print.
reports::DANFeReport ReportOf(const DANFeReportSetup& setup) {
  reports::DANFeReport report;
  report.Opcoes = setup.Opcoes;
  report.Impressora = setup.Impressora.toStdString();
  report.PathPDF = setup.PathPDF.toStdString();
  return report;
}

reports::DANFCeReport ReceiptOf(const DANFCeReportSetup& setup, NotaFiscal& nota) {
  reports::DANFCeReport report;
  reports::OpcoesDANFCe& o = report.Opcoes;
  o.LarguraBobina = setup.LarguraBobina;
  o.MargemDireita = setup.MargemDireita;
  o.MargemEsquerda = setup.MargemEsquerda;
  o.MargemInferior = setup.MargemInferior;
  o.MargemSuperior = setup.MargemSuperior;
  o.ViaConsumidor = setup.ViaConsumidor;
  o.ImprimeQRCodeLateral = setup.ImprimeQRCodeLateral;
  o.ImprimeNomeFantasia = setup.ImprimeNomeFantasia;
  o.FonteLinhaItem = setup.FonteItens.toStdString();
  // The engine's line break setting is a string and the option is a single character, so the first
  // character is used: "|" from the fixed engine settings gives '|', and an empty setting leaves
  // the report's own default.
  const std::string quebra = nota.Engine().Configuracoes().WebServices().QuebradeLinha;
  o.QuebradeLinha = quebra.empty() ? o.QuebradeLinha : quebra.front();
  // The consultation URL is looked up by the note's state and environment only when the note
  // carries none of its own.
  if (nota.NFe.infNFeSupl.urlChave.empty())
    o.URLConsulta = nota.Engine().GetURLConsultaNFCe(nota.NFe.ide.cUF, nota.NFe.ide.tpAmb);
  report.Impressora = setup.Impressora.toStdString();
  report.PathPDF = setup.PathPDF.toStdString();
  return report;
}

} // namespace

bool EngineDanfe::Receipt() const { return reports_.current == DanfeReports::Current::DANFCe; }

// Events and voidings print on DANFeReport1 whatever this returns; it gives the type of the
// current report only.
TpImp EngineDanfe::TipoDANFE() const {
  return reports_.current == DanfeReports::Current::DANFe ? reports_.DANFeReport1.Opcoes.TipoDANFE
                                                         : reports_.DANFCeReport1.TipoDANFE;
}

void EngineDanfe::Printed(const QString& document, const QString& printer, bool withoutPrinter) {
  if (!holdOffers_) return; // nobody asks for them
  // A PDF written again ("Gerar PDF", then the printout's own) is told once, and offered when one
  // of its writes was for want of a printer.
  if (printer.isEmpty()) {
    // Only PDF notes are merged; two printouts on the same printer are both kept. Example: "Gerar
    // PDF" notes file X with WithoutPrinter false, and a later save of X for want of a printer
    // turns that one entry's flag true instead of adding a second entry.
    const auto same = std::find_if(printouts_.begin(), printouts_.end(),
                                   [&](const Printout& p) { return p.Printer.isEmpty() && p.PdfFile == arquivoPDF_; });
    if (same != printouts_.end()) {
      same->WithoutPrinter = same->WithoutPrinter || withoutPrinter;
      return;
    }
  }
  // A printer printout records no file; a PDF records arquivoPDF_ as it stands, so the writer must
  // have updated it first.
  printouts_.push_back({document, printer, printer.isEmpty() ? arquivoPDF_ : std::string(), withoutPrinter});
}

bool EngineDanfe::SavedAsPdf(const QString& printer, const QString& document, const std::function<void()>& writePdf) {
  // An empty SavedWithoutPrinter converts to false, so with no face to offer the file the call
  // falls through to the printer path.
  if (!SavedWithoutPrinter || !reports::SemImpressora(printer.toStdString())) return false;
  writePdf();
  // The note is made before the offer, so a held session still sees it in TakePrintouts; when not
  // held, the face is told the file at once.
  Printed(document, {}, true);
  if (!holdOffers_) SavedWithoutPrinter(arquivoPDF_, document);
  return true;
}

void EngineDanfe::ImprimirDANFE(NotaFiscal& nota) {
  const QString document = QStringLiteral("DANFE");
  if (PrintToPdf) return ImprimirDANFEPDF(nota);
  // The printer comes from the report in use, so an NFC-e is checked against the receipt's printer
  // and an NF-e against the DANFE's.
  const QString& printer = Receipt() ? reports_.DANFCeReport1.Impressora : reports_.DANFeReport1.Impressora;
  if (SavedAsPdf(printer, document, [&] { WriteDanfePdf(nota); })) return;
  if (Receipt()) ReceiptOf(reports_.DANFCeReport1, nota).ImprimirDANFE(nota.NFe);
  else ReportOf(reports_.DANFeReport1).ImprimirDANFE(nota);
  Printed(document, printer);
}

void EngineDanfe::ImprimirDANFEPDF(NotaFiscal& nota) {
  WriteDanfePdf(nota);
  // Also when asked for the PDF alone ("Gerar PDF"): the operator is told where it went.
  Printed(QStringLiteral("DANFE"), {});
}

void EngineDanfe::WriteDanfePdf(NotaFiscal& nota) {
  if (Receipt()) {
    arquivoPDF_ = ReceiptOf(reports_.DANFCeReport1, nota).ImprimirDANFEPDF(nota.NFe);
    return;
  }
  // The receipt's PDF call returns the file name, while the DANFE report is asked for it after
  // writing.
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirDANFEPDF(nota);
  arquivoPDF_ = report.ArquivoPDF();
}

void EngineDanfe::ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas) {
  const QString document = QStringLiteral("evento");
  // PrintToPdf skips the printer check entirely; the PDF is noted as a plain save, not as one made
  // for want of a printer.
  if (PrintToPdf) {
    ImprimirEventoPDF(eventos, notas);
    return Printed(document, {});
  }
  // Events use the DANFE report's printer even in NFC-e mode.
  if (SavedAsPdf(reports_.DANFeReport1.Impressora, document, [&] { ImprimirEventoPDF(eventos, notas); })) return;
  ReportOf(reports_.DANFeReport1).ImprimirEvento(eventos, notas);
  Printed(document, reports_.DANFeReport1.Impressora);
}

void EngineDanfe::ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas) {
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirEventoPDF(eventos, notas);
  arquivoPDF_ = report.ArquivoPDF();
}

void EngineDanfe::ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas) {
  const QString document = QStringLiteral("comprovante da inutilização");
  if (PrintToPdf) {
    ImprimirInutilizacaoPDF(inutilizacao, notas);
    return Printed(document, {});
  }
  if (SavedAsPdf(reports_.DANFeReport1.Impressora, document, [&] { ImprimirInutilizacaoPDF(inutilizacao, notas); }))
    return;
  ReportOf(reports_.DANFeReport1).ImprimirInutilizacao(inutilizacao, notas);
  Printed(document, reports_.DANFeReport1.Impressora);
}

void EngineDanfe::ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas) {
  // As with events, the voiding receipt is written through a fresh DANFE report, and the file it
  // reports becomes ArquivoPDF().
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirInutilizacaoPDF(inutilizacao, notas);
  arquivoPDF_ = report.ArquivoPDF();
}

} // namespace pravex::session
