#pragma once
// How every workflow ends, also when it raised: no wait overlay, no documents left in the engine,
// and the engine's folders back to those of the current model.
#include "session/IssuerSession.h"

namespace pravex::workflows {

class WorkflowEnd {
public:
  explicit WorkflowEnd(session::IssuerSession& s) : s_(s) {}
  ~WorkflowEnd() {
    s_.Op().CloseWaitOverlay();
    s_.Engine().NotasFiscais().Clear();
    try {
      s_.Paths();
    } catch (...) {
      // A destructor must not raise; the next workflow sets the folders again.
    }
  }
  WorkflowEnd(const WorkflowEnd&) = delete;
  WorkflowEnd& operator=(const WorkflowEnd&) = delete;

private:
  session::IssuerSession& s_;
};

} // namespace pravex::workflows
