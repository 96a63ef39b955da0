/*
 * Builds the products table once per note and draws any slice of it. The constructor decides
 * whether the discount column appears, fixes the column widths, then prepares every row's wrapped
 * text and height up front. A caller can read alturaCabecalho and alturaItem to decide which rows
 * fit, then call desenhar with a range for each sheet. Each row's celulas holds one entry per kept
 * column, in the same order as colunas_, and desenhar relies on that pairing.
 */
#include "reports/danfe/blocos/TabelaItens.h"

#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

namespace {

constexpr Fonte kFonteItem{6.3, Peso::Normal};
constexpr Fonte kFonteCabecalho{5.2, Peso::Normal};
constexpr double kAlturaCabecalhoColunas = 5.6;
// Converts points to millimetres, about 0.353: a LarguraCodProd of 54 points gives a 19.05 mm code
// column.
constexpr double kMmPorPonto = 25.4 / 72;
constexpr double kPadLinha = 0.8;
// EspacoEntreProdutos values below 13 points are ignored, and rows shrink to fit their text.
constexpr int kMenorEspaco = 13;

// The order must match the rows of kDefinicoes and is the left-to-right drawing order; kColunas is
// the count.
enum Col { cCodigo, cDescricao, cNCM, cCST, cCFOP, cUnid, cQuant, cVUnit, cVTotal, cDesconto, cBCICMS, cVICMS, cVIPI,
           cAliqICMS, cAliqIPI, kColunas };

struct DefinicaoColuna {
  const char* titulo;
  const char* tituloCurto;
  double retrato;   // width in mm, portrait
  double paisagem;  // width in mm, landscape
  Qt::Alignment alinhamento;
};

// Code width comes from LarguraCodProd, the description takes what is left.
const DefinicaoColuna kDefinicoes[kColunas] = {
    {"CÓDIGO DO PRODUTO / SERVIÇO", "CÓDIGO DO PROD. / SERV.", 0, 0, Qt::AlignLeft},
    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", "DESCR. PROD. / SERV.", 0, 0, Qt::AlignLeft},
    {"NCM / SH", "NCM / SH", 11.5, 13, Qt::AlignHCenter},
    {"CST", "CST", 8, 10, Qt::AlignHCenter},
    {"CFOP", "CFOP", 7, 9, Qt::AlignHCenter},
    {"UNID.", "UNID.", 7, 9, Qt::AlignHCenter},
    {"QUANTIDADE", "QUANT.", 12, 16, Qt::AlignRight},
    {"VALOR UNITÁRIO", "VALOR UNIT.", 13, 17, Qt::AlignRight},
    {"VALOR TOTAL", "VALOR TOTAL", 13, 17, Qt::AlignRight},
    {"DESCONTO", "DESCONTO", 11, 14, Qt::AlignRight},
    {"BASE CÁLC. ICMS", "B.CÁLC. ICMS", 12.5, 17, Qt::AlignRight},
    {"VALOR ICMS", "VALOR ICMS", 11, 15, Qt::AlignRight},
    {"VALOR IPI", "VALOR IPI", 10, 14, Qt::AlignRight},
    {"ALÍQ. ICMS", "ALÍQ. ICMS", 7, 9, Qt::AlignRight},
    {"ALÍQ. IPI", "ALÍQ. IPI", 7, 9, Qt::AlignRight},
};

bool simplesNacional(const NFe& nfe) {
  return nfe.emit.CRT == crtSimplesNacional || nfe.emit.CRT == crtMEI;
}

// Origin digit and CST, or CSOSN for Simples Nacional issuers unless the item is single-phase fuel.
QString situacaoTributaria(const NFe& nfe, const Det& det) {
  const Icms& icms = det.imposto.ICMS;
  // Service items leave the column empty.
  if (!det.imposto.ISSQN.cListServ.empty()) return {};
  // These four CSTs keep the CST code even for Simples Nacional issuers.
  const bool monofasico = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
  const std::string_view codigo = simplesNacional(nfe) && !monofasico ? codeOf(kCSOSNIcms, icms.CSOSN)
                                                                      : codeOf(kCSTIcms, icms.CST);
  // Only the first character of the origin code is taken, followed by the whole CST or CSOSN code.
  return QString::fromLatin1(codeOf(kOrigemMercadoria, icms.orig).data(), 1) +
         QString::fromLatin1(codigo.data(), static_cast<int>(codigo.size()));
}

// Replaces every occurrence of the configured separator with a newline before wrapping.
QString semQuebra(const std::string& s, char quebra) { return q(s).replace(QLatin1Char(quebra), QLatin1Char('\n')); }

} // namespace

