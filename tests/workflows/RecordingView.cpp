/*
 * Loads the text of a file a workflow wrote into respostas, after the test's onFileShown hook has
 * had its chance to change the file.
 */
#include "RecordingView.h"

#include <QFile>

namespace pravex::workflows::test {

void RecordingView::LoadRespostas(const std::string& fileName) {
  if (onFileShown) onFileShown(fileName);
  QFile file(QString::fromStdString(fileName));
  if (file.open(QIODevice::ReadOnly)) respostas = QString::fromUtf8(file.readAll());
}

} // namespace pravex::workflows::test
