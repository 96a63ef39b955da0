/*
 * Reads and writes INI text as a list of sections, each a list of lines that are either a key with
 * its raw value or a kept comment, so that a load, a few sets and a save change only the lines
 * touched. Parse decodes the bytes, unescapes names into plain text and stores values still
 * escaped. The getters undo the value escapes on each read, and the setters escape before storing.
 * ToUtf8 writes names back with only the characters that would break a line percent-escaped, and
 * Save replaces the file in one step.
 */
#include "session/IniDocument.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace pravex::session {

namespace {

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Lowercase and unpadded: 0x1 gives "1" and 'a' gives "61".
QString Hex(char16_t c) { return QString::number(c, 16); }

// One backslash escape: the letter after the backslash and the character it stands for.
struct Escape {
  char16_t letter;
  char16_t character;
};

// The escapes QSettings writes and reads in values.
constexpr std::array<Escape, 11> kEscapes{{{'a', '\a'},
                                           {'b', '\b'},
                                           {'f', '\f'},
                                           {'n', '\n'},
                                           {'r', '\r'},
                                           {'t', '\t'},
                                           {'v', '\v'},
                                           {'"', '"'},
                                           {'?', '?'},
                                           {'\'', '\''},
                                           {'\\', '\\'}}};

// A name as written in the file: plain text, with only what would break the line escaped the way
// QSettings reads it back.
QString EscapedName(const QString& name, bool section) {
  // Each character below 0x20, each of % = ; " \, a ']' in a section name, a space at either end
  // and a leading '[' or '#' become '%' and two uppercase hex digits. For example, key "a=b" is
  // written "a%3Db" and " x" becomes "%20x". Other characters, non-ASCII included, are written as
  // they are.
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    const bool edge = (i == 0 || i == name.size() - 1) && c == ' ';
    const bool first = i == 0 && (c == '[' || c == '#');
    if (c < 0x20 || c == '%' || c == '=' || c == ';' || c == '"' || c == '\\' || (section && c == ']') || edge || first)
      out += QLatin1Char('%') + QStringLiteral("%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    else out += QChar(c);
  }
  return out;
}

QString Decoded(QByteArray bytes) {
  // A UTF-8 byte order mark is dropped before decoding and is not written back.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Any invalid sequence makes the whole file be read again as Latin-1, so a lone byte 0xE3
  // becomes 'ã' rather than a replacement character. A file that mixes both encodings reads wholly
  // as Latin-1.
  QString text = utf8.decode(bytes);
  // A file saved by a Windows editor or an older program.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

} // namespace

QString IniDocument::UnescapedName(const QString& name) {
  const QString key = name.trimmed();
  QString out;
  // Example: "Tipo%20de%20Emiss%E3o" gives "Tipo de Emissão" and "a\b" gives "a/b". A '%' not
  // followed by enough hex digits, as in "50%" or "%zz", is kept as it is.
  for (qsizetype i = 0; i < key.size();) {
    const QChar c = key.at(i);
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != QLatin1Char('%') || i == key.size() - 1) {
      out += c;
      ++i;
      continue;
    }
    // After "%U" four hex digits are read, otherwise two. "%U" with fewer than four hex digits
    // after it keeps the '%' and goes on with the 'U'.
    const bool wide = key.at(i + 1) == QLatin1Char('U');
    const qsizetype digits = wide ? 4 : 2, first = i + 1 + (wide ? 1 : 0);
    bool ok = false;
    const uint code = first + digits <= key.size() ? key.mid(first, digits).toUInt(&ok, 16) : 0;
    if (!ok) {
      out += c;
      ++i;
      continue;
    }
    // At most four hex digits are read, so the code always fits one UTF-16 unit.
    out += QChar(static_cast<char16_t>(code));
    i = first + digits;
  }
  return out;
}

