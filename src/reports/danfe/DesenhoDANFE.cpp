/*
 * Splits one NF-e's items and wrapped additional-data lines into sheets, then draws each sheet.
 * desenharDANFE picks the portrait or landscape geometry and sets an A4 page. It fills a
 * ContextoDANFE with the key, situation, contingency data and logo. It then has Paginador build
 * the whole list of Folha records before anything is drawn, so ctx.folhas, the sheet total each
 * header prints, is known from the start. desenharFolha draws one Folha using the same Paginador
 * limits the pager used, which keeps drawing and layout in step; ctx.folha is the sheet counter
 * they share.
 */
#include "reports/danfe/DesenhoDANFE.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveContingenciaNFe.h"
#include "reports/danfe/ContextoDANFE.h"
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/TabelaItens.h"

#include <QPageLayout>
#include <QPageSize>
#include <cmath>

namespace pravex::reports {

namespace {

// Tolerance in the fit comparisons: a row or block whose height equals the room left, up to
// floating-point rounding, still counts as fitting.
constexpr double kFolga = 0.01;

// What one sheet holds.
struct Folha {
  // Half-open range; de == ate marks a sheet that carries only continuation lines.
  int de = 0, ate = 0;           // items [de, ate)
  QStringList adicionais;        // additional-data lines printed on it
  double alturaAdicionais = 0;   // page 1: height of the additional-data block
};

// Any emission type other than teContingencia and teFSDA yields an empty string, which the header
// blocks read as "no contingency data".
std::string dadosContingencia(const NFe& nfe) {
  if (nfe.ide.tpEmis != teContingencia && nfe.ide.tpEmis != teFSDA) return {};
  return GerarChaveContingencia(nfe);
}

// Lines of the continuation block that fit in `altura`.
int linhasQueCabem(ContextoDANFE& ctx, double altura) {
  // Grows n while a block of n + 1 lines still fits, so 0 is returned when not even one line fits.
  // Example: with a block of 6 mm plus 3 mm per line and altura 20, four lines need 18 mm, five
  // would need 21, so 4 is returned.
  int n = 0;
  while (alturaContinuacaoAdicionais(ctx, n + 1) <= altura + kFolga) ++n;
  return n;
}

// Computes sheet boundaries from the same block heights, in the same order, that desenharFolha
// draws. It holds references, so the context and the table must outlive it.
class Paginador {
public:
  Paginador(ContextoDANFE& ctx, TabelaItens& tabela) : ctx_(ctx), tabela_(tabela) {}

  // Body top plus every block stacked above the items on page 1; if this sum and desenharFolha's
  // stacking differ, the table is drawn outside the room reserved for it.
  double topoItensFolha1() const {
    const QRectF& corpo = ctx_.geo.corpo;
    return corpo.top() + alturaCabecalho(ctx_) + alturaDestinatario(ctx_) + alturaFatura(ctx_) +
           alturaImposto(ctx_) + alturaTransporte(ctx_);
  }
  // Page-1 items stop above the footer, the additional-data block of the given height and the
  // ISSQN block; desenharFolha draws those downward from this same point.
  double fimItensFolha1(double alturaAdicionais) const {
    return ctx_.geo.corpo.bottom() - alturaRodape() - alturaAdicionais - alturaIssqn(ctx_);
  }
  double topoItensContinuacao() const { return ctx_.geo.corpoContinuacao.top() + alturaCabecalho(ctx_); }
  double fimContinuacao() const { return ctx_.geo.corpoContinuacao.bottom() - alturaRodape(); }

