/*
 * Builds the NFC-e receipt and its cancellation receipt on a FitaDANFCe tape, from an NFe model
 * and the receipt options. desenharDANFCe calls the section helpers in a fixed top-to-bottom
 * order: issuer, title, notices, items, totals, payments, consultation, QR code with
 * identification, then footer. Each helper advances the tape's y, so every section starts where
 * the previous one ended. desenharDANFCeCancelado draws a shorter fixed layout on the same kind of
 * tape. Both return the height used from the tape's starting y, which the caller uses to size the
 * page.
 */
#include "reports/nfce/DesenhoDANFCe.h"

#include "engine/core/DocumentoFiscal.h"
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/DesenhoDANFE.h"
#include "reports/nfce/QRCodeSimbolo.h"

#include <algorithm>

namespace pravex::reports {
namespace {

// Fonts shared by the sections; Itens builds its own slightly smaller item font.
constexpr Fonte kNormal{7, Peso::Normal};
constexpr Fonte kPequena{6, Peso::Normal};
constexpr Fonte kNegrito{7.5, Peso::Negrito};
// The QR side is used both to draw the symbol and to advance the tape, so one value keeps the
// drawing and the spacing in step.
constexpr double kLadoQRCodeMm = 30;

// One row of the payment-name table that DescricaoPagamento scans.
struct NomePagamento {
  FormaPagamento forma;
  const char* nome;
};

// Scanned linearly by DescricaoPagamento; a payment type not listed here keeps the name "Outros".
constexpr NomePagamento kPagamentos[] = {
    {fpDinheiro, "Dinheiro"},
    {fpCheque, "Cheque"},
    {fpCartaoCredito, "Cartão de Crédito"},
    {fpCartaoDebito, "Cartão de Débito"},
    {fpCreditoLoja, "Crédito Loja"},
    {fpValeAlimentacao, "Vale Alimentação"},
    {fpValeRefeicao, "Vale Refeição"},
    {fpValePresente, "Vale Presente"},
    {fpValeCombustivel, "Vale Combustível"},
    {fpDuplicataMercantil, "Duplicata Mercantil"},
    {fpBoletoBancario, "Boleto Bancário"},
    {fpDepositoBancario, "Depósito Bancário"},
    {fpPagamentoInstantaneo, "Pagamento Instantâneo (PIX)"},
    {fpTransfBancario, "Transferência bancária, Carteira Digital"},
    {fpProgramaFidelidade, "Programa de fidelidade, Cashback, Crédito Virtual"},
    {fpPagamentoInstantaneoEstatico, "Pagamento Instantâneo (PIX) - Estático"},
    {fpFalhaHardware, "Falha de hardware do pagamento"},
    {fpSemPagamento, "Sem pagamento"},
    {fpOutro, "Outros"},
};

// A brand name is appended to the payment name only when the card's tBand equals one of these.
constexpr std::pair<BandeiraCartao, const char*> kBandeiras[] = {{bcVisa, "Visa"},
                                                                 {bcMasterCard, "Mastercard"},
                                                                 {bcAmericanExpress, "American Express"},
                                                                 {bcSorocred, "Sorocred"},
                                                                 {bcDinersClub, "Diners Club"},
                                                                 {bcElo, "Elo"},
                                                                 {bcHipercard, "Hipercard"},
                                                                 {bcAura, "Aura"},
                                                                 {bcCabal, "Cabal"},
                                                                 {bcOutros, "Outros"}};

// Money is always shown with two decimals.
QString Valor(Decimal v) { return formatarValor(v, 2); }

// The engine's line-break character in free texts becomes a line break.
QString ComQuebras(const std::string& s, char quebra) {
  // When the break character is already '\n' the text is returned unchanged; otherwise every
  // occurrence is replaced, so "A|B" with '|' becomes two lines.
  QString t = q(s);
  return quebra == '\n' ? t : t.replace(QLatin1Char(quebra), QLatin1Char('\n'));
}

// Joins only the non-blank parts, each one trimmed, so missing fields leave no doubled separators:
// {"Rua X", "", " 10 "} joined with " " gives "Rua X 10".
QString Juntar(const QStringList& partes, const QString& separador) {
  QStringList cheias;
  for (const QString& p : partes)
    if (!p.trimmed().isEmpty()) cheias << p.trimmed();
  return cheias.join(separador);
}

bool Homologacao(const NFe& nfe) { return nfe.ide.tpAmb == taHomologacao; }
// Contingency counts as pending only while there is no authorization protocol number.
bool EmContingenciaSemProtocolo(const NFe& nfe) { return nfe.ide.tpEmis != teNormal && nfe.procNFe.nProt.empty(); }

// Issuer block: the trade name when the option is set, then CNPJ with the legal name, then one
// small line of address, phone and state registration.
void Emitente(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  const Emit& e = nfe.emit;
  if (o.ImprimeNomeFantasia) fita.texto(q(e.xFant), kNegrito, Qt::AlignHCenter);
  fita.texto(QStringLiteral("CNPJ: ") + formatarCNPJCPF(SomenteNumeros(e.CNPJCPF)) + QLatin1Char(' ') + q(e.xNome),
             kNormal, Qt::AlignHCenter);
  const Endereco& a = e.enderEmit;
  // Each piece is added only when present, with its own lead-in, and the postcode only when
  // positive: street "Rua A", number "10", city "X", state "SP" give "Rua A, 10 - X - SP".
  QString endereco = q(a.xLgr);
  if (!a.nro.empty()) endereco += QStringLiteral(", ") + q(a.nro);
  if (!a.xCpl.empty()) endereco += QLatin1Char(' ') + q(a.xCpl);
  if (!a.xBairro.empty()) endereco += QLatin1Char(' ') + q(a.xBairro);
  if (!a.xMun.empty()) endereco += QStringLiteral(" - ") + q(a.xMun);
  if (!a.UF.empty()) endereco += QStringLiteral(" - ") + q(a.UF);
  if (a.CEP > 0) endereco += QLatin1Char(' ') + formatarCEP(std::to_string(a.CEP));
  if (!a.fone.empty()) endereco += QStringLiteral(" Fone: ") + formatarFone(a.fone);
  if (!e.IE.empty()) endereco += QStringLiteral(" I.E.: ") + q(e.IE);
  fita.texto(endereco, kPequena, Qt::AlignHCenter);
}

// The two checks are independent, so a homologation document in contingency shows both pairs of
// lines.
void Avisos(const NFe& nfe, FitaDANFCe& fita) {
  if (Homologacao(nfe)) {
    fita.texto(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), kNegrito, Qt::AlignHCenter);
    fita.texto(QStringLiteral("SEM VALOR FISCAL"), kNegrito, Qt::AlignHCenter);
  }
  if (EmContingenciaSemProtocolo(nfe)) {
    fita.texto(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), kNegrito, Qt::AlignHCenter);
    fita.texto(QStringLiteral("Pendente de Autorização"), kNegrito, Qt::AlignHCenter);
  }
}

