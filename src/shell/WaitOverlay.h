#pragma once
// The wait overlay shown around a blocking call (MyFormAguarde / CloseWaitOverlay): a dark,
// input-free sheet over the desktop's centre and the animated wait window above it. At most one
// of each exists; closing when none is shown does nothing.
#include "shell/F_Loading.h"

#include <QPointer>
#include <QWidget>

namespace pravex::shell {

class WaitOverlay {
public:
  explicit WaitOverlay(QWidget* owner) : owner_(owner) {}
  ~WaitOverlay() { CloseWaitOverlay(); }
  WaitOverlay(const WaitOverlay&) = delete;
  WaitOverlay& operator=(const WaitOverlay&) = delete;

  void MyFormAguarde();
  void CloseWaitOverlay();

  bool isShown() const { return overlay_ != nullptr; }
  QWidget* overlay() const { return overlay_; }
  F_Loading* loading() const { return loading_; }

private:
  QWidget* owner_;
  QPointer<QWidget> overlay_;
  QPointer<F_Loading> loading_;
};

} // namespace pravex::shell
