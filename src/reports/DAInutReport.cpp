/*
 * Draws the voiding receipt for a numbering range (InutNFe) on a paged device and sends it to a
 * printer or a PDF. Desenhar lays out one page through FolhaRelatorio: watermark, header, the
 * issuer when a note is given, the range and its status, the justification, and a footer with the
 * print time and Rodape's line. The three public entry points only open the device and pass the
 * current moment to Desenhar.
 */
#include "reports/DAInutReport.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/model/NFeModel.h"
#include "reports/SaidaRelatorio.h"
#include "reports/danfe/DanfeFormato.h"
#include "reports/eventos/FolhaRelatorio.h"

#include <QPainter>

namespace pravex::reports {
namespace {

const QString kTitulo = QStringLiteral("Inutilização");

// Sistema is trimmed and Usuario is not. With both present the line is "Sistema - Usuario", with
// one it is that one alone, and with neither it is a fixed text.
QString Rodape(const OpcoesEventos& op) {
  const QString sistema = q(op.Sistema).trimmed();
  const QString usuario = q(op.Usuario);
  if (!sistema.isEmpty() && !usuario.isEmpty()) return sistema + QStringLiteral(" - ") + usuario;
  if (!sistema.isEmpty()) return sistema;
  if (!usuario.isEmpty()) return usuario;
  return QStringLiteral("Relatório de inutilização emitido pelo PravexNFe");
}

} // namespace

void DAInutReport::Desenhar(const InutNFe& inut, const NFe* nota, QPagedPaintDevice& dispositivo,
                            const QString& impressaoEm) {
  // Runs before the QPainter is created on the device, since a page layout set once painting has
  // begun would not apply to the first page.
  FolhaRelatorio::PrepararPagina(dispositivo);
  QPainter painter(&dispositivo);
  DanfeCanvas canvas(painter);
  FolhaRelatorio folha(canvas);
  const RetInutNFe& ret = inut.RetInutNFe;

  folha.MarcaDagua(Opcoes.MarcaDagua);
  folha.Cabecalho({QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"),
                   QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."),
                   QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.")},
                  Opcoes.Logo);
  if (nota)
    folha.Participante(QStringLiteral("EMITENTE"), nota->emit.xNome, nota->emit.CNPJCPF, nota->emit.enderEmit,
                       nota->emit.IE, false);

  folha.TituloBloco(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"));
  // The state code comes from the response when it is non-zero and otherwise from the request, so
  // a response without cUF still prints the requesting state.
  folha.Linha({{QStringLiteral("ORGÃO"), QString::number(ret.cUF != 0 ? ret.cUF : inut.cUF), 0.6},
               {QStringLiteral("AMBIENTE"), inut.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO")
                                                                    : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"), 2},
               {QStringLiteral("ANO"), QString::number(inut.ano), 0.5},
               {QStringLiteral("MODELO"), QString::number(inut.mod), 0.5},
               {QStringLiteral("SÉRIE"), QString::number(inut.serie), 0.5}});
  // The protocol's receipt time is shown on the clock of the state chosen the same way as the
  // ORGÃO cell.
  folha.Linha({{QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
                QString::number(inut.nNFIni) + QStringLiteral(" a ") + QString::number(inut.nNFFin), 1.5},
               {QStringLiteral("STATUS"), QString::number(ret.cStat) + QStringLiteral(" - ") + q(ret.xMotivo), 3},
               {QStringLiteral("Nº PROTOCOLO"),
                q(ret.nProt) + QStringLiteral(" ") +
                    formatarDataHora(noRelogioDaUF(ret.cUF != 0 ? ret.cUF : inut.cUF, ret.dhRecbto)),
                2}});
  folha.Texto(QStringLiteral("JUSTIFICATIVA"), ComQuebras(inut.xJust, Opcoes.QuebradeLinha));
  folha.Rodape({QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + impressaoEm, Rodape(Opcoes)});
}

void DAInutReport::ImprimirInutilizacao(const InutNFe& inut, const NFe* nota) {
  // The printer stays alive while Desenhar paints on it and is released when this function
  // returns.
  const auto printer = AbrirImpressora(Opcoes.Impressora, kTitulo);
  Desenhar(inut, nota, *printer, MomentoImpressao());
}

void DAInutReport::GerarPDF(const InutNFe& inut, const NFe* nota, const std::string& arquivo) {
  const auto pdf = AbrirPDF(arquivo, kTitulo, Opcoes.Sistema);
  Desenhar(inut, nota, *pdf, MomentoImpressao());
}

std::string DAInutReport::ImprimirInutilizacaoPDF(const InutNFe& inut, const NFe* nota) {
  // Only the digits of the Id are kept, so an Id such as "ID35…" gives the file name
  // "35…-procInutNFe.pdf" inside PathPDF.
  const std::string arquivo = ArquivoNaPasta(Opcoes.PathPDF, SomenteNumeros(inut.Id) + "-procInutNFe.pdf");
  GerarPDF(inut, nota, arquivo);
  return arquivo;
}

} // namespace pravex::reports
