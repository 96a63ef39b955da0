/*
 * Lays out a portrait A4 event report from top to bottom on a DanfeCanvas, in millimetres. Each
 * block method draws at the running position y_ and then moves it down by the space used, so
 * blocks appear in the order they are called. Rodape is anchored to the page bottom and MarcaDagua
 * to a fixed area, and neither moves y_. PrepararPagina sets an A4 portrait page with no margins.
 */
#include "reports/eventos/FolhaRelatorio.h"

#include "reports/danfe/Code128.h"
#include "reports/danfe/DanfeFormato.h"

#include <QPageLayout>
#include <QPageSize>

namespace pravex::reports {
namespace {

// Height of each captioned field row drawn by Linha.
constexpr double kAlturaCampo = 8;
constexpr Fonte kCabecalho{8, Peso::Negrito};
constexpr Fonte kTextoLivre{8, Peso::Normal};
constexpr Fonte kRodape{6, Peso::Normal};

QString Endereco1(const Endereco& e) {
  QString r = q(e.xLgr) + QStringLiteral(", ") + q(e.nro);
  if (!e.xCpl.empty()) r += QStringLiteral(" ") + q(e.xCpl);
  return r;
}

} // namespace

FolhaRelatorio::FolhaRelatorio(DanfeCanvas& canvas) : canvas_(canvas) {}

void FolhaRelatorio::PrepararPagina(QPagedPaintDevice& dispositivo) {
  dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// An empty file name, or an image that fails to load, draws nothing.
void FolhaRelatorio::MarcaDagua(const std::string& arquivo) {
  if (arquivo.empty()) return;
  const QImage imagem(q(arquivo));
  if (imagem.isNull()) return;
  const QRectF area(kMargem + 30, 100, kLargura - 60, 100);
  // The image is scaled to fit the area keeping its aspect ratio, then centred in it.
  const QSizeF tamanho = QSizeF(imagem.size()).scaled(area.size(), Qt::KeepAspectRatio);
  const QRectF destino(area.center().x() - tamanho.width() / 2, area.center().y() - tamanho.height() / 2,
                       tamanho.width(), tamanho.height());
  QPainter& p = canvas_.painter();
  // save and restore keep the 0.15 opacity from fading whatever is drawn afterwards.
  p.save();
  p.setOpacity(0.15);
  p.drawImage(canvas_.px(destino), imagem);
  p.restore();
}

void FolhaRelatorio::Cabecalho(const QStringList& linhas, const std::string& logo) {
  const double altura = 22;
  const QRectF caixa(kMargem, y_, kLargura, altura);
  canvas_.caixa(caixa);
  QRectF texto = caixa.adjusted(2, 2, -2, -2);
  // A logo that loads takes up to 35 mm on the left, and the text starts 2 mm after it; otherwise
  // the text uses the full box.
  if (const QImage imagem = logo.empty() ? QImage() : QImage(q(logo)); !imagem.isNull()) {
    const QRectF area(texto.left(), texto.top(), 35, texto.height());
    const QSizeF tamanho = QSizeF(imagem.size()).scaled(area.size(), Qt::KeepAspectRatio);
    canvas_.painter().drawImage(canvas_.px(QRectF(area.topLeft(), tamanho)), imagem);
    texto.setLeft(area.right() + 2);
  }
  // The lines share the text height equally, and max with 1 keeps an empty list from dividing by
  // zero.
  const double linha = texto.height() / std::max<qsizetype>(1, linhas.size());
  for (qsizetype i = 0; i < linhas.size(); ++i)
    canvas_.texto(QRectF(texto.left(), texto.top() + i * linha, texto.width(), linha), linhas[i], kCabecalho,
                  Qt::AlignCenter);
  y_ += altura + 3;
}

void FolhaRelatorio::TituloBloco(const QString& titulo) {
  y_ += 1.5;  // clear of the frame above
  canvas_.tituloBloco(QPointF(kMargem, y_), titulo);
  y_ += canvas_.alturaLinha(DanfeCanvas::kTituloBloco) + 0.5;
}

void FolhaRelatorio::Linha(const std::vector<Campo>& campos) {
  double total = 0;
  for (const Campo& c : campos) total += c.peso;
  double x = kMargem;
  for (const Campo& c : campos) {
    // Weights split kLargura: weights 3 and 1 give three quarters and one quarter.
    const double largura = kLargura * c.peso / total;
    canvas_.campo(QRectF(x, y_, largura, kAlturaCampo), c.titulo, c.valor);
    x += largura;
  }
  y_ += kAlturaCampo;
}

void FolhaRelatorio::Texto(const QString& titulo, const QString& texto) {
  TituloBloco(titulo);
  // The box grows with the wrapped text, leaving 2 mm of padding on each side.
  const double altura = canvas_.alturaQuebrada(kLargura - 4, texto, kTextoLivre) + 4;
  canvas_.caixa(QRectF(kMargem, y_, kLargura, altura), 0);
  canvas_.textoQuebrado(QRectF(kMargem + 2, y_ + 2, kLargura - 4, altura - 4), texto, kTextoLivre);
  y_ += altura + 2;
}

void FolhaRelatorio::CodigoBarras(const std::string& digitos) {
  const double altura = 12;
  canvas_.caixa(QRectF(kMargem, y_, kLargura, altura), 0);
  // The barcode is inset 35 mm on each side and 1.5 mm top and bottom inside its 12 mm box.
  desenharCode128(canvas_, QRectF(kMargem + 35, y_ + 1.5, kLargura - 70, altura - 3), Code128::codificar(digitos));
  y_ += altura + 2;
}

void FolhaRelatorio::Participante(const QString& titulo, const std::string& nome, const std::string& documento,
                                  const Endereco& endereco, const std::string& IE, bool comUF) {
  TituloBloco(titulo);
  Linha({{QStringLiteral("NOME / RAZÃO SOCIAL"), q(nome), 3},
         {QStringLiteral("CNPJ / CPF"), formatarCNPJCPF(documento), 1}});
  Linha({{QStringLiteral("ENDEREÇO"), Endereco1(endereco), 2},
         {QStringLiteral("BAIRRO"), q(endereco.xBairro), 1},
         {QStringLiteral("CEP"), endereco.CEP > 0 ? formatarCEP(std::to_string(endereco.CEP)) : QString(), 0.6}});
  std::vector<Campo> linha = {{QStringLiteral("MUNICÍPIO"), q(endereco.xMun), 2},
                              {QStringLiteral("FONE / FAX"), formatarFone(endereco.fone), 1}};
  // UF is optional; without it the row's weights sum to 4 instead of 4.3.
  if (comUF) linha.push_back({QStringLiteral("UF"), q(endereco.UF), 0.3});
  linha.push_back({QStringLiteral("INSCRIÇÃO ESTADUAL"), q(IE), 1});
  Linha(linha);
  y_ += 2;
}

void FolhaRelatorio::Rodape(const QStringList& linhas) {
  const double linha = canvas_.alturaLinha(kRodape);
  // Placed upward from the page bottom: 297 mm is the A4 height, so the last line ends at the
  // bottom margin.
  double y = 297 - kMargem - linha * linhas.size();
  canvas_.linha(QPointF(kMargem, y - 0.5), QPointF(kMargem + kLargura, y - 0.5));
  for (const QString& l : linhas) {
    canvas_.texto(QRectF(kMargem, y, kLargura, linha), l, kRodape);
    y += linha;
  }
}

// Replaces every occurrence of the separator character with a newline.
QString ComQuebras(const std::string& texto, char quebra) {
  QString r = q(texto);
  r.replace(QLatin1Char(quebra), QLatin1Char('\n'));
  return r;
}

} // namespace pravex::reports
