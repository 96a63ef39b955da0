/*
 * Draws the header that every sheet repeats: the issuer box with optional logo, and the title box
 * with direction digit, number, series and sheet count. Beside them sits the key column with bar
 * code, formatted key and a consultation or contingency area. Two field rows follow: operation
 * nature with the protocol box, then state registrations and CNPJ. alturaCabecalho must match what
 * desenharCabecalho draws, which is the geometry's header height plus two rows. protocolo picks
 * the protocol box from the contingency data, the EPEC case and the decided situation.
 */
#include "reports/danfe/Code128.h"
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"

namespace pravex::reports {

namespace {

// Width in mm of the middle title column; the issuer box takes what this and the key column leave.
constexpr double kLarguraDanfe = 34;
constexpr Fonte kConsulta{6.5, Peso::Normal};

QString linhaEndereco(const Endereco& e) {
  QString s = q(e.xLgr);
  // A number that is empty or "0" is left out of the address.
  if (!e.nro.empty() && e.nro != "0") s += QStringLiteral(", ") + q(e.nro);
  if (!e.xCpl.empty()) s += QLatin1Char(' ') + q(e.xCpl);
  s += QStringLiteral(" - ") + q(e.xBairro) + QStringLiteral(" - ") + q(e.xMun) + QStringLiteral(" - ") + q(e.UF) +
       QStringLiteral(" - CEP:") + formatarCEP(std::to_string(e.CEP));
  if (!e.fone.empty()) s += QStringLiteral(" - TEL: ") + formatarFone(e.fone);
  return s;
}

void desenharEmitente(ContextoDANFE& ctx, QRectF caixa) {
  DanfeCanvas& c = ctx.canvas;
  c.caixa(caixa, 0);
  // Continuous form: only the frame is drawn, with no logo or issuer text.
  if (ctx.op.FormularioContinuo) return;
  QRectF texto = caixa.adjusted(1, 1, -1, -1);
  if (!ctx.logo.isNull()) {
    // Expanded only when no logo size is set; the logo then fills the whole text area and the
    // issuer text is skipped.
    const bool expandido = ctx.op.ExpandeLogoMarca && ctx.op.TamanhoLogoHeight == 0 && ctx.op.TamanhoLogoWidth == 0;
    QRectF areaLogo = texto;
    if (!expandido) {
      if (ctx.op.LogoEmCima) {
        // Logo on top: the given height in mm, or 40% of the area; the text starts 0.5 mm below
        // it.
        areaLogo.setHeight(ctx.op.TamanhoLogoHeight > 0 ? ctx.op.TamanhoLogoHeight : texto.height() * 0.4);
        texto.setTop(areaLogo.bottom() + 0.5);
      } else {
        // Logo on the left: the given width, or a square as wide as the area is tall.
        areaLogo.setWidth(ctx.op.TamanhoLogoWidth > 0 ? ctx.op.TamanhoLogoWidth : texto.height());
        texto.setLeft(areaLogo.right() + 1);
      }
    }
    // Scaled to fit with its aspect kept, then centred: a 400x100 image in a 20x20 mm area becomes
    // 20x5, placed 7.5 mm below the area's top.
    QSizeF tamanho = QSizeF(ctx.logo.size()).scaled(areaLogo.size(), Qt::KeepAspectRatio);
    const QRectF destino(areaLogo.center().x() - tamanho.width() / 2, areaLogo.center().y() - tamanho.height() / 2,
                         tamanho.width(), tamanho.height());
    c.painter().drawImage(c.px(destino), ctx.logo);
    if (expandido) return;
  }
  const QString nome = q(ctx.op.ImprimeNomeFantasia && !ctx.nfe.emit.xFant.empty() ? ctx.nfe.emit.xFant
                                                                                      : ctx.nfe.emit.xNome);
  const Fonte fonteNome{9, Peso::Negrito};
  const Fonte fonteEndereco{7, Peso::Normal};
  // The name is capped at two lines. Name and address are centred together with a 1 mm gap and
  // never start above the text top: area 20, name 8, address 6 gives topo = top + (20 - 8 - 6 - 1)
  // / 2 = top + 2.5.
  const double alturaNome = std::min(c.alturaQuebrada(texto.width(), nome, fonteNome), 2 * c.alturaLinha(fonteNome));
  const QString endereco = linhaEndereco(ctx.nfe.emit.enderEmit);
  const double alturaEndereco = c.alturaQuebrada(texto.width(), endereco, fonteEndereco);
  const double topo = texto.top() + std::max(0.0, (texto.height() - alturaNome - alturaEndereco - 1) / 2);
  c.textoQuebrado(QRectF(texto.left(), topo, texto.width(), alturaNome), nome, fonteNome, Qt::AlignHCenter);
  c.textoQuebrado(QRectF(texto.left(), topo + alturaNome + 1, texto.width(), texto.bottom() - topo - alturaNome - 1),
                  endereco, fonteEndereco, Qt::AlignHCenter);
}

void desenharTituloDanfe(ContextoDANFE& ctx, QRectF caixa) {
  DanfeCanvas& c = ctx.canvas;
  c.caixa(caixa, 0);
  const double x = caixa.left() + 0.5;
  const double w = caixa.width() - 1;
  double y = caixa.top() + 0.8;
  // Draws one line in the given height and moves y down by that height.
  auto linha = [&](const QString& s, Fonte f, double altura, Qt::Alignment a = Qt::AlignCenter) {
    c.texto(QRectF(x, y, w, altura), s, f, a);
    y += altura;
  };
  if (!ctx.op.FormularioContinuo) {
    linha(QStringLiteral("DANFE"), {12, Peso::Negrito}, 5);
    linha(QStringLiteral("DOCUMENTO AUXILIAR DA"), {6, Peso::Normal}, 2.6);
    linha(QStringLiteral("NOTA FISCAL ELETRÔNICA"), {6, Peso::Normal}, 2.8);
  } else {
    // Continuous form skips the three title lines but keeps their 10.4 mm (5 + 2.6 + 2.8), so
    // everything after lands in the same place.
    y += 10.4;
  }
  // Direction: the two captions on the left, the document's digit in a small box on the right.
  const double yTipo = y + 0.6;
  c.texto(QRectF(x + 2, yTipo, w - 10, 2.8), QStringLiteral("0 - ENTRADA"), {6.5, Peso::Normal});
  c.texto(QRectF(x + 2, yTipo + 2.8, w - 10, 2.8), QStringLiteral("1 - SAÍDA"), {6.5, Peso::Normal});
  const QRectF digito(caixa.right() - 8.5, yTipo + 0.4, 5.5, 5);
  c.caixa(digito, 0);
  c.texto(digito, ctx.nfe.ide.tpNF == tnEntrada ? QStringLiteral("0") : QStringLiteral("1"), {10, Peso::Negrito},
          Qt::AlignCenter);
  y = yTipo + 6.8;
  // Number, series and sheet share the height left below the direction box in three equal rows;
  // the sheet row needs ctx.folha and ctx.folhas already set.
  const double resto = (caixa.bottom() - y - 0.5) / 3;
  linha(QStringLiteral("Nº ") + formatarNumeroNF(ctx.nfe.ide.nNF, ctx.op.FormatarNumeroDocumento), {8, Peso::Negrito},
        resto);
  linha(QStringLiteral("SÉRIE ") + formatarSerie(ctx.nfe.ide.serie), {8, Peso::Negrito}, resto);
  linha(QStringLiteral("FOLHA %1/%2").arg(ctx.folha).arg(ctx.folhas), {7, Peso::Normal}, resto);
}

void desenharChave(ContextoDANFE& ctx, QRectF coluna) {
  DanfeCanvas& c = ctx.canvas;
  // The bar code takes 36% of the column, the key field 7 mm below it, and the consultation box
  // the rest.
  const double alturaBarras = coluna.height() * 0.36;
  const double alturaChave = 7;
  const QRectF barras(coluna.left(), coluna.top(), coluna.width(), alturaBarras);
  c.caixa(barras, 0);
  // When the situation turns the bar code off, its box shows the stamp text instead.
  if (ctx.situacao.codigoBarras)
    desenharCode128(c, barras.adjusted(4, 1.2, -4, -1.2), Code128::codificar(ctx.chave));
  else
    c.texto(barras.adjusted(1, 0, -1, 0), ctx.situacao.carimbo, {8, Peso::Negrito}, Qt::AlignCenter);

  c.campo(QRectF(coluna.left(), barras.bottom(), coluna.width(), alturaChave),
          ctx.op.FormularioContinuo ? QString() : QStringLiteral("CHAVE DE ACESSO"), agruparDeQuatro(ctx.chave),
          Qt::AlignCenter, {7.5, Peso::Negrito});

  const QRectF consulta(coluna.left(), barras.bottom() + alturaChave, coluna.width(),
                        coluna.bottom() - barras.bottom() - alturaChave);
  c.caixa(consulta, 0);
  const TpEmis forma = ctx.nfe.ide.tpEmis;
  // Contingency data replace the consultation text with a second bar code of that data.
  if (!ctx.dadosContingencia.empty()) {
    desenharCode128(c, consulta.adjusted(4, 1, -4, -1), Code128::codificar(ctx.dadosContingencia));
    return;
  }
  QStringList linhas;
  // DPEC gets the portal text; other forms get it only when a protocol caption exists, and
  // otherwise no text at all.
  if (forma == teDPEC)
    linhas = {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
              QStringLiteral("www.nfe.fazenda.gov.br/portal")};
  else if (!ctx.situacao.tituloProtocolo.isEmpty())
    linhas = {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
              QStringLiteral("www.nfe.fazenda.gov.br/portal"), QStringLiteral("ou no site da Sefaz Autorizadora")};
  const double altura = c.alturaLinha(kConsulta);
  // The lines are centred vertically as a group; with none, the loop draws nothing.
  double y = consulta.center().y() - altura * linhas.size() / 2;
  for (const QString& l : linhas) {
    c.texto(QRectF(consulta.left() + 1, y, consulta.width() - 2, altura), l, kConsulta, Qt::AlignCenter);
    y += altura;
  }
}

// Caption and value of the box beside the operation nature; an empty caption means no box.
std::pair<QString, QString> protocolo(const ContextoDANFE& ctx) {
  // Checked in order: contingency data, EPEC without a status, then no box when the situation has
  // no caption. A protocol text given in the options overrides nProt plus the receipt time, which
  // is shown on the issuing state's clock.
  if (!ctx.dadosContingencia.empty())
    return {QStringLiteral("DADOS DA NF-E"), agruparDeQuatro(ctx.dadosContingencia)};
  if (ctx.nfe.ide.tpEmis == teDPEC && ctx.nfe.procNFe.cStat <= 0)
    return {QStringLiteral("NÚMERO DE REGISTRO DO EPEC"), q(ctx.op.ProtocoloNFe)};
  if (ctx.situacao.tituloProtocolo.isEmpty()) return {};
  if (!ctx.op.ProtocoloNFe.empty()) return {ctx.situacao.tituloProtocolo, q(ctx.op.ProtocoloNFe)};
  return {ctx.situacao.tituloProtocolo, q(ctx.nfe.procNFe.nProt) + QLatin1Char(' ') +
                                            formatarDataHora(noRelogioDaUF(ctx.nfe.ide.cUF, ctx.nfe.procNFe.dhRecbto))};
}

} // namespace

double alturaCabecalho(const ContextoDANFE& ctx) { return ctx.geo.cabecalho + 2 * ctx.geo.linha; }

void desenharCabecalho(ContextoDANFE& ctx, QPointF o) {
  DanfeCanvas& c = ctx.canvas;
  const double w = ctx.larguraCorpo();
  const double h = ctx.geo.cabecalho;
  const double wChave = ctx.geo.larguraChave;
  // The issuer box width is what the body leaves after the key column and the title column.
  const double wEmitente = w - wChave - kLarguraDanfe;
  desenharEmitente(ctx, QRectF(o.x(), o.y(), wEmitente, h));
  desenharTituloDanfe(ctx, QRectF(o.x() + wEmitente, o.y(), kLarguraDanfe, h));
  desenharChave(ctx, QRectF(o.x() + wEmitente + kLarguraDanfe, o.y(), wChave, h));

  const double y = o.y() + h;
  const auto [titulo, valor] = protocolo(ctx);
  // Without a protocol box the operation nature spans the whole width.
  const double wNatureza = titulo.isEmpty() ? w : w - wChave;
  c.campo(QRectF(o.x(), y, wNatureza, ctx.geo.linha), QStringLiteral("NATUREZA DA OPERAÇÃO"), q(ctx.nfe.ide.natOp));
  if (!titulo.isEmpty())
    c.campo(QRectF(o.x() + wNatureza, y, wChave, ctx.geo.linha), titulo, valor, Qt::AlignCenter, {7.5, Peso::Negrito});

  const double y2 = y + ctx.geo.linha;
  const double terco = w / 3;
  c.campo(QRectF(o.x(), y2, terco, ctx.geo.linha), QStringLiteral("INSCRIÇÃO ESTADUAL"), q(ctx.nfe.emit.IE));
  c.campo(QRectF(o.x() + terco, y2, terco, ctx.geo.linha), QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."),
          q(ctx.nfe.emit.IEST));
  // The last column takes w - 2 * terco, so the three add up to exactly w.
  c.campo(QRectF(o.x() + 2 * terco, y2, w - 2 * terco, ctx.geo.linha), QStringLiteral("CNPJ"),
          formatarCNPJCPF(ctx.nfe.emit.CNPJCPF));
}

} // namespace pravex::reports
