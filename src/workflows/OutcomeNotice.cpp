/*
 * Runs a workflow's printing while the report holds its PDF offers. It then passes the collected
 * printouts and any printing error to the view together with the outcome. SentEventKey reads the
 * note key of the first event the engine holds.
 */
#include "workflows/OutcomeNotice.h"

#include "engine/core/EDFeException.h"

#include <QScopeGuard>

#include <exception>

namespace pravex::workflows {

void PrintThenTell(IssuerSession& s, const QString& outcome, const std::function<void()>& print) {
  session::EngineDanfe& danfe = s.Danfe;
  danfe.HoldOffers(true);
  const auto release = qScopeGuard([&] { danfe.HoldOffers(false); });
  // Discards any printouts left from before, so that only this print's printouts are told.
  danfe.TakePrintouts();
  QString failure;
  std::exception_ptr raised;
  try {
    print();
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
    raised = std::current_exception();
  }
  const std::vector<session::Printout> printouts = danfe.TakePrintouts();
  // When the view has told the outcome, the printing error was shown there and is not rethrown.
  if (s.View().TellOutcome(outcome, printouts, failure)) return;
  // A view that tells no outcome: each PDF is offered as it would have been at once.
  for (const session::Printout& p : printouts)
    if (p.WithoutPrinter && danfe.SavedWithoutPrinter) danfe.SavedWithoutPrinter(p.PdfFile, p.Document);
  if (raised) std::rethrow_exception(raised);
}

std::string SentEventKey(IssuerSession& s) {
  const EventoNFe& eventos = s.Engine().EventoNFe();
  return eventos.Evento.empty() ? std::string() : eventos.Evento.front().InfEvento.chNFe;
}

} // namespace pravex::workflows