TabelaItens::TabelaItens(ContextoDANFE& ctx) : ctx_(ctx) {
  // Must run before montarColunas, which sizes the description by whether the discount column is
  // kept.
  switch (ctx.op.ImprimeDescAcrescItem) {
    case idaSempre: desconto_ = true; break;
    case idaNunca: desconto_ = false; break;
    case idaSeHouver: desconto_ = ctx.nfe.total.ICMSTot.vDesc > Decimal(0); break;
  }
  // Set before the rows are built, since montarLinha measures row heights in this unit.
  alturaTexto_ = ctx.canvas.alturaLinha(kFonteItem);
  montarColunas();
  linhas_.reserve(ctx.nfe.det.size());
  for (const Det& det : ctx.nfe.det) linhas_.push_back(montarLinha(det));
}

void TabelaItens::montarColunas() {
  const bool paisagem = ctx_.geo.paisagem;
  std::vector<Coluna> todas;
  for (int i = 0; i < kColunas; ++i) {
    const DefinicaoColuna& d = kDefinicoes[i];
    todas.push_back({QString::fromUtf8(d.titulo), QString::fromUtf8(d.tituloCurto), paisagem ? d.paisagem : d.retrato,
                     d.alinhamento});
  }
  todas[cCodigo].largura = ctx_.op.LarguraCodProd * kMmPorPonto;
  // Both titles change, so the short-caption fallback below cannot bring back the plain CST
  // caption.
  if (simplesNacional(ctx_.nfe)) todas[cCST].titulo = todas[cCST].tituloCurto = QStringLiteral("CSOSN / CST");
  double ocupado = 0;
  for (int i = 0; i < kColunas; ++i)
    if (i != cDescricao && (i != cDesconto || desconto_)) ocupado += todas[i].largura;
  // In portrait, the fixed columns other than code and description sum to 130 mm, or 119 mm
  // without discount. The description gets the body width less that sum and the code width.
  todas[cDescricao].largura = ctx_.larguraCorpo() - ocupado;

  for (int i = 0; i < kColunas; ++i) {
    if (i == cDesconto && !desconto_) continue;
    Coluna& c = todas[i];
    // The long caption when it fits in the header's two lines.
    if (ctx_.canvas.alturaQuebrada(c.largura - 0.8, c.titulo, kFonteCabecalho) > kAlturaCabecalhoColunas - 0.4)
      c.titulo = c.tituloCurto;
    // The discount column is left out entirely when off, so columns after cDesconto move left by
    // one index in colunas_.
    colunas_.push_back(c);
  }
}

