/*
 * Builds the seven-tab panel of answers and the XML view. ResponsePanes creates read-only
 * fixed-font memos and header-less trees for the tabs, and ShowXmlInTree turns an answer, with its
 * signature elements stripped, into a tree of its nodes. XmlResponseView makes an answer declare
 * UTF-8, writes it to temp.xml in the base folder, and shows an indented copy produced by libxml2,
 * falling back to the raw text when the answer does not parse.
 */
#include "shell/ResponsePanes.h"

#include "engine/xml/SafeXml.h"
#include "shell/CaptionTabBar.h"
#include "shell/XmlHighlighter.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace pravex::shell {

namespace {

const QString kUtf8Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QPlainTextEdit* Memo(const QString& name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return memo;
}

QTreeWidget* Tree(const QString& name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  return tree;
}

QString NodeLabel(const xmlNode* node) {
  switch (node->type) {
  case XML_TEXT_NODE:
  case XML_CDATA_SECTION_NODE:
  case XML_COMMENT_NODE:
    // Text, CDATA and comment nodes show their content after a space; every other node shows its
    // name.
    return QLatin1Char(' ') + QString::fromStdString(xml::content(node));
  default:
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name));
  }
}

void AddChildren(QTreeWidgetItem* parentItem, const xmlNode* parent) {
  // Only children are walked, never attributes, so element attributes do not appear in the tree.
  for (const xmlNode* n = parent->children; n; n = n->next) {
    auto* item = new QTreeWidgetItem(parentItem, QStringList{NodeLabel(n)});
    AddChildren(item, n);
  }
}

// Indented form of an answer for reading; the text as it came when it does not parse.
QString Indented(const QString& document) {
  std::string error;
  const QByteArray utf8 = document.toUtf8();
  // When parsing fails, the input is returned untouched and the error text goes unused.
  xml::DocPtr doc = xml::tryParseUntrusted(std::string_view(utf8.constData(), utf8.size()), error);
  if (!doc) return document;
  xmlChar* buffer = nullptr;
  int size = 0;
  // The final 1 asks libxml2 for indented output. The buffer it allocates is copied into a QString
  // and then released with xmlFree.
  xmlDocDumpFormatMemoryEnc(doc.get(), &buffer, &size, "UTF-8", 1);
  const QString out = QString::fromUtf8(reinterpret_cast<const char*>(buffer), size);
  xmlFree(buffer);
  return out;
}

} // namespace

ResponsePanes::ResponsePanes(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageControl2"));
  setTabBar(new CaptionTabBar(CaptionTabBar::Background::InactiveCaptionGradient, this));
  MemoResp = Memo(QStringLiteral("MemoResp"), this);
  memoLog = Memo(QStringLiteral("memoLog"), this);
  trvwNFe = Tree(QStringLiteral("trvwNFe"), this);
  memoRespWS = Memo(QStringLiteral("memoRespWS"), this);
  MemoDados = Memo(QStringLiteral("MemoDados"), this);
  TreeViewRetornoConsulta = Tree(QStringLiteral("TreeViewRetornoConsulta"), this);
  addTab(MemoResp, QStringLiteral("Respostas"));
  // This tab holds an empty widget; the readable answer is shown by XmlResponseView.
  addTab(new QWidget(this), QStringLiteral("XML Resposta"));
  addTab(memoLog, QStringLiteral("Log"));
  addTab(trvwNFe, QStringLiteral("NFe"));
  addTab(memoRespWS, QStringLiteral("Retorno Completo WS"));
  addTab(MemoDados, QStringLiteral("Dados"));
  addTab(TreeViewRetornoConsulta, QStringLiteral("Retorno Consulta NFe"));
}

QString ResponsePanes::WithoutSignatures(QString xml) {
  const QString open = QStringLiteral("<Signature");
  const QString close = QStringLiteral("</Signature>");
  while (true) {
    const qsizetype start = xml.indexOf(open);
    if (start < 0) break;
    const qsizetype end = xml.indexOf(close, start);
    if (end < 0) break;  // an unclosed signature stays; the parse below reports it
    // remove(element) deletes every occurrence of that exact text, so identical signatures go in
    // one pass. For example, '<a><Signature>x</Signature></a>' becomes '<a></a>', and the loop
    // then looks for the next '<Signature'.
    const QString element = xml.mid(start, end + close.size() - start);
    xml.remove(element);
  }
  return xml;
}

void ResponsePanes::ShowXmlInTree(const QString& xml) {
  // No answer (an import, a send that never left) empties the tree: there is nothing to parse.
  if (xml.trimmed().isEmpty()) {
    TreeViewRetornoConsulta->clear();
    return;
  }
  const QByteArray utf8 = WithoutSignatures(xml).toUtf8();
  // A parse failure throws here, before clear, so the tree keeps showing the previous answer.
  xml::DocPtr doc = xml::parseUntrusted(std::string_view(utf8.constData(), utf8.size()));
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  // Updates are suspended while items are added so the tree repaints once, after expandAll.
  TreeViewRetornoConsulta->setUpdatesEnabled(false);
  TreeViewRetornoConsulta->clear();
  if (root) {
    auto* top = new QTreeWidgetItem(TreeViewRetornoConsulta, QStringList{NodeLabel(root)});
    AddChildren(top, root);
  }
  TreeViewRetornoConsulta->expandAll();
  TreeViewRetornoConsulta->setUpdatesEnabled(true);
  TreeViewRetornoConsulta->scrollToTop();
}

XmlResponseView::XmlResponseView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WBResposta"));
  view_ = Memo(QStringLiteral("WBRespostaText"), this);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  new XmlHighlighter(view_->document());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

QString XmlResponseView::AsUtf8Document(const QString& xml) {
  // Matches a leading declaration and the whitespace around it, whatever its encoding.
  static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
  static const QRegularExpression utf8(QStringLiteral("^\\s*<\\?xml[^>]*encoding=[\"']UTF-8[\"']"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Text already declaring UTF-8, in any letter case, is returned unchanged. Otherwise any
  // declaration is replaced; for example, '<?xml version="1.0" encoding="ISO-8859-1"?><a/>'
  // becomes kUtf8Declaration followed by '<a/>', and text with no declaration simply gains one.
  if (utf8.match(xml).hasMatch()) return xml;
  QString body = xml;
  body.remove(declaration);
  return kUtf8Declaration + body;
}

void XmlResponseView::ShowXmlInBrowser(const QString& xml, const QString& baseFolder) {
  const QString document = AsUtf8Document(xml);
  // temp.xml is overwritten on each call. If it cannot be opened, the call throws before the view
  // changes.
  QFile file(baseFolder + QStringLiteral("/temp.xml"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("Não foi possível gravar " + file.fileName().toStdString());
  file.write(document.toUtf8());
  file.close();
  // The file keeps the document as written, while the view shows the indented copy.
  view_->setPlainText(Indented(document));
}

QString XmlResponseView::shownText() const { return view_->toPlainText(); }

} // namespace pravex::shell
