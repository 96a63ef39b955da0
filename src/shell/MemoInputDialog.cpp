/*
 * Builds a modal box with a multi-line editor, a character counter and OK/Cancelar buttons. The
 * constructor lays these out and connects the editor's textChanged to Count, which refreshes the
 * counter and enables OK only while the text length is at most maxLength_. Text reads the editor
 * back after exec returns Accepted. When maxLength_ is 0 or below, Count returns at once, the
 * counter stays hidden and OK keeps its enabled state.
 */
#include "shell/MemoInputDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pravex::shell {

MemoInputDialog::MemoInputDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& value,
                                 int maxLength)
    : QDialog(parent), maxLength_(maxLength), memo_(new QPlainTextEdit(this)), counter_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
  setWindowTitle(title);
  resize(400, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  if (!prompt.isEmpty()) layout->addWidget(new QLabel(prompt, this));
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setPlainText(value);
  layout->addWidget(memo_, 1);
  counter_->setAlignment(Qt::AlignRight);
  counter_->setVisible(maxLength_ > 0);
  layout->addWidget(counter_);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  ok_->setDefault(false);
  ok_->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { Count(); });
  memo_->setFocus();
  // Runs once before any edit so the starting value is counted. For example, a 300-character value
  // with maxLength 255 opens with OK disabled and the red warning shown.
  Count();
}

QString MemoInputDialog::Text() const { return memo_->toPlainText(); }

void MemoInputDialog::Count() {
  if (maxLength_ <= 0) return;
  // QString::size counts UTF-16 code units, so a character outside the basic plane counts as two
  // toward the limit.
  const qsizetype typed = memo_->toPlainText().size();
  const bool fits = typed <= maxLength_;
  counter_->setText(QStringLiteral("%1 de %2 caracteres").arg(typed).arg(maxLength_) +
                    (fits ? QString() : QStringLiteral(" — reduza o texto para confirmar")));
  // An empty style sheet puts the label back to its default colour once the text fits again.
  counter_->setStyleSheet(fits ? QString() : QStringLiteral("color: red"));
  ok_->setEnabled(fits);
}

} // namespace pravex::shell