void Itens(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  // The item font is slightly smaller than kNormal, so the two item lines stay compact.
  const Fonte item{6.5, Peso::Normal};
  // Header labels spread evenly over the width by colunas; the item rows below do not follow these
  // columns.
  fita.colunas({QStringLiteral("#"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                QStringLiteral("Un"), QStringLiteral("Valor unit."), QStringLiteral("Valor total")},
               kPequena);
  for (const Det& d : nfe.det) {
    const Prod& p = d.prod;
    // A blank EAN or "SEM GTIN" falls back to the seller's own product code.
    const QString codigo = p.cEAN.empty() || p.cEAN == "SEM GTIN" ? q(p.cProd) : q(p.cEAN);
    // First item line: the number padded to three digits (item 7 gives "007 "), the code, the
    // description and any extra item text with its breaks turned into line breaks.
    fita.texto(QString::asprintf("%03d ", d.nItem) + codigo + QLatin1Char(' ') + q(p.xProd) +
                   (d.infAdProd.empty() ? QString() : QLatin1Char(' ') + ComQuebras(d.infAdProd, o.QuebradeLinha)),
               item);
    // Second item line: quantity, unit and unit price on the left, the product total on the right.
    fita.par(QStringLiteral("| ") + formatarQuantidade(p.qCom, 3) + QLatin1Char('|') + q(p.uCom) +
                 QStringLiteral(" X ") + formatarValor(Decimal::fromDouble(p.vUnCom), 2) + QLatin1Char('|'),
             Valor(p.vProd), item);
    // Per-item adjustments are printed only when the option is set.
    if (!o.ImprimeDescAcrescItem) continue;
    const Decimal acrescimo = p.vSeg + p.vOutro;
    if (p.vDesc > Decimal(0)) {
      fita.par(QStringLiteral("Desconto"), QStringLiteral("-") + Valor(p.vDesc), item);
      // Worked case: vProd 50 and vDesc 5 alone give "Desconto -5.00" and "Valor Líquido 45.00".
      // With freight 3 the net line is skipped here and the freight block prints 48.00 instead.
      // Each block prints one running net value that includes the blocks before it.
      if (p.vFrete.isZero() && acrescimo.isZero())
        fita.par(QStringLiteral("Valor Líquido"), Valor(p.vProd - p.vDesc), item);
    }
    if (p.vFrete > Decimal(0)) {
      fita.par(QStringLiteral("Frete"), QStringLiteral("+") + Valor(p.vFrete), item);
      fita.par(QStringLiteral("Valor Líquido"), Valor(p.vProd - p.vDesc + p.vFrete), item);
    }
    if (acrescimo > Decimal(0)) {
      fita.par(QStringLiteral("Acréscimo"), QStringLiteral("+") + Valor(acrescimo), item);
      fita.par(QStringLiteral("Valor Líquido"), Valor(p.vProd - p.vDesc + p.vFrete + acrescimo), item);
    }
  }
  fita.separador();
}

void Totais(const NFe& nfe, FitaDANFCe& fita) {
  const IcmsTot& t = nfe.total.ICMSTot;
  // The item count is the number of det entries, padded to three digits.
  fita.par(QStringLiteral("QTD. TOTAL DE ITENS"), QString::asprintf("%03d", static_cast<int>(nfe.det.size())), kNormal);
  // The total adds the services of ISSQNtot to the goods value.
  fita.par(QStringLiteral("VALOR TOTAL R$"), Valor(t.vProd + nfe.total.ISSQNtot.vServ), kNormal);
  const Decimal acrescimos = t.vSeg + t.vOutro;
  if (t.vDesc > Decimal(0)) fita.par(QStringLiteral("Descontos R$"), QStringLiteral("-") + Valor(t.vDesc), kNormal);
  if (t.vFrete > Decimal(0)) fita.par(QStringLiteral("Frete R$"), QStringLiteral("+") + Valor(t.vFrete), kNormal);
  if (acrescimos > Decimal(0))
    fita.par(QStringLiteral("Acréscimos R$"), QStringLiteral("+") + Valor(acrescimos), kNormal);
  // The amount to pay is shown only when some adjustment exists, and it is the document's vNF, not
  // a sum made here.
  if (t.vFrete > Decimal(0) || acrescimos > Decimal(0) || t.vDesc > Decimal(0))
    fita.par(QStringLiteral("VALOR A PAGAR R$"), Valor(t.vNF), kNegrito);
}

void Pagamentos(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  fita.par(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), kNegrito);
  // One line per payment entry, named by DescricaoPagamento.
  for (const DetPag& p : nfe.pag.detPag) fita.par(DescricaoPagamento(p), Valor(p.vPag), kNormal);
  // A zero change in the document falls back to the change given in the options.
  const Decimal troco = nfe.pag.vTroco.isZero() ? o.vTroco : nfe.pag.vTroco;
  if (troco > Decimal(0)) fita.par(QStringLiteral("Troco R$"), Valor(troco), kNormal);
  fita.separador();
}

