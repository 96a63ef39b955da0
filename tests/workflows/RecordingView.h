#pragma once
// The view of the workflow tests: what the window would show, kept as plain values.
#include "session/SessionView.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pravex::workflows::test {

class RecordingView : public session::SessionView {
public:
  void BringToFront(session::Page p) override { page = p; }
  void BringToFront(session::ResponsePage p) override { responsePage = p; }
  void Refresh(session::List list) override { refreshed.push_back(list); }
  void Focus(session::Button button) override { focused.push_back(button); }
  void ShowResponse(const std::string& retWS, const std::string& retornoWS) override {
    respostas = QString::fromStdString(retWS);
    retornoCompleto = QString::fromStdString(retornoWS);
  }
  void ShowXmlInTree(const std::string& xml) override { tree = QString::fromStdString(xml); }
  void AppendDados(const std::vector<std::string>& lines) override {
    for (const std::string& line : lines) dados << QString::fromStdString(line);
  }
  void AppendLog(const std::string& line) override { log << QString::fromStdString(line); }
  void LoadRespostas(const std::string& fileName) override;

  // The window starts on "Saídas", with the log in front of the answers.
  session::Page page = session::pgSaidas;
  session::ResponsePage responsePage = session::ResponsePage::Log;
  std::vector<session::List> refreshed;
  std::vector<session::Button> focused;
  QString respostas, retornoCompleto, tree;
  QStringList dados;  // the lines of "Dados"
  QStringList log;    // the lines of "Log"
  // Runs when a workflow shows a file it wrote (a test may alter the file there).
  std::function<void(const std::string&)> onFileShown;
};

} // namespace pravex::workflows::test
