// pravexnfe-cli emitir --pedido ID [--acao gerar|enviar] [--nfce] [--homologacao]: issues an order of
// the base folder's ERP database through the program's own workflow on an issuer session (no
// window), on the base folder's settings (as an NFC-e with --nfce); prints the key, the status and
// where the XML and the DANFE (or the NFC-e receipt) are.
#include "CliCommand.h"
#include "IssuerSessionRun.h"

#include "operator/HeadlessOperator.h"
#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "workflows/Emission.h"
#include "workflows/NoteFolders.h"


#include <cstdlib>
#include <iostream>

namespace {

using namespace pravex;

struct Outcome {
  std::string chave, cStat, xMotivo, nProt;
  bool recorded = false;
};

// What the workflow left in the database for the order.
Outcome ReadOutcome(erp::Dm_NFe& dm, long long orderId) {
  Outcome o;
  const erp::Rows order = dm.EditarPedido(orderId);
  if (order.empty()) return o;
  o.chave = order.front().text("NFS_NF_CHAVEACESSO");
  const erp::Rows records = o.chave.empty() ? erp::Rows{} : dm.NFSRetornoByKey(o.chave);
  if (records.empty()) {
    o.xMotivo = order.front().text("NFS_NF_RET");
    return o;
  }
  const erp::Row& r = records.back();
  o.recorded = true;
  o.cStat = r.text("NFSR_RECIBO_CODSTATUS");
  o.xMotivo = r.text("NFSR_RECIBO_DESCSTATUS");
  o.nProt = r.text("NFSR_RECIBO_PROTOCOLO");
  return o;
}

int emitir(cli::Args args) {
  const std::string home = cli::takeOption(args, "--home", cli::homeDir());
  const std::string pedido = cli::takeOption(args, "--pedido");
  const std::string acao = cli::takeOption(args, "--acao", "enviar");
  const bool homologacao = cli::takeFlag(args, "--homologacao");
  const bool nfce = cli::takeFlag(args, "--nfce");
  const std::string codigoEnv = cli::takeOption(args, "--codigo-env", "PRAVEXNFE_CODIGO_ACESSO");
  if (pedido.empty() || !args.empty() || (acao != "gerar" && acao != "enviar")) {
    std::cerr << "uso: pravexnfe-cli emitir --pedido ID [--acao gerar|enviar] [--nfce] [--homologacao "
                 "[--codigo-env VAR]] [--home PASTA]\n";
    return 2;
  }
  const long long orderId = std::atoll(pedido.c_str());

  HeadlessOperator op;
  return cli::RunOnIssuerSession(home, op, [&](cli::IssuerSessionParts p) {
    session::IssuerSession& issuer = p.issuer;
    if (nfce) issuer.UseModel(moNFCe);
    if (homologacao) {
      const TpAmb ambiente = issuer.EscolherAmbiente(taHomologacao, [&]() -> std::optional<QString> {
        const char* code = std::getenv(codigoEnv.c_str());
        if (!code) return std::nullopt;
        return QString::fromUtf8(code);
      });
      if (ambiente != taHomologacao) {
        std::cerr << "homologação recusada: código de acesso ausente ou incorreto em $" << codigoEnv << "\n";
        return 1;
      }
    }
    const std::optional<erp::lists::ListRow> order = erp::lists::FindRow(
        p.dm.MyDB(), erp::lists::OrdersBase(issuer.Model()), QStringLiteral("CODIGO"), QVariant::fromValue(orderId));
    if (!order) {
      std::cerr << "o pedido " << orderId << " não está na lista \"Saídas\"\n";
      return 1;
    }
    workflows::Emission emission(issuer);
    const workflows::EmissionOutcome outcome =
        acao == "gerar" ? emission.btnGerarClick(order) : emission.btnGerarEnviarNFeClick(order);
    const Outcome o = ReadOutcome(p.dmNFe, orderId);
    const ModeloDF model = issuer.Model();
    const std::string folder =
        acao == "gerar" ? workflows::InProcessingFolder(home, model)
                        : workflows::MonthlyFolder(workflows::AuthorizedFolder(home, model), outcome.FolderYear,
                                                   outcome.FolderMonth);
    std::cout << "pedido=" << orderId << "\nchave=" << o.chave << "\ncStat=" << o.cStat << "\nxMotivo=" << o.xMotivo
              << "\nnProt=" << o.nProt << "\n";
    if (o.recorded) {
      std::cout << "xml=" << workflows::ExistingFile(folder + workflows::NoteFileName(o.chave)) << "\n";
      if (!issuer.Danfe.ArquivoPDF().empty()) std::cout << "danfe=" << issuer.Danfe.ArquivoPDF() << "\n";
    }
    const bool ok = acao == "gerar" ? o.recorded : (o.recorded && (o.cStat == "100" || o.cStat == "150"));
    return ok ? 0 : 1;
  });
}

const pravex::cli::Register
    reg("emitir", "emitir --pedido ID [--acao gerar|enviar] [--nfce] [--homologacao]   emite um pedido do ERP",
        [](const pravex::cli::Args& a) { return emitir(a); });

} // namespace