void Consulta(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  fita.texto(QStringLiteral("Consulte pela Chave de Acesso em"), kNegrito, Qt::AlignHCenter);
  // The document's urlChave wins; the options' address is used only when it is empty.
  const std::string url = nfe.infNFeSupl.urlChave.empty() ? o.URLConsulta : nfe.infNFeSupl.urlChave;
  // A URL too wide for one line in the normal font is drawn in the small font, and texto still
  // wraps it if needed.
  const bool cabe = fita.canvas().larguraTexto(q(url), kNormal) <= fita.largura();
  fita.texto(q(url), cabe ? kNormal : kPequena, Qt::AlignHCenter);
  // A normal emission with cStat 0 prints a red warning in place of the grouped access key.
  if (nfe.ide.tpEmis == teNormal && nfe.procNFe.cStat == 0)
    fita.texto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), kNegrito, Qt::AlignHCenter, Qt::red);
  else fita.texto(agruparDeQuatro(chaveDoDocumento(nfe)), kNormal, Qt::AlignHCenter);
  fita.separador();
}

// Consumer, number and protocol: under the title or in the side column beside the QR code.
void Identificacao(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita, bool lateral) {
  const Dest& d = nfe.dest;
  // The consumer's name and address follow only when the consumer line does not end in "NÃO
  // IDENTIFICADO".
  fita.texto(LinhaConsumidor(d), kNegrito);
  if (!LinhaConsumidor(d).endsWith(QStringLiteral("NÃO IDENTIFICADO"))) {
    fita.texto(q(d.xNome), kNormal);
    const Endereco& a = d.enderDest;
    fita.texto(Juntar({q(a.xLgr), q(a.nro), q(a.xCpl), q(a.xBairro), q(a.xMun)}, QStringLiteral(" ")), kPequena);
  }
  // With FormatarNumeroDocumento set the number is zero-padded to nine digits (123 gives
  // "000000123"); otherwise it is printed as is.
  const QString numero =
      QStringLiteral("NFC-e nº ") +
      (o.FormatarNumeroDocumento ? QString::asprintf("%09d", nfe.ide.nNF) : QString::number(nfe.ide.nNF));
  const QString serie = QStringLiteral("Série ") + formatarSerie(nfe.ide.serie);
  // The copy label ("Via Consumidor" or "Via Empresa") appears only while there is no protocol.
  const QString via =
      nfe.procNFe.nProt.empty()
          ? QStringLiteral(" Via ") + (o.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"))
          : QString();
  // Beside the QR code the number, series and date are stacked on separate lines for the narrow
  // column; otherwise they share one centred line.
  if (lateral) {
    fita.texto(numero, kNegrito);
    fita.texto(serie, kNormal);
    // The emission time is shown on the clock of the issuer's state (cUF).
    fita.texto(formatarDataHora(noRelogioDaUF(nfe.ide.cUF, nfe.ide.dEmi)) + via, kNormal);
  } else {
    fita.texto(numero + QLatin1Char(' ') + serie + QLatin1Char(' ') +
                   formatarDataHora(noRelogioDaUF(nfe.ide.cUF, nfe.ide.dEmi)) + via,
               kNormal, Qt::AlignHCenter);
  }
  if (!nfe.procNFe.nProt.empty()) {
    fita.texto(QStringLiteral("Protocolo de Autorização: ") + q(nfe.procNFe.nProt), kNormal);
    // The authorization date is printed only when dhRecbto is set, also on the state's clock.
    if (!nfe.procNFe.dhRecbto.isNull())
      fita.texto(QStringLiteral("Data de Autorização ") +
                     formatarDataHora(noRelogioDaUF(nfe.ide.cUF, nfe.procNFe.dhRecbto)),
                 kNormal);
  }
  if (!nfe.procNFe.xMsg.empty()) fita.texto(q(nfe.procNFe.xMsg), kNormal);
}

void QRCodeEIdentificacao(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  // Without QR text only the centred identification is drawn.
  if (nfe.infNFeSupl.qrCode.empty()) return Identificacao(nfe, o, fita, false);
  // codificar throws std::runtime_error when zint refuses the text, and that leaves desenharDANFCe
  // unfinished.
  const QRCodeSimbolo qr = QRCodeSimbolo::codificar(nfe.infNFeSupl.qrCode);
  if (o.ImprimeQRCodeLateral) {
    const double topo = fita.y();
    desenharQRCode(fita.canvas(), QRectF(fita.x(), topo, kLadoQRCodeMm, kLadoQRCodeMm), qr);
    // The side column starts 2 mm right of the symbol, and its width shrinks by the same amount.
    FitaDANFCe coluna(fita.canvas(), fita.x() + kLadoQRCodeMm + 2, fita.largura() - kLadoQRCodeMm - 2, topo);
    Identificacao(nfe, o, coluna, true);
    // The tape moves past whichever is taller, plus 1 mm: a column 22 mm high gives 31 mm; one 35
    // mm high gives 36 mm.
    fita.espaco(std::max(kLadoQRCodeMm, coluna.y() - topo) + 1);
    return;
  }
  Identificacao(nfe, o, fita, false);
  fita.espaco(1);
  // The symbol is centred horizontally under the identification, after a 1 mm gap.
  desenharQRCode(fita.canvas(),
                 QRectF(fita.x() + (fita.largura() - kLadoQRCodeMm) / 2, fita.y(), kLadoQRCodeMm, kLadoQRCodeMm), qr);
  fita.espaco(kLadoQRCodeMm + 1);
}

void Rodape(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  fita.separador();
  // The tax-burden line appears only when vTotTrib is positive.
  if (nfe.total.ICMSTot.vTotTrib > Decimal(0))
    fita.texto(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ ") +
                   Valor(nfe.total.ICMSTot.vTotTrib),
               kPequena);
  for (const ObsCampo& obs : nfe.infAdic.obsCont)
    fita.texto(q(obs.xCampo) + QStringLiteral(": ") + q(obs.xTexto), kPequena);
  // An empty infCpl draws nothing, because texto returns on empty text.
  fita.texto(ComQuebras(nfe.infAdic.infCpl, o.QuebradeLinha), kPequena);
  const Local& e = nfe.entrega;
  // The delivery block is printed only when the delivery street is filled.
  if (!e.xLgr.empty()) {
    fita.texto(QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA"), kNegrito);
    fita.texto(q(e.xNome), kPequena);
    fita.texto(Juntar({q(e.xLgr), q(e.nro), q(e.xCpl), q(e.xBairro), q(e.xMun), q(e.UF)}, QStringLiteral(" ")),
               kPequena);
  }
  fita.texto(q(o.Sistema), kPequena, Qt::AlignHCenter);
}

} // namespace

QString DescricaoPagamento(const DetPag& pagamento) {
  // The last matching table entry sets the name; then a matching brand is appended, so a credit
  // card with Visa gives "Cartão de Crédito Visa".
  QString nome = QStringLiteral("Outros");
  for (const NomePagamento& n : kPagamentos)
    if (n.forma == pagamento.tPag) nome = QString::fromUtf8(n.nome);
  for (const auto& [bandeira, texto] : kBandeiras)
    if (bandeira == pagamento.card.tBand) nome += QLatin1Char(' ') + QString::fromUtf8(texto);
  return nome;
}

QString LinhaConsumidor(const Dest& dest) {
  const std::string documento = SomenteNumeros(dest.CNPJCPF);
  // A foreign id takes precedence over any CPF or CNPJ.
  if (!dest.idEstrangeiro.empty()) return QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + q(dest.idEstrangeiro);
  if (documento.empty()) return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
  // Judged by digit count after stripping: up to 11 digits is a CPF, 12 or more a CNPJ (14 digits
  // gives "CONSUMIDOR CNPJ: ...").
  if (documento.size() < 12) return QStringLiteral("CONSUMIDOR CPF: ") + formatarCNPJCPF(documento);
  return QStringLiteral("CONSUMIDOR CNPJ: ") + formatarCNPJCPF(documento);
}

double desenharDANFCe(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  const double inicio = fita.y();
  Emitente(nfe, o, fita);
  fita.texto(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), kNegrito, Qt::AlignHCenter);
  Avisos(nfe, fita);
  fita.separador();
  // With ImprimeItens off, the totals follow the title block directly.
  if (o.ImprimeItens) Itens(nfe, o, fita);
  Totais(nfe, fita);
  Pagamentos(nfe, o, fita);
  Consulta(nfe, o, fita);
  QRCodeEIdentificacao(nfe, o, fita);
  Rodape(nfe, o, fita);
  // The height used from the starting y; the caller sizes the page with it.
  return fita.y() - inicio;
}

