#pragma once
// Colours an XML text for the "XML Resposta" view: tags, attribute names, attribute values,
// comments and the declaration.
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

namespace pravex::shell {

class XmlHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
public:
  explicit XmlHighlighter(QTextDocument* document);

protected:
  void highlightBlock(const QString& text) override;

private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };
  std::vector<Rule> rules_;
  QTextCharFormat comment_;
};

} // namespace pravex::shell