TabelaItens::Linha TabelaItens::montarLinha(const Det& det) const {
  const Prod& p = det.prod;
  const OpcoesDANFE& op = ctx_.op;
  const char quebra = op.QuebradeLinha;

  QString codigo = q(p.cProd);
  // The GTIN replaces the product code unless it is empty or "SEM GTIN".
  if (op.ImprimeCodigoEan && !p.cEAN.empty() && p.cEAN != "SEM GTIN") codigo = q(p.cEAN);

  QString descricao = q(p.xProd);
  if (!det.infAdProd.empty() && op.ExibeInforAdicProduto == infDescricao)
    descricao += QLatin1Char('\n') + semQuebra(det.infAdProd, quebra);
  if (!p.xPed.empty())
    descricao += QStringLiteral("\nPedido: ") + q(p.xPed) +
                 (p.nItemPed.empty() ? QString() : QStringLiteral(" Item: ") + q(p.nItemPed));
  if (op.ExibeTotalTributosItem && det.imposto.vTotTrib > Decimal(0))
    descricao += QStringLiteral("\nVal. Aprox. Tributos: R$ ") + formatarValor(det.imposto.vTotTrib);

  const int cq = op.CasasDecimais.qCom;
  const int cv = op.CasasDecimais.vUnCom;
  // Quantity uses qCom decimals and unit price uses vUnCom decimals for both unit kinds.
  const QString comercial[3] = {q(p.uCom), formatarQuantidade(p.qCom, cq), formatarValor(Decimal::fromDouble(p.vUnCom), cv)};
  const QString tributavel[3] = {q(p.uTrib), formatarQuantidade(p.qTrib, cq),
                                 formatarValor(Decimal::fromDouble(p.vUnTrib), cv)};
  QStringList unidade[3];
  // Unit, quantity and unit price each get one line, or two stacked lines when both commercial and
  // taxable are asked for and the units differ.
  for (int i = 0; i < 3; ++i) {
    if (op.ImprimeValor == iuTributavel)
      unidade[i] << tributavel[i];
    else if (op.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib)
      unidade[i] << comercial[i] << tributavel[i];
    else
      unidade[i] << comercial[i];
  }

  const Imposto& imp = det.imposto;
  const int ca = op.CasasDecimais.Aliquota;
  Linha linha;
  // Drops the discount cell when that column is off, keeping celulas aligned with colunas_.
  auto celula = [&](int coluna, const QStringList& texto) {
    if (coluna == cDesconto && !desconto_) return;
    linha.celulas.push_back(texto);
  };
  // cCodigo and cDescricao come before cDesconto, so indexing colunas_ with them stays valid
  // whether or not the discount column was dropped.
  const double larguraDescricao = colunas_[cDescricao].largura - 1;
  celula(cCodigo, ctx_.canvas.quebrarLinhas(colunas_[cCodigo].largura - 1, codigo, kFonteItem));
  celula(cDescricao, ctx_.canvas.quebrarLinhas(larguraDescricao, descricao, kFonteItem));
  celula(cNCM, {q(p.NCM)});
  celula(cCST, {situacaoTributaria(ctx_.nfe, det)});
  celula(cCFOP, {q(p.CFOP)});
  celula(cUnid, unidade[0]);
  celula(cQuant, unidade[1]);
  celula(cVUnit, unidade[2]);
  celula(cVTotal, {formatarValor(p.vProd)});
  celula(cDesconto, {formatarValor(p.vDesc)});
  celula(cBCICMS, {formatarValor(imp.ICMS.vBC)});
  celula(cVICMS, {formatarValor(imp.ICMS.vICMS)});
  celula(cVIPI, {formatarValor(imp.IPI.vIPI)});
  celula(cAliqICMS, {formatarValor(Decimal::fromDouble(imp.ICMS.pICMS), ca)});
  celula(cAliqIPI, {formatarValor(Decimal::fromDouble(imp.IPI.pIPI), ca)});

  // The band spans the body less 1 mm on each side, matching the rect desenhar prints it in.
  if (!det.infAdProd.empty() && op.ExibeInforAdicProduto == infSeparadamente)
    linha.faixa = ctx_.canvas.quebrarLinhas(ctx_.larguraCorpo() - 2, semQuebra(det.infAdProd, quebra), kFonteItem);

  // Starting at 1 gives an empty row the height of one text line.
  qsizetype maiorCelula = 1;
  for (const QStringList& c : linha.celulas) maiorCelula = std::max(maiorCelula, c.size());
  const double minima = op.EspacoEntreProdutos < kMenorEspaco ? alturaTexto_ + kPadLinha
                                                              : op.EspacoEntreProdutos * kMmPorPonto;
  // Example with a 2.5 mm text line, a three-line description and a two-line band: max(minima, 3 ×
  // 2.5 + 0.8) + 2 × 2.5 = 13.3 mm when minima is smaller.
  linha.altura = std::max(minima, maiorCelula * alturaTexto_ + kPadLinha) +
                 static_cast<double>(linha.faixa.size()) * alturaTexto_;
  return linha;
}