double desenharDANFCeCancelado(const NFe& nfe, const OpcoesDANFCe& o, FitaDANFCe& fita) {
  const double inicio = fita.y();
  fita.texto(QStringLiteral("DANFE NFC-e - Documento Auxiliar"), kNegrito, Qt::AlignHCenter);
  fita.texto(QStringLiteral("DOCUMENTO CANCELADO"), kNegrito, Qt::AlignHCenter);
  fita.texto(QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), kNormal, Qt::AlignHCenter);
  fita.separador();
  const Emit& e = nfe.emit;
  fita.texto(q(e.xNome), kNegrito, Qt::AlignHCenter);
  fita.texto(QStringLiteral("CNPJ:") + formatarCNPJCPF(SomenteNumeros(e.CNPJCPF)) + QStringLiteral(" IE:") + q(e.IE) +
                 QStringLiteral(" IM:") + q(e.IM),
             kPequena, Qt::AlignHCenter);
  fita.separador();
  fita.texto(QStringLiteral("CONSUMIDOR"), kNegrito, Qt::AlignHCenter);
  fita.texto(LinhaConsumidor(nfe.dest), kNormal, Qt::AlignHCenter);
  fita.texto(q(nfe.dest.xNome), kNormal, Qt::AlignHCenter);
  fita.separador();
  // On the cancellation receipt the notices come after the consumer block.
  Avisos(nfe, fita);
  fita.texto(QStringLiteral("NFC-e CANCELADA"), kNegrito, Qt::AlignHCenter);
  fita.texto(agruparDeQuatro(chaveDoDocumento(nfe)), kNormal, Qt::AlignHCenter);
  fita.texto(QStringLiteral("Consulta via leitor de QR Code"), kNormal, Qt::AlignHCenter);
  // The QR code is drawn only when the document has QR text. It starts 1 mm below the current y,
  // and the 2 mm advance leaves 1 mm below it.
  if (!nfe.infNFeSupl.qrCode.empty()) {
    desenharQRCode(fita.canvas(),
                   QRectF(fita.x() + (fita.largura() - kLadoQRCodeMm) / 2, fita.y() + 1, kLadoQRCodeMm, kLadoQRCodeMm),
                   QRCodeSimbolo::codificar(nfe.infNFeSupl.qrCode));
    fita.espaco(kLadoQRCodeMm + 2);
  }
  fita.texto(q(o.Sistema), kPequena, Qt::AlignHCenter);
  return fita.y() - inicio;
}

} // namespace pravex::reports
