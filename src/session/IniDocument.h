#pragma once
// An INI file whose section and key names are written as people type them, in UTF-8
// ("Tipo de Emissão=1"), so that a search of the file for a setting's name finds it. It reads as
// well the names Qt's QSettings escapes ("Tipo%20de%20Emiss%E3o"), which earlier versions wrote,
// and files saved in ISO-8859-1. Values keep QSettings' quoting and escapes, so either reads the
// other's file; keys and comments the program does not know are kept as they are.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pravex::session {

class IniDocument {
public:
  // The file's contents; an empty document when it is missing or unreadable.
  static IniDocument Load(const QString& path);
  static IniDocument Parse(const QByteArray& bytes);
  // Replaces the file as a whole (never half written); false when it cannot be written.
  bool Save(const QString& path) const;
  QByteArray ToUtf8() const;

  // The value as written, quotes and escapes undone; none when the key is absent.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  QString Text(const QString& section, const QString& key, const QString& fallback = {}) const;
  int Int(const QString& section, const QString& key, int fallback) const;
  bool Bool(const QString& section, const QString& key, bool fallback) const;

  void SetText(const QString& section, const QString& key, const QString& value);
  void SetInt(const QString& section, const QString& key, int value);
  void SetBool(const QString& section, const QString& key, bool value);
  void Remove(const QString& section, const QString& key);

  // Undoes QSettings' escapes of a name: "%E3" and "%U00E3" are characters, "\" is "/".
  static QString UnescapedName(const QString& name);
  // The text of a value as written in the file, and back.
  static QString UnescapedValue(const QString& raw);
  static QString EscapedValue(const QString& value);

private:
  struct Line {
    QString key; // empty for a comment or a blank line
    QString raw; // the value as written; the whole line for a comment
  };
  struct Section {
    QString name; // empty for the lines before the first section
    std::vector<Line> lines;
  };
  const Line* Find(const QString& section, const QString& key) const;
  void SetRaw(const QString& section, const QString& key, const QString& raw);

  std::vector<Section> sections_;
};

} // namespace pravex::session
