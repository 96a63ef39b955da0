#pragma once
// The colours that show a row's state in the lists.
#include "shell/lists/ListColumns.h"

#include <QColor>
#include <QDateTime>

#include <optional>

namespace pravex::shell::lists {

// The desktop colours the rules name.
inline const QColor kHotLight{0x00, 0x66, 0xCC};
inline const QColor kWindowFrame{0x64, 0x64, 0x64};
inline const QColor kLime{0x00, 0xFF, 0x00};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kTeal{0x00, 0x80, 0x80};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kGreen{0x00, 0x80, 0x00};
// A note issued in EPEC still to be sent to the state: the colour of the contingency band.
inline const QColor kEpecPending{0x6A, 0x1B, 0x9A};

// How a row is painted: its text colour, and the background of its selected cell and current row
// (whose text is white); nothing means the grid's own colours (the menu-highlight background).
struct RowColours {
  std::optional<QColor> text;
  std::optional<QColor> selectedBackground;
  friend bool operator==(const RowColours&, const RowColours&) = default;
};

// The status of an NFC-e sent offline that still waits to be transmitted.
inline const QString kOfflineStatus = QStringLiteral("NFC-e \"OffLine\" - Envie o XML dentro de 24h");

RowColours ColoursOf(ListKind kind, bool nfce, const ListDataset& rows, int row, const QDateTime& now);

} // namespace pravex::shell::lists
