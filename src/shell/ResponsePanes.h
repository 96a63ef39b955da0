#pragma once
// The panes in which the answers of the tax authority are shown (PageControl2): "Respostas",
// "XML Resposta", "Log", "NFe", "Retorno Completo WS", "Dados", "Retorno Consulta NFe"; and the
// readable view of the last answer (WBResposta, the top-level page "XML Resposta").
#include <QString>
#include <QTabWidget>

class QPlainTextEdit;
class QTreeWidget;

namespace pravex::shell {

class ResponsePanes : public QTabWidget {
  Q_OBJECT
public:
  explicit ResponsePanes(QWidget* parent = nullptr);

  QPlainTextEdit* MemoResp = nullptr;
  QPlainTextEdit* memoLog = nullptr;
  QTreeWidget* trvwNFe = nullptr;
  QPlainTextEdit* memoRespWS = nullptr;
  QPlainTextEdit* MemoDados = nullptr;
  QTreeWidget* TreeViewRetornoConsulta = nullptr;

  // Removes every signature element, parses the answer and shows it as a tree in
  // "Retorno Consulta NFe". An empty text empties the tree; an answer that does not parse raises.
  void ShowXmlInTree(const QString& xml);

  // The answer text without its signature elements.
  static QString WithoutSignatures(QString xml);
};

// The view of "XML Resposta": the last answer, indented and coloured.
class XmlResponseView : public QWidget {
  Q_OBJECT
public:
  explicit XmlResponseView(QWidget* parent = nullptr);

  // Writes the answer as a UTF-8 document to "temp.xml" in the base folder and shows that file.
  void ShowXmlInBrowser(const QString& xml, const QString& baseFolder);
  QString shownText() const;

  // The text as a document that declares UTF-8: any other declaration is dropped.
  static QString AsUtf8Document(const QString& xml);

private:
  QPlainTextEdit* view_;
};

} // namespace pravex::shell
