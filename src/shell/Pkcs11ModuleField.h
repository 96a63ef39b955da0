#pragma once
// The PKCS#11 module of an A3 certificate on the settings page: an editable list of the modules that
// Linux token and card packages install (those present on this computer first) and a button that
// chooses the file.
#include <QWidget>

class QComboBox;
class QToolButton;

namespace pravex::shell {

class Pkcs11ModuleField : public QWidget {
  Q_OBJECT
public:
  struct KnownModule {
    const char* path;
    const char* maker; // shown as the item's tip
  };
  static const KnownModule kKnownModules[];

  explicit Pkcs11ModuleField(QWidget* parent = nullptr);

  // The module's path as typed or chosen; empty: no token in use.
  QString Path() const;
  void SetPath(const QString& path);
  // The known modules again, those whose file exists first.
  void FillKnownModules();

  QComboBox* cbModuloPKCS11;
  QToolButton* sbtnModuloPKCS11; // the file chooser
};

} // namespace pravex::shell
