#pragma once
// How a workflow talks to the operator. Workflows never create widgets: every message, question,
// prompt, file choice and the wait overlay pass through this interface, so the desktop answers
// with dialogs and a test answers from a script.
#include <QString>

#include <optional>

namespace pravex {

class Operator {
public:
  virtual ~Operator() = default;

  // Plain message box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // Message boxes with the warning and error captions of the standard dialog texts.
  virtual void ShowWarning(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
  // Yes/No confirmation; true for Yes.
  virtual bool Confirm(const QString& text) = 0;

  // Input box (title, label, pre-filled value); no value when the operator cancels.
  virtual std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                            const QString& value) = 0;
  // The same for a text of several lines of at most `maxLength` characters (0: no limit).
  virtual std::optional<QString> MemoInputQuery(const QString& title, const QString& prompt, const QString& value,
                                                int maxLength) = 0;

  // Input box whose text is masked as it is typed (a token's PIN); no value when the operator cancels.
  virtual std::optional<QString> PasswordQuery(const QString& title, const QString& prompt) = 0;

  // Open-file dialog. The filter uses the program's "Description|pattern|..." form.
  struct FileChoice {
    QString title;
    QString initialDir;
    QString filter;
    QString defaultExt;
  };
  virtual std::optional<QString> OpenFile(const FileChoice& choice) = 0;

  // The wait overlay around a blocking call (MyFormAguarde / CloseWaitOverlay): at most one is
  // shown; closing when none is shown does nothing.
  virtual void MyFormAguarde() = 0;
  virtual void CloseWaitOverlay() = 0;
};

} // namespace pravex
