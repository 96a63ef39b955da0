#pragma once
// A prompt whose answer is checked before anything is done with it: a refused text is told in a
// message box of its own and the prompt comes back holding what the operator typed, so that no
// message of the program is ever taken for the operator's answer.
#include "operator/Operator.h"

#include <functional>

namespace pravex {

// Why a text is refused; empty when it is accepted.
using PromptCheck = std::function<QString(const QString& text)>;
// The prompt, asked holding `value`; no value when the operator cancels.
using Prompt = std::function<std::optional<QString>(const QString& value)>;

// Asks until the check accepts the text or the operator cancels (no value).
inline std::optional<QString> AskChecked(Operator& op, const Prompt& ask, const QString& value,
                                         const PromptCheck& check) {
  std::optional<QString> text = ask(value);
  for (QString refusal; text && !(refusal = check(*text)).isEmpty(); text = ask(*text)) op.ShowMessage(refusal);
  return text;
}

// The same for an input box of one line.
inline std::optional<QString> InputChecked(Operator& op, const QString& title, const QString& prompt,
                                           const QString& value, const PromptCheck& check) {
  return AskChecked(
      op, [&](const QString& shown) { return op.InputQuery(title, prompt, shown); }, value, check);
}

} // namespace pravex