QString IniDocument::UnescapedValue(const QString& raw) {
  QString out;
  bool quoted = false;
  qsizetype keep = 0; // trailing blanks after this length are dropped unless quoted
  for (qsizetype i = 0; i < raw.size();) {
    const char16_t c = raw.at(i).unicode();
    // Quotes are dropped and only switch the mode; text inside them keeps its blanks and any ';'.
    // Example: "  a; b " in quotes gives "  a; b ", while an unquoted  a b  ; note gives "a b".
    if (c == '"') {
      quoted = !quoted;
      ++i;
      keep = out.size();
      continue;
    }
    if (!quoted && c == ';') break; // a comment to the end of the line
    // A backslash that is the last character is kept as plain text.
    if (c != '\\' || i + 1 >= raw.size()) {
      // Unquoted blanks before the first character are skipped. Blanks count into keep only when
      // quoted, so unquoted trailing ones fall away at the truncate below.
      if (quoted || (c != ' ' && c != '\t') || !out.isEmpty()) out += QChar(c);
      if (quoted || (c != ' ' && c != '\t')) keep = out.size();
      ++i;
      continue;
    }
    const char16_t e = raw.at(i + 1).unicode();
    i += 2;
    const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(), [e](const Escape& x) { return x.letter == e; });
    if (escape != kEscapes.end()) {
      out += QChar(escape->character);
    } else if (e == 'x' || (e >= '0' && e <= '7')) {
      const bool hex = e == 'x';
      uint code = hex ? 0 : e - '0';
      while (i < raw.size() && (hex ? IsHexDigit(raw.at(i).unicode()) : raw.at(i) >= u'0' && raw.at(i) <= u'7'))
        code = code * (hex ? 16 : 8) + QStringView(raw).mid(i++, 1).toUInt(nullptr, 16);
      out += QChar(static_cast<char16_t>(code));
    } else {
      // Not an escape: a path typed by hand keeps its backslash.
      out += QLatin1Char('\\');
      out += QChar(e);
    }
    // An escaped character counts as kept, so an escaped trailing blank such as "\x20" survives
    // the truncate.
    keep = out.size();
  }
  out.truncate(keep);
  // Undoes EscapedValue's doubling of a leading '@': "@@x" reads "@x". "@Invalid()", the marker
  // QSettings uses for an invalid value, reads as empty. Any other text starting with '@' is
  // returned as it stands.
  if (out.startsWith(QLatin1String("@@"))) return out.mid(1);
  if (out == QLatin1String("@Invalid()")) return {};
  return out;
}

QString IniDocument::EscapedValue(const QString& value) {
  // A leading '@' is doubled so that it cannot be read as one of QSettings' '@' markers.
  const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
  QString out;
  bool needsQuotes = false, escapeNextIfHex = false;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    // A ';' would start a comment, and ',' and '=' are quoted as QSettings does; the quotes then
    // enclose the whole value.
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    // "\x1" followed by "a" would read as "\x1a".
    if (escapeNextIfHex && IsHexDigit(c)) {
      // The flag stays set after this, so a run of hex digits is escaped digit by digit: character
      // 0x01 followed by "ab" is written "\x1\x61\x62".
      out += QStringLiteral("\\x") + Hex(c);
      continue;
    }
    escapeNextIfHex = false;
    if (c == '"' || c == '\\') {
      out += QLatin1Char('\\');
      out += qc;
      continue;
    }
    // Only the first seven entries, the control characters \a to \v, are written as letters. '"'
    // and '\' are handled above, and '?' and '\'' are written plain.
    const auto escape =
        std::find_if(kEscapes.begin(), kEscapes.begin() + 7, [c](const Escape& x) { return x.character == c; });
    if (escape != kEscapes.begin() + 7) {
      out += QLatin1Char('\\');
      out += QChar(escape->letter);
    } else if (c <= 0x1F) {
      out += QStringLiteral("\\x") + Hex(c);
      escapeNextIfHex = true;
    } else {
      out += qc;
    }
  }
  // Leading or trailing spaces need quotes because UnescapedValue drops unquoted blanks at the
  // ends.
  if (needsQuotes || out.startsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char(' ')))
    out = QLatin1Char('"') + out + QLatin1Char('"');
  return out;
}

IniDocument IniDocument::Load(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives a document with no sections at all; the setters still add
  // what they need.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Parse(file.readAll());
}

