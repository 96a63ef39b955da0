// pravexnfe-cli pendentes [--enviar] [--homologacao]: the notes issued in EPEC that the state has not
// authorized yet (one block of name=value lines each); with --enviar each is sent to the state, which
// must be back, and its answer recorded as any send. Exit 0 when nothing is left pending.
#include "CliCommand.h"
#include "IssuerSessionRun.h"

#include "operator/HeadlessOperator.h"
#include "workflows/Contingency.h"
#include "workflows/RecordTexts.h"

#include <iostream>

namespace {

using namespace pravex;

int pendentes(cli::Args args) {
  const std::string home = cli::takeOption(args, "--home", cli::homeDir());
  const bool enviar = cli::takeFlag(args, "--enviar");
  const bool homologacao = cli::takeFlag(args, "--homologacao");
  const std::string codigoEnv = cli::takeOption(args, "--codigo-env", "PRAVEXNFE_CODIGO_ACESSO");
  if (!args.empty()) throw cli::UsageError("uso: pravexnfe-cli pendentes [--enviar] [--homologacao] [--home PASTA]");

  HeadlessOperator op;
  return cli::RunOnIssuerSession(home, op, [&](cli::IssuerSessionParts p) {
    session::IssuerSession& issuer = p.issuer;
    if (homologacao && !cli::UnlockHomologation(issuer, codigoEnv)) return 1;
    workflows::Contingency contingency(issuer);
    const std::vector<workflows::PendingEpecNote> before = contingency.PendingEpecNotes();
    std::cout << "pendentes=" << before.size() << "\n";
    for (const workflows::PendingEpecNote& n : before)
      std::cout << "pedido=" << n.OrderId << "\nchave=" << n.AccessKey << "\nnNF=" << n.NoteNumber
                << "\nprotocoloEPEC=" << n.EpecProtocol << "\nregistradoEm=" << workflows::DateText(n.Registered) << " "
                << workflows::TimeText(n.Registered) << "\n";
    if (!enviar) return 0;
    for (const workflows::EmissionOutcome& o : contingency.SendPendingEpecNotes())
      std::cout << "enviado=" << o.OrderId << "\nchave=" << o.AccessKey << "\ncStat=" << o.CodStatus
                << "\nxMotivo=" << o.DescStatus << "\nnProt=" << o.Protocol << "\n";
    const std::size_t left = contingency.PendingEpecNotes().size();
    std::cout << "restantes=" << left << "\n";
    return left == 0 ? 0 : 1;
  });
}

const pravex::cli::Register reg("pendentes",
                                "pendentes [--enviar] [--homologacao]   lista as NF-e emitidas em EPEC que ainda não "
                                "foram autorizadas pela SEFAZ do estado; com --enviar, envia-as",
                                [](const pravex::cli::Args& a) { return pendentes(a); });

} // namespace
