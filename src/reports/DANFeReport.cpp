/*
 * Implements DANFEInterface for the NF-e DANFE. Drawing is delegated to desenharDANFE with the
 * current print moment, and the printer and PDF paths wrap it. Event and voiding printouts are
 * forwarded to DANFeEventReport and DAInutReport, built from this report's logo, watermark,
 * system, user, line-break character, PDF folder and printer. Each PDF export stores its path in
 * arquivoPDF_, which ArquivoPDF returns; printing on paper leaves it unchanged.
 */
#include "reports/DANFeReport.h"

#include "engine/core/EDFeException.h"
#include "engine/documents/NotasFiscais.h"
#include "reports/DAInutReport.h"
#include "reports/DANFeEventReport.h"
#include "reports/SaidaRelatorio.h"
#include "reports/danfe/DesenhoDANFE.h"


namespace pravex::reports {
namespace {

std::vector<const NFe*> Documentos(NotasFiscais& notas) {
  std::vector<const NFe*> r;
  // The pointers refer into `notas` and stay usable only while that collection keeps its items.
  for (int i = 0; i < notas.Count(); ++i) r.push_back(&notas.Items(i).NFe);
  return r;
}

} // namespace

int DANFeReport::Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo) {
  return desenharDANFE(nfe, Opcoes, dispositivo, MomentoImpressao());
}

void DANFeReport::GerarPDF(const NFe& nfe, const std::string& arquivo) {
  const auto pdf = AbrirPDF(arquivo, QStringLiteral("DANFE ") + QString::fromStdString(chaveDoDocumento(nfe)), Opcoes.Sistema);
  Desenhar(nfe, *pdf);
}

std::string DANFeReport::ImprimirDANFEPDF(const NFe& nfe) {
  // A set NomeDocumento overrides every export, so two notes exported in a row both write the same
  // file.
  const std::string nome = NomeDocumento.empty() ? chaveDoDocumento(nfe) + "-nfe.pdf" : NomeDocumento;
  const std::string arquivo = ArquivoNaPasta(PathPDF, nome);
  GerarPDF(nfe, arquivo);
  // The path is stored only after GerarPDF returns, so a failed export keeps the previous value.
  arquivoPDF_ = arquivo;
  return arquivo;
}

void DANFeReport::ImprimirDANFEPDF(NotaFiscal& nota) { ImprimirDANFEPDF(nota.NFe); }

void DANFeReport::ImprimirDANFE(NotaFiscal& nota) { ImprimirDANFE(nota.NFe); }

OpcoesEventos DANFeReport::OpcoesDosEventos() const {
  // The values are given by position in braces, so their order has to follow the one OpcoesEventos
  // expects.
  return {Opcoes.Logo, Opcoes.MarcaDagua, Opcoes.Sistema, Opcoes.Usuario, Opcoes.QuebradeLinha, PathPDF, Impressora};
}

void DANFeReport::ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas) {
  DANFeEventReport relatorio{OpcoesDosEventos()};
  relatorio.ImprimirEvento(eventos, Documentos(notas));
}

void DANFeReport::ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas) {
  DANFeEventReport relatorio{OpcoesDosEventos()};
  arquivoPDF_ = relatorio.ImprimirEventoPDF(eventos, Documentos(notas));
}

void DANFeReport::ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas) {
  DAInutReport relatorio{OpcoesDosEventos()};
  // A voiding printout uses only the first loaded note, or none when the collection is empty.
  relatorio.ImprimirInutilizacao(inutilizacao, notas.Count() > 0 ? &notas.Items(0).NFe : nullptr);
}

void DANFeReport::ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas) {
  DAInutReport relatorio{OpcoesDosEventos()};
  arquivoPDF_ = relatorio.ImprimirInutilizacaoPDF(inutilizacao, notas.Count() > 0 ? &notas.Items(0).NFe : nullptr);
}

void DANFeReport::ImprimirDANFE(const NFe& nfe) {
  const auto printer =
      AbrirImpressora(Impressora, QStringLiteral("DANFE ") + QString::fromStdString(chaveDoDocumento(nfe)), NumCopias);
  Desenhar(nfe, *printer);
}

} // namespace pravex::reports
