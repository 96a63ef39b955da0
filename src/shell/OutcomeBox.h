#pragma once
// The box the operator reads after a send, letter, cancellation or voiding: the outcome first,
// then what became of the printout; and the opening of a PDF, which says so when no program on the
// machine opens PDF files.
#include "operator/Operator.h"
#include "session/Printout.h"

#include <QString>

#include <functional>
#include <vector>

namespace pravex::shell {

class OutcomeBox {
public:
  // `open` hands a file to the desktop's viewer and says whether one took it.
  OutcomeBox(Operator& op, std::function<bool(const QString&)> open) : op_(op), open_(std::move(open)) {}

  // One box: the outcome, each printout and a printing failure; a PDF saved for want of a printer
  // is offered to be opened.
  void Tell(const QString& outcome, const std::vector<session::Printout>& printouts, const QString& printFailure);
  // "Sim" to open a PDF: the viewer, or the word that there is none.
  void OpenPdf(const QString& file);

  // What became of one printout, as the box says it.
  static QString PrintoutText(const session::Printout& printout);

private:
  Operator& op_;
  std::function<bool(const QString&)> open_;
};

} // namespace pravex::shell
