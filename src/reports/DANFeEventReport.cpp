/*
 * Draws a batch of NF-e events on a paged device, one page per event. Desenhar opens one QPainter
 * and DanfeCanvas for the whole device, builds a fresh FolhaRelatorio for each event, and passes
 * DesenharEvento the loaded note whose key matches that event. ImprimirEvento and GerarPDF only
 * open the target, a printer or a PDF writer titled by the first event's description, and pass the
 * current print moment. Desenhar throws on an empty batch only after that target is open.
 * ImprimirEventoPDF checks for an empty batch itself, because it needs the first event's Id to
 * name the file.
 */
#include "reports/DANFeEventReport.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/model/NFeModel.h"
#include "reports/SaidaRelatorio.h"
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/DesenhoDANFE.h"
#include "reports/eventos/FolhaRelatorio.h"

#include <QPainter>

namespace pravex::reports {
namespace {

QString Ambiente(TpAmb a) {
  return a == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

// Linear search that skips null entries and returns the first note whose key equals `chave`, so
// with duplicates the earlier one wins; nullptr when none matches, which leaves out the
// participant blocks.
const NFe* NotaDaChave(const std::vector<const NFe*>& notas, const std::string& chave) {
  for (const NFe* n : notas)
    if (n && chaveDoDocumento(*n) == chave) return n;
  return nullptr;
}

// The condition of use with its numbered clauses on lines of their own.
QString CondicoesDeUso(const std::string& texto, char quebra) {
  QString r = ComQuebras(texto, quebra);
  // Every ': I' gets a break after its colon, e.g. "seguintes: I - a" becomes "seguintes:\nI - a",
  // so each clause starts a line.
  r.replace(QStringLiteral(": I"), QStringLiteral(":\nI"));
  return r;
}

void DesenharEvento(FolhaRelatorio& folha, const ItemEvento& item, const NFe* nota, const OpcoesEventos& op,
                    const QString& impressaoEm) {
  const InfEvento& inf = item.InfEvento;
  const RetInfEvento& ret = item.RetInfEvento;
  const std::string chave = SomenteNumeros(inf.chNFe);
  // The fields below slice fixed positions of the key. A key that is not 44 digits is replaced by
  // 44 spaces, so substr never runs past the end and those fields print blank.
  const std::string parte = chave.size() == 44 ? chave : std::string(44, ' ');
  const DescricaoTipoEvento& tipo = DescricaoEvento(inf.tpEvento);
  // The note's issuer is in the key; its state's clock is the one the note's printouts show.
  const int uf = chave.size() == 44 ? ExtrairUFChave(chave) : (inf.cOrgao != 0 ? inf.cOrgao : ret.cOrgao);
  // The event's own description wins; the table text for tpEvento is used only when the event left
  // it empty.
  const QString descricao = q(inf.detEvento.descEvento.empty() ? std::string(tipo.descEvento) : inf.detEvento.descEvento);

  folha.MarcaDagua(op.MarcaDagua);
  folha.Cabecalho({descricao, QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."),
                   QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.")},
                  op.Logo);

  folha.TituloBloco(QStringLiteral("NOTA FISCAL ELETRÔNICA"));
  // The nine digits at positions 25 to 33 print in groups of three, e.g. 000001234 becomes
  // 000.001.234.
  const QString numero = q(parte.substr(25, 3) + "." + parte.substr(28, 3) + "." + parte.substr(31, 3));
  // Model comes from positions 20-21 and series from 22-24; month and year of issue come from 4-5
  // and 2-3, shown as MM/YY.
  folha.Linha({{QStringLiteral("MODELO"), q(parte.substr(20, 2)), 0.5},
               {QStringLiteral("SÉRIE"), q(parte.substr(22, 3)), 0.5},
               {QStringLiteral("NÚMERO"), numero, 1},
               {QStringLiteral("MÊS / ANO DA EMISSÃO"), q(parte.substr(4, 2) + "/" + parte.substr(2, 2)), 1},
               {QStringLiteral("CHAVE DE ACESSO"), agruparDeQuatro(chave), 4}});
  // Only a full key gets a bar code; a malformed one leaves the space without a symbol.
  if (chave.size() == 44) folha.CodigoBarras(chave);

  folha.TituloBloco(QStringLiteral("EVENTO"));
  folha.Linha({{QStringLiteral("ORGAO"), QString::number(inf.cOrgao != 0 ? inf.cOrgao : ret.cOrgao), 0.6},
               {QStringLiteral("AMBIENTE"), Ambiente(inf.tpAmb), 2},
               {QStringLiteral("DATA / HORA DO EVENTO"), formatarDataHora(noRelogioDaUF(uf, inf.dhEvento)), 1.4},
               {QStringLiteral("EVENTO"), q(std::string(tipo.codigo)), 0.8}});
  folha.Linha({{QStringLiteral("DESCRIÇÃO DO EVENTO"), descricao, 2},
               {QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(inf.nSeqEvento), 1},
               {QStringLiteral("VERSÃO DO EVENTO"), q(inf.versaoEvento), 1}});
  // A registration time before 1900 counts as absent, so an unregistered event shows an empty
  // field rather than a default date.
  const bool registrado = ret.dhRegEvento >= DateTime::date(1900, 1, 1);
  // A zero cStat means no answer was recorded, so the status field stays empty.
  folha.Linha({{QStringLiteral("STATUS"),
                ret.cStat != 0 ? QString::number(ret.cStat) + QStringLiteral(" - ") + q(ret.xMotivo) : QString(), 3},
               {QStringLiteral("PROTOCOLO"), q(ret.nProt), 1.2},
               {QStringLiteral("DATA / HORA DO REGISTRO"),
                registrado ? formatarDataHora(noRelogioDaUF(uf, ret.dhRegEvento)) : QString(), 1.4}});

  // The issuer and recipient blocks appear only when a loaded note matched the event's key.
  if (nota) {
    folha.Participante(QStringLiteral("EMITENTE"), nota->emit.xNome, nota->emit.CNPJCPF, nota->emit.enderEmit,
                       nota->emit.IE, true);
    folha.Participante(QStringLiteral("DESTINATÁRIO / REMETENTE"), nota->dest.xNome, nota->dest.CNPJCPF,
                       nota->dest.enderDest, nota->dest.IE, true);
  }

  // Correction letters print their conditions and correction text with the line-break character
  // applied; every other event type prints only the justification.
  if (inf.tpEvento == teCCe) {
    folha.Texto(QStringLiteral("CONDIÇÕES DE USO"), CondicoesDeUso(inf.detEvento.xCondUso, op.QuebradeLinha));
    folha.Texto(QStringLiteral("CORREÇÃO"), ComQuebras(inf.detEvento.xCorrecao, op.QuebradeLinha));
  } else {
    folha.Texto(QStringLiteral("JUSTIFICATIVA"), q(inf.detEvento.xJust));
  }

  QStringList rodape = {QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + impressaoEm + QStringLiteral(" - ") + q(op.Usuario)};
  if (!op.Sistema.empty()) rodape << q(op.Sistema);
  folha.Rodape(rodape);
}

// The document title follows the first event only; an empty batch gives an empty title.
QString TituloDocumento(const EventoNFe& eventos) {
  if (eventos.Evento.empty()) return {};
  const InfEvento& inf = eventos.Evento.front().InfEvento;
  return q(std::string(DescricaoEvento(inf.tpEvento).descEvento));
}

} // namespace

int DANFeEventReport::Desenhar(const EventoNFe& eventos, const std::vector<const NFe*>& notas,
                               QPagedPaintDevice& dispositivo, const QString& impressaoEm) {
  if (eventos.Evento.empty()) throw EDFeException("Nenhum evento carregado para impressão");
  FolhaRelatorio::PrepararPagina(dispositivo);
  QPainter painter(&dispositivo);
  DanfeCanvas canvas(painter);
  int paginas = 0;
  for (const ItemEvento& item : eventos.Evento) {
    // A new page is started before every event but the first, so the returned count equals the
    // number of events drawn.
    if (paginas++ > 0) dispositivo.newPage();
    FolhaRelatorio folha(canvas);
    // The key is reduced to digits before matching, so formatting characters in chNFe do not stop
    // the lookup.
    DesenharEvento(folha, item, NotaDaChave(notas, SomenteNumeros(item.InfEvento.chNFe)), Opcoes, impressaoEm);
  }
  return paginas;
}

void DANFeEventReport::ImprimirEvento(const EventoNFe& eventos, const std::vector<const NFe*>& notas) {
  const auto printer = AbrirImpressora(Opcoes.Impressora, TituloDocumento(eventos));
  Desenhar(eventos, notas, *printer, MomentoImpressao());
}

void DANFeEventReport::GerarPDF(const EventoNFe& eventos, const std::vector<const NFe*>& notas,
                                const std::string& arquivo) {
  const auto pdf = AbrirPDF(arquivo, TituloDocumento(eventos), Opcoes.Sistema);
  Desenhar(eventos, notas, *pdf, MomentoImpressao());
}

std::string DANFeEventReport::ImprimirEventoPDF(const EventoNFe& eventos, const std::vector<const NFe*>& notas) {
  if (eventos.Evento.empty()) throw EDFeException("Nenhum evento carregado para impressão");
  // The name is the digits of the first event's Id; the folder is created when missing.
  const std::string arquivo =
      ArquivoNaPasta(Opcoes.PathPDF, SomenteNumeros(eventos.Evento.front().InfEvento.Id) + "-procEventoNFe.pdf");
  GerarPDF(eventos, notas, arquivo);
  return arquivo;
}

} // namespace pravex::reports
