#pragma once
// One portrait A4 sheet of the event and voiding printouts, laid out from top to bottom: headings,
// titled rows of captioned fields, framed free texts, the issuer and recipient blocks and the footer.
#include "engine/model/NFeModel.h"
#include "reports/danfe/DanfeCanvas.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QString>

#include <utility>
#include <vector>

namespace pravex::reports {

struct Campo {
  QString titulo, valor;
  double peso = 1;  // share of the row's width
};

class FolhaRelatorio {
public:
  explicit FolhaRelatorio(DanfeCanvas& canvas);

  // Starts a sheet: A4 portrait; the watermark (when its file loads) drawn faintly in the middle.
  static void PrepararPagina(QPagedPaintDevice& dispositivo);
  void MarcaDagua(const std::string& arquivo);

  // Centred heading lines, with the logo at the left when its file loads.
  void Cabecalho(const QStringList& linhas, const std::string& logo);
  void TituloBloco(const QString& titulo);
  void Linha(const std::vector<Campo>& campos);
  // A framed text under a caption; `quebra` stands for a line break.
  void Texto(const QString& titulo, const QString& texto);
  void CodigoBarras(const std::string& digitos);
  // Name, document, address, district, postcode, city, phone, (state,) state registration.
  void Participante(const QString& titulo, const std::string& nome, const std::string& documento,
                    const Endereco& endereco, const std::string& IE, bool comUF);
  void Rodape(const QStringList& linhas);

  static constexpr double kLargura = 190;
  static constexpr double kMargem = 10;

private:
  DanfeCanvas& canvas_;
  double y_ = kMargem;
};

// `texto` with every `quebra` character turned into a line break.
QString ComQuebras(const std::string& texto, char quebra);

} // namespace pravex::reports
