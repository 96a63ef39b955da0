// pravexnfe-cli email --pedido ID [--para ENDEREÇO]: e-mails the last issued note of an order (or
// its event, as "REENVIAR E-MAIL" decides) through the program's own workflow on an issuer session,
// to the customer's registered address or the one given.
#include "CliCommand.h"
#include "operator/HeadlessOperator.h"

#include "IssuerSessionRun.h"
#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "workflows/EmailDelivery.h"

#include <cstdlib>
#include <iostream>

namespace {

using namespace pravex;

// Answers the recipient box with the address given, or keeps the registered one; a box asked again
// (the address was refused) is cancelled, since the command has no other answer.
class RecipientOperator : public HeadlessOperator {
public:
  explicit RecipientOperator(QString to) : to_(std::move(to)) {}
  std::optional<QString> InputQuery(const QString& title, const QString& prompt, const QString& value) override {
    if (answered_) return HeadlessOperator::InputQuery(title, prompt, value);
    answered_ = true;
    const QString answer = to_.isEmpty() ? value : to_;
    std::cerr << (prompt + QStringLiteral(" → ") + answer).toStdString() << "\n";
    return answer;
  }

private:
  QString to_;
  bool answered_ = false;
};

int email(cli::Args args) {
  const std::string home = cli::takeOption(args, "--home", cli::homeDir());
  const std::string pedido = cli::takeOption(args, "--pedido");
  const std::string para = cli::takeOption(args, "--para");
  if (pedido.empty() || !args.empty()) {
    std::cerr << "uso: pravexnfe-cli email --pedido ID [--para ENDEREÇO] [--home PASTA]\n";
    return 2;
  }
  const long long orderId = std::atoll(pedido.c_str());

  RecipientOperator op(QString::fromStdString(para));
  return cli::RunOnIssuerSession(home, op, [&](cli::IssuerSessionParts p) {
    const std::optional<erp::lists::ListRow> note = erp::lists::FindRow(
        p.dm.MyDB(), erp::lists::IssuedBase(p.issuer.Model()), QStringLiteral("NFS_ID"), QVariant::fromValue(orderId));
    if (!note) {
      std::cerr << "o pedido " << orderId << " não tem nota na lista \"NF-e's de Saídas\"\n";
      return 1;
    }
    const QString error = workflows::EmailDelivery(p.issuer).btnReenviarEmailClick(note);
    if (!error.isEmpty()) return 1;
    const erp::Rows ret = p.dmNFe.EditarRetorno(note->Value(QStringLiteral("CODIGO")).toLongLong());
    std::cout << "pedido=" << orderId << "\nchave=" << ret.front().text("NFSR_CHAVEACESSO")
              << "\npara=" << ret.front().text("NFSR_EMAIL_DEST") << "\n";
    return 0;
  });
}

const pravex::cli::Register reg("email",
                                "email --pedido ID [--para ENDEREÇO]   envia por e-mail a última nota do pedido",
                                [](const pravex::cli::Args& a) { return email(a); });

} // namespace
