/*
 * Installs the ERP road of `--pedido` for cancellation and correction letters. RunOrderEvent takes
 * the session options, finds the order's note in the issued-notes list and runs the matching
 * workflow on an issuer session. AnsweringOperator gives the workflow the caller's text in place
 * of a person typing it. Results come out as name=value lines. Linking this file is what makes
 * `OrderEventRunner()` non-null.
 */
#include "OrderEvents.h"

#include "IssuerSessionRun.h"

#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "operator/HeadlessOperator.h"
#include "workflows/Cancellation.h"
#include "workflows/CorrectionLetter.h"

#include <iostream>

namespace pravex::cli {
namespace {

// The headless operator that answers the workflow's text prompt once with the caller's text; a
// prompt asked again (a text the workflow refused) is cancelled.
class AnsweringOperator : public HeadlessOperator {
public:
  explicit AnsweringOperator(const std::string& text) : text_(QString::fromStdString(text)) {}
  // Both prompt kinds share one answer: whichever is asked first gets the text, and every later
  // prompt falls back to the headless default.
  std::optional<QString> InputQuery(const QString& title, const QString& prompt, const QString& value) override {
    return Take() ? std::optional<QString>(text_) : HeadlessOperator::InputQuery(title, prompt, value);
  }
  std::optional<QString> MemoInputQuery(const QString& title, const QString& prompt, const QString& value,
                                        int maxLength) override {
    return Take() ? std::optional<QString>(text_) : HeadlessOperator::MemoInputQuery(title, prompt, value, maxLength);
  }

private:
  // std::exchange stores true and gives back the old value, so only the first call returns true.
  bool Take() { return !std::exchange(answered_, true); }
  QString text_;
  bool answered_ = false;
};

int RunOrderEvent(Args args, OrderEvent event, const std::string& pedido, const std::string& text) {
  const std::string home = takeOption(args, "--home", homeDir());
  const bool homologacao = takeFlag(args, "--homologacao");
  const std::string codigoEnv = takeOption(args, "--codigo-env", "PRAVEXNFE_CODIGO_ACESSO");
  // Every option has been taken by now; any leftover argument is a usage error.
  checkArguments(args, 0);
  bool ok = false;
  // A pedido like "12a" leaves `ok` false and is a usage error rather than order 12.
  const long long orderId = QString::fromStdString(pedido).toLongLong(&ok);
  if (!ok) throw UsageError("--pedido: informe o número do pedido");

  AnsweringOperator op(text);
  return RunOnIssuerSession(home, op, [&](IssuerSessionParts p) {
    session::IssuerSession& issuer = p.issuer;
    // Homologation must open before the lookup; on failure the reason is already on the error
    // output.
    if (homologacao && !UnlockHomologation(issuer, codigoEnv)) return 1;
    // The note is the row of the issued list for the session's model whose NFS_ID equals the order
    // number.
    const std::optional<erp::lists::ListRow> note = erp::lists::FindRow(
        p.dm.MyDB(), erp::lists::IssuedBase(issuer.Model()), QStringLiteral("NFS_ID"), QVariant::fromValue(orderId));
    if (!note) {
      std::cerr << "o pedido " << orderId << " não tem nota na lista \"NF-e's de Saídas\"\n";
      return 1;
    }
    const workflows::EventOutcome outcome = event == OrderEvent::Cancelamento
                                                ? workflows::Cancellation(issuer).btnCancXMLClick(note)
                                                : workflows::CorrectionLetter(issuer).btnCartaCorrecaoClick(note);
    std::cout << "pedido=" << orderId << "\nchave=" << note->Text(QStringLiteral("CHAVE_NOTA")).toStdString()
              << "\ncStat=" << outcome.StatusCode << "\nxMotivo=" << outcome.StatusReason
              << "\nnProt=" << outcome.Protocol << "\n";
    // The `evento` line appears only for a registered event whose PDF path is not empty.
    if (outcome.Registered && !issuer.Danfe.ArquivoPDF().empty())
      std::cout << "evento=" << issuer.Danfe.ArquivoPDF() << "\n";
    // An event the authority registered but the workflow did not record still exits 1.
    return outcome.Registered && outcome.Recorded ? 0 : 1;
  });
}

// The comma expression stores the runner during static initialization; the bool exists only to run
// it.
const bool installed = (OrderEventRunner() = &RunOrderEvent, true);

} // namespace
} // namespace pravex::cli