IniDocument IniDocument::Parse(const QByteArray& bytes) {
  IniDocument doc;
  // The unnamed first section holds the keys and comments that come before any header. It is kept
  // even when empty and is skipped on output.
  doc.sections_.push_back({});
  Section* current = &doc.sections_.front();
  const QString text = Decoded(bytes);
  // Lines are split on '\n' with a trailing '\r' removed, so both line endings read. Blank lines
  // are dropped, and ToUtf8 instead puts one blank line between sections. Comments are stored
  // trimmed.
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty()) continue;
    if (trimmed.startsWith(u'[')) {
      // Without a closing ']' the header's name runs to the end of the line.
      const qsizetype end = trimmed.indexOf(u']');
      const QString name = UnescapedName(trimmed.mid(1, end < 0 ? -1 : end - 1).toString());
      // A header seen again continues the earlier section, so each named section appears once
      // after parsing.
      auto same = std::find_if(doc.sections_.begin(), doc.sections_.end(),
                               [&](const Section& s) { return !s.name.isEmpty() && s.name == name; });
      if (same == doc.sections_.end()) {
        doc.sections_.push_back({name, {}});
        // The pointer into sections_ is taken again after push_back, since the vector may move its
        // elements.
        current = &doc.sections_.back();
      } else {
        current = &*same;
      }
      continue;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line starting with ';' or '#', or one with no '=' or with '=' first, is kept whole as a
    // keyless line.
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#') || equals <= 0) {
      current->lines.push_back({{}, trimmed.toString()});
      continue;
    }
    const QString key = UnescapedName(trimmed.left(equals).toString());
    const QString raw = trimmed.mid(equals + 1).trimmed().toString();
    // The same key twice (an escaped and a plain spelling of it): the later one counts.
    auto same = std::find_if(current->lines.begin(), current->lines.end(), [&](const Line& l) { return l.key == key; });
    // The replaced line keeps the position of the first spelling.
    if (same != current->lines.end()) same->raw = raw;
    else current->lines.push_back({key, raw});
  }
  return doc;
}

QByteArray IniDocument::ToUtf8() const {
  QString out;
  for (const Section& section : sections_) {
    // The unnamed section is written with no header, and only when it has lines.
    if (section.name.isEmpty() && section.lines.empty()) continue;
    if (!out.isEmpty()) out += QLatin1Char('\n');
    if (!section.name.isEmpty()) out += QLatin1Char('[') + EscapedName(section.name, true) + QStringLiteral("]\n");
    for (const Line& line : section.lines)
      out += (line.key.isEmpty() ? line.raw : EscapedName(line.key, false) + QLatin1Char('=') + line.raw) +
             QLatin1Char('\n');
  }
  return out.toUtf8();
}

bool IniDocument::Save(const QString& path) const {
  // QSaveFile writes to a temporary file and replaces the target only on commit. Commit fails,
  // leaving the old file in place, if opening or a write went wrong.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(ToUtf8());
  return file.commit();
}

const IniDocument::Line* IniDocument::Find(const QString& section, const QString& key) const {
  for (const Section& s : sections_) {
    if (s.name != section) continue;
    for (const Line& l : s.lines)
      if (!l.key.isEmpty() && l.key == key) return &l;
  }
  return nullptr;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
  if (const Line* line = Find(section, key)) return UnescapedValue(line->raw);
  return std::nullopt;
}

QString IniDocument::Text(const QString& section, const QString& key, const QString& fallback) const {
  return Value(section, key).value_or(fallback);
}

int IniDocument::Int(const QString& section, const QString& key, int fallback) const {
  bool ok = false;
  // A missing key reads as empty text, which fails to convert, so an absent and a non-numeric
  // value both give the fallback. For example, " 12 " gives 12 and "12a" gives the fallback.
  const int value = Text(section, key).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

bool IniDocument::Bool(const QString& section, const QString& key, bool fallback) const {
  const std::optional<QString> value = Value(section, key);
  if (!value) return fallback;
  // As QSettings reads a flag: "true"/"false", and the "1"/"0" other programs write.
  const QString v = value->trimmed();
  // Only empty text, "0" and "false" in any case read false; "no", "off" or "2" read true.
  return !(v.isEmpty() || v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void IniDocument::SetRaw(const QString& section, const QString& key, const QString& raw) {
  // The first section with that name is used, and it is created at the end of the file when
  // missing. A key already there keeps its place, so neighbouring comments stay with it.
  auto s = std::find_if(sections_.begin(), sections_.end(), [&](const Section& x) { return x.name == section; });
  if (s == sections_.end()) {
    sections_.push_back({section, {}});
    s = sections_.end() - 1;
  }
  auto line = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& l) { return l.key == key; });
  if (line != s->lines.end()) line->raw = raw;
  else s->lines.push_back({key, raw});
}

void IniDocument::SetText(const QString& section, const QString& key, const QString& value) {
  SetRaw(section, key, EscapedValue(value));
}

void IniDocument::SetInt(const QString& section, const QString& key, int value) {
  SetRaw(section, key, QString::number(value));
}

void IniDocument::SetBool(const QString& section, const QString& key, bool value) {
  SetRaw(section, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void IniDocument::Remove(const QString& section, const QString& key) {
  for (Section& s : sections_)
    if (s.name == section) std::erase_if(s.lines, [&](const Line& l) { return !l.key.isEmpty() && l.key == key; });
}

} // namespace pravex::session