  // Page 1 is packed first. Remaining items then fill continuation sheets, and leftover
  // additional-data lines go under the last items or onto sheets of their own.
  std::vector<Folha> paginar(const QStringList& adicionais) {
    std::vector<Folha> folhas;
    const int total = tabela_.quantidade();
    Folha primeira;
    primeira.alturaAdicionais = ctx_.geo.adicionais + alturaTitulo();
    // encher advances y, so afterwards it is the bottom of the last item placed on page 1.
    double y = topoItensFolha1() + tabela_.alturaCabecalho();
    primeira.ate = encher(0, y, fimItensFolha1(primeira.alturaAdicionais));
    // Worked: needed 40 mm, default box 25, room under the items 10 gives clamp(15, 0, 10) = 10,
    // so the box grows to 35. If the text needs less than the default, or there is no room, the
    // clamp gives 0 and the box keeps its size.
    if (ctx_.op.ExpandirDadosAdicionaisAuto && primeira.ate == total) {
      const double precisa = alturaContinuacaoAdicionais(ctx_, static_cast<int>(adicionais.size()));
      const double sobra = fimItensFolha1(primeira.alturaAdicionais) - y;
      primeira.alturaAdicionais += std::clamp(precisa - primeira.alturaAdicionais, 0.0, std::max(0.0, sobra));
    }
    // Lines are counted with the continuation-block formula; whatever does not fit carries over in
    // resto.
    const int cabem = linhasQueCabem(ctx_, primeira.alturaAdicionais);
    primeira.adicionais = adicionais.mid(0, cabem);
    QStringList resto = adicionais.mid(cabem);
    folhas.push_back(primeira);

    int proximo = primeira.ate;
    // Each pass consumes at least one item or at least one line, so the loop ends.
    while (proximo < total || !resto.isEmpty()) {
      Folha f;
      f.de = proximo;
      y = topoItensContinuacao();
      if (proximo < total) {
        y += tabela_.alturaCabecalho();
        // std::max forces progress: an item taller than a whole sheet still gets a sheet of its
        // own instead of none.
        f.ate = std::max(proximo + 1, encher(proximo, y, fimContinuacao()));
        proximo = f.ate;
      } else {
        f.ate = proximo;
      }
      if (proximo == total && !resto.isEmpty()) {
        // Lines start only once the items have run out. Under items they get the room left below
        // them, minus the 1 mm gap desenharFolha leaves there. That can be 0, which moves them to
        // the next sheet. A sheet without items takes at least one line.
        const int n = std::max(f.ate > f.de ? 0 : 1, linhasQueCabem(ctx_, fimContinuacao() - y - 1));
        f.adicionais = resto.mid(0, n);
        resto = resto.mid(n);
      }
      folhas.push_back(f);
    }
    return folhas;
  }

private:
  // Items from `de` that fit between y (advanced) and `fim`; returns the first one left out.
  int encher(int de, double& y, double fim) const {
    int i = de;
    while (i < tabela_.quantidade() && y + tabela_.alturaItem(i) <= fim + kFolga) y += tabela_.alturaItem(i++);
    return i;
  }

