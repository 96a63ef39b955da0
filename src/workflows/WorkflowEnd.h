#pragma once
// How every workflow ends, also when it raised: no wait overlay, no documents left in the engine,
// and the engine's folders back to those of the current model.
#include "workflows/MainWindow.h"

namespace pravex::workflows {

class WorkflowEnd {
public:
  explicit WorkflowEnd(MainWindow& w) : w_(w) {}
  ~WorkflowEnd() {
    w_.Op().CloseWaitOverlay();
    w_.Engine().NotasFiscais().Clear();
    try {
      w_.Paths();
    } catch (...) {
      // A destructor must not raise; the next workflow sets the folders again.
    }
  }
  WorkflowEnd(const WorkflowEnd&) = delete;
  WorkflowEnd& operator=(const WorkflowEnd&) = delete;

private:
  MainWindow& w_;
};

} // namespace pravex::workflows
