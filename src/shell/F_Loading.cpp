/*
 * Shows a frameless, always-on-top wait window whose label cycles through four "Aguarde" texts.
 * Once the window is shown, the timer calls Step every 200 ms; showEvent resets the text and
 * centres the window, and closeEvent stops the timer. NextText is static and only maps one text to
 * the next, so it works without a window.
 */
#include "shell/F_Loading.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <array>

namespace pravex::shell {

namespace {
const std::array<QString, 4> kSteps{QStringLiteral("Aguarde"), QStringLiteral("Aguarde ."),
                                    QStringLiteral("Aguarde . ."), QStringLiteral("Aguarde . . .")};
}

F_Loading::F_Loading(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("F_Loading"));
  // The translucent background and the disabled state leave only the white text: the window takes
  // no input, and with WindowDoesNotAcceptFocus it leaves the focus where it was.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setEnabled(false);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lblAguarde"));
  QFont font = label_->font();
  font.setPointSize(28);
  font.setBold(true);
  label_->setFont(font);
  label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  resize(360, 120);
  timer_.setInterval(200);
  connect(&timer_, &QTimer::timeout, this, &F_Loading::Step);
}

QString F_Loading::NextText(const QString& current) {
  for (std::size_t i = 0; i < kSteps.size(); ++i)
    if (current == kSteps[i]) return kSteps[(i + 1) % kSteps.size()];
  // Wrap example: "Aguarde . . ." is index 3, and (3 + 1) % 4 = 0 gives "Aguarde". An unmatched
  // text returns the last step, so the next tick starts over at "Aguarde".
  return kSteps.back();
}

QString F_Loading::text() const { return label_->text(); }

void F_Loading::Step() { label_->setText(NextText(label_->text())); }

void F_Loading::showEvent(QShowEvent* event) {
  // The text is reset on every show, so a reopened window starts again at "Aguarde".
  label_->setText(kSteps.front());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  timer_.start();
  QWidget::showEvent(event);
}

void F_Loading::closeEvent(QCloseEvent* event) {
  timer_.stop();
  QWidget::closeEvent(event);
}

} // namespace pravex::shell
