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

void DiagnosticXml::Run(const SelectedRow& order) {
  const ListRow row = order.value_or(ListRow());
  const QString value = row.Text(QStringLiteral("NOTA"));
  const long long orderId = row.Value(QStringLiteral("CODIGO")).toLongLong();
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  notas.Clear();
  composition::CompositionContext context;
  const erp::Rows identification = s_.Dm().IDNFe(orderId);
  // A code of zeros: the composer reads the code as a number, and an empty one is none.
  ComposeOrder(s_, context, s_.Model(), identification, orderId, value.toStdString(), "00000000");
  if (!context.CompositionFailed.empty()) return;

  const std::string folder = s_.ExecutableFolder() + "/Arquivos XML - Análise";
  const std::string name = "XML Inválido - Gerado apenas para análise (" + FileNamePart(value) + ").xml";
  std::filesystem::create_directories(folder);
  notas[0].GravarXML(name, folder);
  const std::string file = folder + "/" + name;
  s_.Op().ShowMessage(QStringLiteral("Arquivo gerado em: ") + QString::fromStdString(file));
  s_.View().AppendDados({"Arquivo gerado em: " + file});
  s_.View().LoadRespostas(file);
  s_.View().BringToFront(ResponsePage::XmlResposta);
}

} // namespace pravex::workflows
