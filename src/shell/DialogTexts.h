#pragma once
// The Portuguese texts of the standard dialogs (TTraducao.ChangeValues): captions of the message
// boxes and the texts of the standard buttons, installed once before the message loop.
#include <QString>

namespace pravex::shell {

enum class StandardText {
  WarningCaption, ErrorCaption, InformationCaption, ConfirmationCaption,
  Yes, No, Ok, Cancel, Help, HelpCaption, Abort, Retry, Ignore, All, NoToAll, YesToAll
};

// The text a standard dialog shows for one of the standard texts.
QString DialogText(StandardText which);

class Traducao {
public:
  // Installs the table: from then on Qt's standard buttons read it (through a translator of the
  // application), and the program's message boxes take their captions from it.
  static void ChangeValues();
};

} // namespace pravex::shell
