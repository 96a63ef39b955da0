#pragma once
// The operator of a run without anyone at the screen: every message goes to the error output,
// every question takes its default (No), every prompt and file dialog is cancelled.
#include "operator/Operator.h"

#include <iostream>

namespace pravex {

class HeadlessOperator : public Operator {
public:
  void ShowMessage(const QString& text) override { Print(text); }
  void ShowWarning(const QString& text) override { Print(text); }
  void ShowError(const QString& text) override { Print(text); }
  bool Confirm(const QString& text) override {
    Print(text + QStringLiteral(" → Não"));
    return false;
  }
  std::optional<QString> InputQuery(const QString&, const QString& prompt, const QString&) override {
    Print(prompt + QStringLiteral(" → cancelado"));
    return std::nullopt;
  }
  std::optional<QString> MemoInputQuery(const QString&, const QString& prompt, const QString&, int) override {
    Print(prompt + QStringLiteral(" → cancelado"));
    return std::nullopt;
  }
  std::optional<QString> PasswordQuery(const QString&, const QString& prompt) override {
    Print(prompt + QStringLiteral(" → cancelado"));
    return std::nullopt;
  }
  std::optional<QString> OpenFile(const FileChoice& choice) override {
    Print(choice.title + QStringLiteral(" → cancelado"));
    return std::nullopt;
  }
  void MyFormAguarde() override {}
  void CloseWaitOverlay() override {}

private:
  static void Print(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::cerr << line.toStdString() << "\n";
  }
};

} // namespace pravex
