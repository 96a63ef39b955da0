/*
 * An editable combo of PKCS#11 module paths with a file-chooser button beside it. The list comes
 * from kKnownModules and is filled in two passes, so paths whose file exists come before those
 * that do not; each item carries its maker text as a tooltip. Path reads the trimmed edit text.
 * SetPath selects the matching item, or none, and keeps the text. FillKnownModules preserves
 * whatever was typed across a refill.
 */
#include "shell/Pkcs11ModuleField.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace pravex::shell {

const Pkcs11ModuleField::KnownModule Pkcs11ModuleField::kKnownModules[] = {
    {"/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so", "OpenSC: cartões inteligentes (pacote opensc-pkcs11, com pcscd)"},
    {"/usr/lib/libeTPkcs11.so", "SafeNet eToken (SafeNet Authentication Client)"},
    {"/usr/lib/libaetpkss.so", "SafeSign: tokens e cartões G&D / StarSign"},
    {"/usr/lib/watchdata/ICP/lib/libwdpkcs_icp.so", "Watchdata ICP-Brasil"},
    {"/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so", "p11-kit: todos os módulos registrados no sistema"},
    {"/usr/lib/softhsm/libsofthsm2.so", "SoftHSM2: token em software (pacote softhsm2)"},
};

Pkcs11ModuleField::Pkcs11ModuleField(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Pkcs11ModuleField"));
  cbModuloPKCS11 = new QComboBox(this);
  cbModuloPKCS11->setObjectName(QStringLiteral("cbModuloPKCS11"));
  cbModuloPKCS11->setEditable(true);
  // NoInsert keeps typed paths out of the item list, so the list holds only the known modules.
  cbModuloPKCS11->setInsertPolicy(QComboBox::NoInsert);
  cbModuloPKCS11->lineEdit()->setPlaceholderText(QStringLiteral("nenhum (certificado A1)"));
  cbModuloPKCS11->setToolTip(QStringLiteral("Módulo PKCS#11 do fabricante do token ou cartão (certificado A3)"));
  sbtnModuloPKCS11 = new QToolButton(this);
  sbtnModuloPKCS11->setObjectName(QStringLiteral("sbtnModuloPKCS11"));
  sbtnModuloPKCS11->setText(QStringLiteral("..."));
  sbtnModuloPKCS11->setToolTip(QStringLiteral("Escolher o arquivo do módulo PKCS#11"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(cbModuloPKCS11, 1);
  row->addWidget(sbtnModuloPKCS11);
  FillKnownModules();
}

void Pkcs11ModuleField::FillKnownModules() {
  // The typed text is saved here because clear would drop it; SetPath puts it back at the end.
  const QString typed = Path();
  cbModuloPKCS11->clear();
  // The first pass adds modules whose file exists and the second adds those whose file does not.
  // For example, with only SoftHSM2 installed, it comes first, followed by the five others marked
  // as not installed.
  for (const bool present : {true, false})
    for (const KnownModule& m : kKnownModules) {
      const QString path = QString::fromUtf8(m.path);
      if (QFileInfo::exists(path) != present) continue;
      cbModuloPKCS11->addItem(path);
      const QString tip = QString::fromUtf8(m.maker) + (present ? QString() : QStringLiteral(" — não instalado"));
      // count() - 1 is the index of the item just added.
      cbModuloPKCS11->setItemData(cbModuloPKCS11->count() - 1, tip, Qt::ToolTipRole);
    }
  SetPath(typed);
}

QString Pkcs11ModuleField::Path() const { return cbModuloPKCS11->currentText().trimmed(); }

void Pkcs11ModuleField::SetPath(const QString& path) {
  // Nothing chosen shows the empty text, never the first item of the list.
  cbModuloPKCS11->setCurrentIndex(cbModuloPKCS11->findText(path));
  cbModuloPKCS11->setEditText(path);
}

} // namespace pravex::shell
