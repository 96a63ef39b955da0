/*
 * Joins the outcome line, one sentence per printout and any printing failure into one text,
 * separated by blank lines, and shows it in a single Operator box. The wait overlay is closed
 * first. When a printout was saved as PDF for lack of a printer, the box becomes a yes/no
 * question, and Yes opens that PDF through the injected open function, with a warning when no
 * viewer takes it.
 */
#include "shell/OutcomeBox.h"

#include <QStringList>

namespace pravex::shell {

QString OutcomeBox::PrintoutText(const session::Printout& p) {
  const QString file = QString::fromStdString(p.PdfFile);
  // A named printer takes precedence over the other cases, so the PDF path is only given when
  // nothing was printed.
  if (!p.Printer.isEmpty())
    return QStringLiteral("O ") + p.Document + QStringLiteral(" foi impresso em ") + p.Printer + QLatin1Char('.');
  if (p.WithoutPrinter)
    return QStringLiteral("Não há impressora instalada: o ") + p.Document +
           QStringLiteral(" não foi impresso. Ele foi salvo em PDF:\n") + file;
  return QStringLiteral("O ") + p.Document + QStringLiteral(" foi salvo em PDF:\n") + file;
}

void OutcomeBox::Tell(const QString& outcome, const std::vector<session::Printout>& printouts,
                      const QString& printFailure) {
  QStringList parts;
  if (!outcome.isEmpty()) parts << outcome;
  const session::Printout* offered = nullptr;
  for (const session::Printout& p : printouts) {
    parts << PrintoutText(p);
    // Only the first PDF saved without a printer is offered, even when there are several.
    if (p.WithoutPrinter && !offered) offered = &p;
  }
  if (!printFailure.isEmpty()) parts << QStringLiteral("Não foi possível imprimir: ") + printFailure;
  // When there is nothing to tell, no box is shown and the overlay is left as it is.
  if (parts.isEmpty()) return;
  const QString text = parts.join(QStringLiteral("\n\n"));
  op_.CloseWaitOverlay(); // the box must not stay behind the overlay
  if (offered) {
    if (op_.Confirm(text + QStringLiteral("\n\nDeseja abrir o PDF agora?")))
      OpenPdf(QString::fromStdString(offered->PdfFile));
    return;
  }
  // A printing failure turns the plain message into a warning.
  if (printFailure.isEmpty()) op_.ShowMessage(text);
  else op_.ShowWarning(text);
}

void OutcomeBox::OpenPdf(const QString& file) {
  if (open_(file)) return;
  op_.ShowWarning(QStringLiteral("Não há programa instalado para abrir arquivos PDF: o arquivo não foi aberto.\n"
                                 "Ele está em:\n") +
                  file);
}

} // namespace pravex::shell
