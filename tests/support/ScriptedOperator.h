#pragma once
// The operator of tests: answers from a script given in advance and records every text shown.
// A question the script does not expect throws, so a test sees an unexpected prompt at once.
#include "operator/Operator.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace pravex {

class ScriptedOperator : public Operator {
public:
  enum class Kind { Message, Warning, Error, Confirm, Input, MemoInput, Password, OpenFile };

  struct Shown {
    Kind kind;
    QString title;  // input boxes and file dialogs
    QString text;   // message, question or prompt
    QString value;  // pre-filled value or starting folder
    int maxLength = 0;  // the limit of a text of several lines
  };

  // --- the script, consumed in order ---
  ScriptedOperator& Yes();
  ScriptedOperator& No();
  ScriptedOperator& Answer(const QString& text);  // input boxes, masked ones and file dialogs
  ScriptedOperator& Cancel();                     // input boxes, masked ones and file dialogs
  ScriptedOperator& Ok();                         // OK on an input box as it is shown

  // --- what the workflow showed ---
  const std::vector<Shown>& shown() const { return shown_; }
  QStringList texts() const;                       // every message, question and prompt, in order
  bool ScriptDone() const { return script_.empty(); }
  int waitOverlaysShown() const { return waitShown_; }
  bool waitOverlayOpen() const { return waitOpen_; }

  void ShowMessage(const QString& text) override;
  void ShowWarning(const QString& text) override;
  void ShowError(const QString& text) override;
  bool Confirm(const QString& text) override;
  std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                    const QString& value) override;
  std::optional<QString> MemoInputQuery(const QString& title, const QString& prompt, const QString& value,
                                        int maxLength) override;
  std::optional<QString> PasswordQuery(const QString& title, const QString& prompt) override;
  std::optional<QString> OpenFile(const FileChoice& choice) override;
  void MyFormAguarde() override;
  void CloseWaitOverlay() override;

private:
  enum class AnswerKind { Yes, No, Text, Cancel, Ok };
  struct Reply {
    AnswerKind kind;
    QString text;
  };
  Reply Next(const Shown& asked);
  std::optional<QString> NextText(const Shown& asked);

  std::deque<Reply> script_;
  std::vector<Shown> shown_;
  int waitShown_ = 0;
  bool waitOpen_ = false;
};

} // namespace pravex
