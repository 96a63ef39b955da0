#include "shell/DialogTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>

namespace pravex::shell {

namespace {

struct Entry {
  StandardText which;
  const char* qtSource;  // the source text Qt's standard buttons are translated from, if any
  const char* shown;
};

// One line per standard text, as the dialogs show it.
constexpr std::array<Entry, 16> kTexts{{
    {StandardText::WarningCaption, nullptr, "Atenção"},
    {StandardText::ErrorCaption, nullptr, "Erro"},
    {StandardText::InformationCaption, nullptr, "Information"},
    {StandardText::ConfirmationCaption, nullptr, "Confirmação"},
    {StandardText::Yes, "&Yes", "&Sim"},
    {StandardText::No, "&No", "&Não"},
    {StandardText::Ok, "OK", "OK"},
    {StandardText::Cancel, "Cancel", "Cancelar"},
    {StandardText::Help, "Help", "&Ajuda"},
    {StandardText::HelpCaption, nullptr, "Ajuda"},
    {StandardText::Abort, "Abort", "&Abortar"},
    {StandardText::Retry, "Retry", "&Repetir"},
    {StandardText::Ignore, "Ignore", "&Ignorar"},
    {StandardText::All, nullptr, "&Tudo"},
    {StandardText::NoToAll, "N&o to All", "N&ao para Tudo"},
    {StandardText::YesToAll, "Yes to &All", "Sim para &Tudo"},
}};

// Qt asks this translator for the texts of its standard buttons (context "QPlatformTheme").
class StandardButtonTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (qstrcmp(context, "QPlatformTheme") != 0 && qstrcmp(context, "QDialogButtonBox") != 0)
      return {};
    for (const Entry& e : kTexts)
      if (e.qtSource && qstrcmp(e.qtSource, sourceText) == 0) return QString::fromUtf8(e.shown);
    return {};
  }
};

} // namespace

QString DialogText(StandardText which) {
  for (const Entry& e : kTexts)
    if (e.which == which) return QString::fromUtf8(e.shown);
  return {};
}

void Traducao::ChangeValues() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Qt's own dialogs (the file dialog, the input box) in Portuguese; the table above is asked
  // first, as the translator installed last.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  QCoreApplication::installTranslator(new StandardButtonTranslator(QCoreApplication::instance()));
}

} // namespace pravex::shell
