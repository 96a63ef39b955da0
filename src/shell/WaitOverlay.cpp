/*
 * Shows and removes the wait overlay around a blocking call. MyFormAguarde creates the dark sheet
 * and the F_Loading window only when each is missing, and CloseWaitOverlay deletes whichever of
 * them exists.
 */
#include "shell/WaitOverlay.h"

#include "shell/F_Loading.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace pravex::shell {

void WaitOverlay::MyFormAguarde() {
  if (!overlay_) {
    auto* sheet = new QWidget(owner_, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus);
    sheet->setObjectName(QStringLiteral("WaitOverlay"));
    sheet->setAttribute(Qt::WA_ShowWithoutActivating);
    sheet->setEnabled(false);
    sheet->setStyleSheet(QStringLiteral("background: black;"));
    sheet->setAutoFillBackground(true);
    sheet->setWindowOpacity(200.0 / 255.0);
    sheet->resize(759, 659);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      sheet->move(screen->geometry().center() - sheet->rect().center());
    sheet->show();
    sheet->repaint();
    overlay_ = sheet;
  }
  if (!loading_) {
    loading_ = new F_Loading(owner_);
    loading_->show();
  }
  // Runs pending events so both windows are painted before the caller blocks.
  QCoreApplication::processEvents();
}

void WaitOverlay::CloseWaitOverlay() {
  if (loading_) {
    loading_->close();
    delete loading_.data();
  }
  if (overlay_) delete overlay_.data();
}

} // namespace pravex::shell
