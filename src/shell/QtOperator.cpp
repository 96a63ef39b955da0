/*
 * Implements the Operator interface with modal Qt dialogs parented to one widget: message boxes
 * through Box, yes/no confirmation, single-line, multi-line and password input, and the open-file
 * dialog. Each input returns std::nullopt when its dialog is not accepted, and the entered text
 * otherwise. The wait overlay calls are passed straight to the WaitOverlay given at construction.
 */
#include "shell/QtOperator.h"

#include "operator/PlainFailure.h"
#include "shell/DialogTexts.h"
#include "shell/MemoInputDialog.h"
#include "shell/WaitOverlay.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace pravex::shell {

namespace {

// Upper bound, in pixels, on the widened single-line input, so a long value cannot stretch the box
// past this width.
constexpr int kWidestInput = 900;

void Box(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
  // Message, warning and error texts pass through WithPlainFailure before they are shown;
  // Confirm's text does not.
  QMessageBox box(icon, caption, WithPlainFailure(text), QMessageBox::Ok, parent);
  box.exec();
}

} // namespace

void QtOperator::ShowMessage(const QString& text) {
  Box(parent_, QMessageBox::NoIcon, QApplication::applicationDisplayName(), text);
}

void QtOperator::ShowWarning(const QString& text) {
  Box(parent_, QMessageBox::Warning, DialogText(StandardText::WarningCaption), text);
}

void QtOperator::ShowError(const QString& text) {
  Box(parent_, QMessageBox::Critical, DialogText(StandardText::ErrorCaption), text);
}

bool QtOperator::Confirm(const QString& text) {
  QMessageBox box(QMessageBox::Question, DialogText(StandardText::ConfirmationCaption), text,
                  QMessageBox::Yes | QMessageBox::No, parent_);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtOperator::InputQuery(const QString& title, const QString& prompt,
                                              const QString& value) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(value);
  // The box shows the whole value it starts with (an access key has 44 digits), so that the
  // operator checks what OK would send.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    // The two extra digits leave room after the last character. For example, a 44-digit key asks
    // for the width of 46 digits, clamped to no less than the edit's size hint and no more than
    // kWidestInput.
    const int wanted = edit->fontMetrics().horizontalAdvance(value + QStringLiteral("00"));
    edit->setMinimumWidth(std::min(std::max(wanted, edit->sizeHint().width()), kWidestInput));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> QtOperator::MemoInputQuery(const QString& title, const QString& prompt, const QString& value,
                                                  int maxLength) {
  MemoInputDialog dialog(parent_, title, prompt, value, maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text();
}

std::optional<QString> QtOperator::PasswordQuery(const QString& title, const QString& prompt) {
  QInputDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("PasswordQuery"));
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setInputMode(QInputDialog::TextInput);
  // Input is masked, and no starting value is set, so the box opens empty.
  dialog.setTextEchoMode(QLineEdit::Password);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

QString QtOperator::QtFilter(const QString& filter) {
  // The filter alternates description and patterns. Parts are taken in pairs, and a trailing part
  // without a partner is dropped.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // Semicolons become spaces, Qt's pattern separator; for example, '*.pfx;*.p12' becomes '*.pfx
    // *.p12'.
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description without parentheses gets its patterns appended; for example, 'XML|*.xml' gives
    // 'XML (*.xml)'.
    if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (") + patterns + QLatin1Char(')');
    out << description;
  }
  return out.join(QStringLiteral(";;"));
}

std::optional<QString> QtOperator::OpenFile(const FileChoice& choice) {
  QFileDialog dialog(parent_, choice.title, choice.initialDir, QtFilter(choice.filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QString ext = choice.defaultExt;
  // Every '*.' is removed, so '*.xml' becomes 'xml', the form setDefaultSuffix takes.
  dialog.setDefaultSuffix(ext.remove(QStringLiteral("*.")));
  // An accepted dialog with no selected file is treated as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void QtOperator::MyFormAguarde() { wait_.MyFormAguarde(); }

void QtOperator::CloseWaitOverlay() { wait_.CloseWaitOverlay(); }

} // namespace pravex::shell
