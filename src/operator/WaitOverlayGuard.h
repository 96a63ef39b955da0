#pragma once
// Closes the wait overlay when a blocking call returns, also when it raised.
#include "operator/Operator.h"

namespace pravex {

class WaitOverlayGuard {
public:
  explicit WaitOverlayGuard(Operator& op) : op_(op) { op_.MyFormAguarde(); }
  ~WaitOverlayGuard() { op_.CloseWaitOverlay(); }
  WaitOverlayGuard(const WaitOverlayGuard&) = delete;
  WaitOverlayGuard& operator=(const WaitOverlayGuard&) = delete;

private:
  Operator& op_;
};

} // namespace pravex
