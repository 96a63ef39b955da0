#include "session/EngineDanfe.h"

#include "engine/core/EDFeException.h"
#include "reports/DANFeReport.h"
#include "reports/SaidaRelatorio.h"

namespace pravex::session {

namespace {

reports::DANFeReport ReportOf(const DANFeReportSetup& setup) {
  reports::DANFeReport report;
  report.Opcoes = setup.Opcoes;
  report.Impressora = setup.Impressora.toStdString();
  report.PathPDF = setup.PathPDF.toStdString();
  return report;
}

} // namespace

void EngineDanfe::RequireNFeReport() const {
  if (reports_.current != DanfeReports::Current::DANFe)
    throw EDFeException("Impressão do DANFE de NFC-e não disponível nesta versão");
}

TpImp EngineDanfe::TipoDANFE() const {
  return reports_.current == DanfeReports::Current::DANFe ? reports_.DANFeReport1.Opcoes.TipoDANFE
                                                         : reports_.DANFCeReport1.TipoDANFE;
}

void EngineDanfe::ImprimirDANFE(NotaFiscal& nota) {
  if (PrintToPdf) return ImprimirDANFEPDF(nota);
  RequireNFeReport();
  if (SavedWithoutPrinter && reports::SemImpressora(reports_.DANFeReport1.Impressora.toStdString())) {
    ImprimirDANFEPDF(nota);
    SavedWithoutPrinter(arquivoPDF_);
    return;
  }
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirDANFE(nota);
}

void EngineDanfe::ImprimirDANFEPDF(NotaFiscal& nota) {
  RequireNFeReport();
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirDANFEPDF(nota);
  arquivoPDF_ = report.ArquivoPDF();
}

void EngineDanfe::ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas) {
  if (PrintToPdf) return ImprimirEventoPDF(eventos, notas);
  ReportOf(reports_.DANFeReport1).ImprimirEvento(eventos, notas);
}

void EngineDanfe::ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas) {
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirEventoPDF(eventos, notas);
  arquivoPDF_ = report.ArquivoPDF();
}

void EngineDanfe::ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas) {
  if (PrintToPdf) return ImprimirInutilizacaoPDF(inutilizacao, notas);
  ReportOf(reports_.DANFeReport1).ImprimirInutilizacao(inutilizacao, notas);
}

void EngineDanfe::ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas) {
  reports::DANFeReport report = ReportOf(reports_.DANFeReport1);
  report.ImprimirInutilizacaoPDF(inutilizacao, notas);
  arquivoPDF_ = report.ArquivoPDF();
}

} // namespace pravex::session
