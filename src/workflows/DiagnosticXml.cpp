#include "workflows/DiagnosticXml.h"

#include "workflows/ComposeOrder.h"

#include <filesystem>

namespace pravex::workflows {

namespace {

// The order's text names a file: nothing in it may lead out of the analysis folder.
std::string FileNamePart(const QString& text) {
  QString part = text;
  for (QChar c : {QChar(u'/'), QChar(u'\\'), QChar(0)}) part.remove(c);
  return part.toStdString();
}

} // namespace

void DiagnosticXml::Run() {
  const ListRow row = w_.SelectedRow(List::Saidas).value_or(ListRow());
  const QString value = row.Text(QStringLiteral("NOTA"));
  const long long orderId = row.Value(QStringLiteral("CODIGO")).toLongLong();
  NotasFiscais& notas = w_.Engine().NotasFiscais();
  notas.Clear();
  composition::CompositionContext context;
  const erp::Rows identification = w_.Dm().IDNFe(orderId);
  // A code of zeros: the composer reads the code as a number, and an empty one is none.
  ComposeOrder(w_, context, w_.Modo() == 1 ? 65 : 55, identification, orderId, value.toStdString(), "00000000");
  if (!context.CompositionFailed.empty()) return;

  const std::string folder = w_.ExecutableFolder() + "/Arquivos XML - Análise";
  const std::string name = "XML Inválido - Gerado apenas para análise (" + FileNamePart(value) + ").xml";
  std::filesystem::create_directories(folder);
  notas[0].GravarXML(name, folder);
  const std::string file = folder + "/" + name;
  w_.Op().ShowMessage(QStringLiteral("Arquivo gerado em: ") + QString::fromStdString(file));
  w_.AppendDados({"Arquivo gerado em: " + file});
  w_.LoadRespostas(file);
  w_.BringToFront(ResponsePage::XmlResposta);
}

} // namespace pravex::workflows
