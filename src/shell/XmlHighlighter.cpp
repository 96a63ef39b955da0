/*
 * Colours XML one text block at a time. A fixed list of regex rules is applied in order, so a
 * later rule's format overwrites an earlier one where they overlap. A second pass then paints
 * comments. A comment still open at the end of a block leaves block state 1, so the next block
 * continues the comment from its first character.
 */
#include "shell/XmlHighlighter.h"

namespace pravex::shell {

namespace {
QTextCharFormat Format(const QColor& colour, bool bold = false) {
  QTextCharFormat f;
  f.setForeground(colour);
  if (bold) f.setFontWeight(QFont::Bold);
  return f;
}
} // namespace

XmlHighlighter::XmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  // Later rules paint over earlier ones: values inside a tag keep their own colour.
  rules_.push_back({QRegularExpression(QStringLiteral("<\\?[^>]*\\?>")), Format(QColor(0x80, 0x80, 0x80))});
  // Matches a tag's opening part: '<' or '</' followed by the name, including ':' '.' and '-' as
  // in namespaced names. It also matches the closing '>' or '/>' on its own.
  rules_.push_back({QRegularExpression(QStringLiteral("</?[A-Za-z_][\\w:.-]*|/?>")),
                    Format(QColor(0x00, 0x33, 0x99), true)});
  // The lookahead requires an '=' after the name without consuming it. The match includes the
  // leading whitespace, which is painted too.
  rules_.push_back({QRegularExpression(QStringLiteral("\\s[A-Za-z_][\\w:.-]*(?=\\s*=)")),
                    Format(QColor(0x99, 0x33, 0x00))});
  rules_.push_back({QRegularExpression(QStringLiteral("\"[^\"]*\"|'[^']*'")), Format(QColor(0x00, 0x80, 0x00))});
  comment_ = Format(QColor(0x80, 0x80, 0x80));
  comment_.setFontItalic(true);
}

void XmlHighlighter::highlightBlock(const QString& text) {
  for (const Rule& rule : rules_) {
    auto it = rule.pattern.globalMatch(text);
    while (it.hasNext()) {
      const auto m = it.next();
      // Quoted text outside a tag is content, not an attribute value.
      if (&rule == &rules_.back()) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'), m.capturedStart());
        const qsizetype close = text.lastIndexOf(QLatin1Char('>'), m.capturedStart());
        if (open < 0 || close > open) continue;
      }
      setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), rule.format);
    }
  }
  // Comments may span lines.
  static const QRegularExpression start(QStringLiteral("<!--"));
  static const QRegularExpression end(QStringLiteral("-->"));
  // State 1 means the block ended inside an unclosed comment. Resetting to 0 first keeps a stale 1
  // from leaking when the comment has closed.
  setCurrentBlockState(0);
  qsizetype from = previousBlockState() == 1 ? 0 : text.indexOf(start);
  while (from >= 0) {
    const auto m = end.match(text, from);
    qsizetype length;
    if (!m.hasMatch()) {
      setCurrentBlockState(1);
      length = text.size() - from;
    } else {
      length = m.capturedEnd() - from;
    }
    setFormat(static_cast<int>(from), static_cast<int>(length), comment_);
    // Searches for the next '<!--' after the painted span. When the comment ran to the end of the
    // line, from + length equals the text size, indexOf returns -1 and the loop stops.
    from = text.indexOf(start, from + length);
  }
}

} // namespace pravex::shell