double TabelaItens::alturaCabecalho() const { return alturaTitulo() + kAlturaCabecalhoColunas; }

void TabelaItens::desenhar(QPointF o, double fim, int de, int ate, bool continuacao) {
  DanfeCanvas& c = ctx_.canvas;
  desenharTitulo(ctx_, o, continuacao ? QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")
                                      : QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
  const double topo = o.y() + alturaTitulo();
  const double largura = ctx_.larguraCorpo();
  // The frame runs down to fim, not to the last row, so each sheet's table fills the space given
  // to it.
  c.caixa(QRectF(o.x(), topo, largura, fim - topo), 0);
  c.linha({o.x(), topo + kAlturaCabecalhoColunas}, {o.x() + largura, topo + kAlturaCabecalhoColunas});

  // Column captions and separators.
  double x = o.x();
  for (std::size_t i = 0; i < colunas_.size(); ++i) {
    const Coluna& col = colunas_[i];
    const double alturaTexto = c.alturaQuebrada(col.largura - 0.8, col.titulo, kFonteCabecalho);
    // Captions are centred vertically in the header, never closer than 0.2 mm to its top.
    const double y = topo + std::max(0.2, (kAlturaCabecalhoColunas - alturaTexto) / 2);
    c.textoQuebrado(QRectF(x + 0.4, y, col.largura - 0.8, kAlturaCabecalhoColunas), col.titulo, kFonteCabecalho,
                    Qt::AlignHCenter);
    // The first column needs no separator, since the frame draws its left edge.
    if (i > 0) c.linha({x, topo}, {x, fim}, 0.15);
    x += col.largura;
  }

  double y = topo + kAlturaCabecalhoColunas;
  // Rows are read by index, so de and ate must lie between 0 and quantidade().
  for (int i = de; i < ate; ++i) {
    const Linha& linha = linhas_[static_cast<std::size_t>(i)];
    double xc = o.x();
    for (std::size_t k = 0; k < colunas_.size(); ++k) {
      double yl = y + kPadLinha / 2;
      for (const QString& texto : linha.celulas[k]) {
        c.texto(QRectF(xc + 0.5, yl, colunas_[k].largura - 1, alturaTexto_), texto, kFonteItem,
                colunas_[k].alinhamento | Qt::AlignVCenter);
        yl += alturaTexto_;
      }
      xc += colunas_[k].largura;
    }
    double yFaixa = y + linha.altura - static_cast<double>(linha.faixa.size()) * alturaTexto_;
    // The white fill covers the column separators already drawn, so the band reads as one strip
    // across the whole width.
    if (!linha.faixa.isEmpty()) c.preencher(QRectF(o.x() + 0.1, yFaixa, largura - 0.2, y + linha.altura - yFaixa),
                                            Qt::white);
    for (const QString& texto : linha.faixa) {
      c.texto(QRectF(o.x() + 1, yFaixa, largura - 2, alturaTexto_), texto, kFonteItem);
      yFaixa += alturaTexto_;
    }
    y += linha.altura;
    // Dotted separators go between rows only, with none after the last row of the range.
    if (i + 1 < ate) c.linha({o.x(), y}, {o.x() + largura, y}, 0.1, Qt::DotLine);
  }
}

} // namespace pravex::reports
