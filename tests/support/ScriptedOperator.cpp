/*
 * Answers operator prompts from a queue of replies, filled in advance through the chaining
 * methods, and records every message and prompt in order. Each prompt goes through Next, which
 * takes the front reply and throws when the queue is empty. Confirm and the text prompts then
 * check the reply's kind.
 */
#include "support/ScriptedOperator.h"

#include <stdexcept>

namespace pravex {

ScriptedOperator& ScriptedOperator::Yes() {
  script_.push_back({AnswerKind::Yes, {}});
  return *this;
}

ScriptedOperator& ScriptedOperator::No() {
  script_.push_back({AnswerKind::No, {}});
  return *this;
}

ScriptedOperator& ScriptedOperator::Answer(const QString& text) {
  script_.push_back({AnswerKind::Text, text});
  return *this;
}

ScriptedOperator& ScriptedOperator::Cancel() {
  script_.push_back({AnswerKind::Cancel, {}});
  return *this;
}

ScriptedOperator& ScriptedOperator::Ok() {
  script_.push_back({AnswerKind::Ok, {}});
  return *this;
}

QStringList ScriptedOperator::texts() const {
  QStringList out;
  for (const Shown& s : shown_) out << s.text;
  return out;
}

void ScriptedOperator::ShowMessage(const QString& text) {
  shown_.push_back({Kind::Message, {}, text, {}});
}

void ScriptedOperator::ShowWarning(const QString& text) {
  shown_.push_back({Kind::Warning, {}, text, {}});
}

void ScriptedOperator::ShowError(const QString& text) {
  shown_.push_back({Kind::Error, {}, text, {}});
}

ScriptedOperator::Reply ScriptedOperator::Next(const Shown& asked) {
  // The prompt is recorded before the empty check, so even an unexpected one appears in texts().
  shown_.push_back(asked);
  if (script_.empty())
    throw std::logic_error("unexpected prompt: " + asked.text.toStdString());
  Reply a = script_.front();
  script_.pop_front();
  return a;
}

bool ScriptedOperator::Confirm(const QString& text) {
  const Reply a = Next({Kind::Confirm, {}, text, {}});
  // Only Yes or No is accepted here; Text, Ok and Cancel all throw.
  if (a.kind != AnswerKind::Yes && a.kind != AnswerKind::No)
    throw std::logic_error("script gives a text where a Yes/No is asked: " + text.toStdString());
  return a.kind == AnswerKind::Yes;
}

// Cancel gives nullopt and Ok gives the prompt's preset value: the initial value for inputs, empty
// for passwords, and initialDir for OpenFile, whose filter fills the text slot.
std::optional<QString> ScriptedOperator::NextText(const Shown& asked) {
  const Reply a = Next(asked);
  if (a.kind == AnswerKind::Cancel) return std::nullopt;
  if (a.kind == AnswerKind::Ok) return asked.value;
  if (a.kind != AnswerKind::Text)
    throw std::logic_error("script gives Yes/No where a text is asked: " + asked.text.toStdString());
  return a.text;
}

std::optional<QString> ScriptedOperator::InputQuery(const QString& title, const QString& prompt,
                                                    const QString& value) {
  return NextText({Kind::Input, title, prompt, value});
}

std::optional<QString> ScriptedOperator::MemoInputQuery(const QString& title, const QString& prompt,
                                                        const QString& value, int maxLength) {
  return NextText({Kind::MemoInput, title, prompt, value, maxLength});
}

std::optional<QString> ScriptedOperator::PasswordQuery(const QString& title, const QString& prompt) {
  return NextText({Kind::Password, title, prompt, {}});
}

std::optional<QString> ScriptedOperator::OpenFile(const FileChoice& choice) {
  return NextText({Kind::OpenFile, choice.title, choice.filter, choice.initialDir});
}

// A call while the overlay is open is not counted: open, open, close, open leaves waitShown_ at 2.
void ScriptedOperator::MyFormAguarde() {
  if (waitOpen_) return;
  waitOpen_ = true;
  ++waitShown_;
}

void ScriptedOperator::CloseWaitOverlay() { waitOpen_ = false; }

} // namespace pravex