  ContextoDANFE& ctx_;
  TabelaItens& tabela_;
};

// The layout is chosen by ctx.folha == 1, not by the Folha, so ctx.folha must match the Folha's
// position in paginar's list.
void desenharFolha(ContextoDANFE& ctx, TabelaItens& tabela, const Paginador& paginador, const Folha& f) {
  const bool primeira = ctx.folha == 1;
  const QRectF& corpo = primeira ? ctx.geo.corpo : ctx.geo.corpoContinuacao;
  const double x = corpo.left();
  double y = corpo.top();
  if (primeira) desenharCanhoto(ctx);
  desenharCabecalho(ctx, {x, y});
  y += alturaCabecalho(ctx);
  if (primeira) {
    desenharDestinatario(ctx, {x, y});
    y += alturaDestinatario(ctx);
    desenharFatura(ctx, {x, y});
    y += alturaFatura(ctx);
    desenharImposto(ctx, {x, y});
    y += alturaImposto(ctx);
    desenharTransporte(ctx, {x, y});
    y += alturaTransporte(ctx);
    // Same limit the pager used, so ISSQN and the additional data land exactly in the room
    // reserved for them; the table frame reaches fim even when the items end sooner.
    const double fim = paginador.fimItensFolha1(f.alturaAdicionais);
    tabela.desenhar({x, y}, fim, f.de, f.ate, false);
    desenharCarimbos(ctx, QRectF(x, y, corpo.width(), fim - y));
    desenharIssqn(ctx, {x, fim});
    desenharDadosAdicionais(ctx, {x, fim + alturaIssqn(ctx)}, f.alturaAdicionais, f.adicionais);
  } else {
    double fimItens = y;
    // With no continuation lines the table frame runs to the footer. With lines, it is cut right
    // after the last item (header plus item heights, the same sum encher made), so the lines sit
    // directly beneath it.
    if (f.ate > f.de) {
      fimItens = paginador.fimContinuacao();
      if (!f.adicionais.isEmpty()) {
        fimItens = y + tabela.alturaCabecalho();
        for (int i = f.de; i < f.ate; ++i) fimItens += tabela.alturaItem(i);
      }
      tabela.desenhar({x, y}, fimItens, f.de, f.ate, true);
      desenharCarimbos(ctx, QRectF(x, y, corpo.width(), fimItens - y));
    }
    // The 1 mm offset matches the -1 in paginar's room for these lines; on an items-free sheet
    // they start right under the header.
    if (!f.adicionais.isEmpty()) desenharContinuacaoAdicionais(ctx, {x, fimItens + (f.ate > f.de ? 1 : 0)}, f.adicionais);
  }
  desenharRodape(ctx, corpo);
}

} // namespace

std::string chaveDoDocumento(const NFe& nfe) {
  // Only the digits count; if the Id does not give exactly 44, the protocol's chNFe is tried, and
  // if that fails too, EDFeException is thrown quoting the Id.
  std::string chave = SomenteNumeros(nfe.infNFe.Id);
  if (chave.size() != 44) chave = SomenteNumeros(nfe.procNFe.chNFe);
  if (chave.size() != 44) throw EDFeException("Chave de acesso inválida: \"" + nfe.infNFe.Id + "\"");
  return chave;
}

int desenharDANFE(const NFe& nfe, const OpcoesDANFE& op, QPagedPaintDevice& dispositivo, const QString& impressaoEm) {
  const GeometriaDANFE geo = op.TipoDANFE == tiPaisagem ? geometriaPaisagem(op) : geometriaRetrato(op);
  // No device margins: the geometry already places every rectangle in millimetres from the paper
  // corner, with the option margins built in.
  dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                        geo.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&dispositivo)) throw EDFeException("Não foi possível iniciar a impressão do DANFE");
  painter.setRenderHint(QPainter::Antialiasing, false);
  DanfeCanvas canvas(painter);
  ContextoDANFE ctx{nfe, op, geo, canvas};
  // Throws on a bad key before any sheet is drawn.
  ctx.chave = chaveDoDocumento(nfe);
  ctx.situacao = decidirSituacao(op.NFeCancelada, nfe.procNFe.cStat, q(nfe.procNFe.xMotivo), nfe.ide.tpEmis,
                                 nfe.ide.tpAmb);
  ctx.dadosContingencia = dadosContingencia(nfe);
  ctx.impressaoEm = impressaoEm;
  if (!op.Logo.empty()) ctx.logo.load(q(op.Logo));  // an unreadable logo leaves the text alone

  TabelaItens tabela(ctx);
  Paginador paginador(ctx, tabela);
  // Block heights read the context, so pagination comes after it is filled; the result sets
  // ctx.folhas before the first header prints "FOLHA x/y".
  const std::vector<Folha> folhas = paginador.paginar(linhasDadosAdicionais(ctx));
  ctx.folhas = static_cast<int>(folhas.size());
  for (const Folha& f : folhas) {
    // A new page only between sheets, never before the first.
    if (ctx.folha > 1) dispositivo.newPage();
    desenharFolha(ctx, tabela, paginador, f);
    ++ctx.folha;
  }
  painter.end();
  return ctx.folhas;
}

} // namespace pravex::reports
