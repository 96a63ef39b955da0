// pravexnfe-cli emitir --pedido ID [--nfce] | --entrada ID [--chave-ref CHAVE] [--acao gerar|enviar]
// [--homologacao] [--pin-env VAR]: issues an order (as an NFC-e with --nfce), or the note of entry of an entry, of
// the base folder's ERP database through the program's own workflow on an issuer session (no
// window), on the base folder's settings; prints the key, the status and where the XML and the
// DANFE (or the NFC-e receipt) are. A certificate on a token (the settings' PKCS#11 module) takes its
// PIN from the variable named by --pin-env. A return or complementary note refers to the note of the key
// given by --chave-ref; without it the entry is not issued and takes no number.
// With --contingencia svc the note goes to the state's SVC (SVC-AN or SVC-RS, tpEmis 6 or 7); with
// --contingencia epec its EPEC is registered at the national environment and the note waits for
// `pendentes --enviar`. --justificativa gives the contingency's reason (15 to 256 characters).
#include "CliCommand.h"
#include "IssuerSessionRun.h"

#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "operator/HeadlessOperator.h"
#include "workflows/Contingency.h"
#include "workflows/Emission.h"
#include "workflows/EntryEmission.h"
#include "workflows/EpecStatus.h"
#include "workflows/NoteFolders.h"
#include "workflows/ReturnReference.h"

#include <cstdlib>
#include <iostream>

namespace {

using namespace pravex;

struct Outcome {
  std::string chave, cStat, xMotivo, nProt;
  bool recorded = false;
};

// What the workflow left in the database for the order or the entry.
Outcome ReadOutcome(erp::Dm_NFe& dm, long long id, bool entry) {
  Outcome o;
  const erp::Rows document = entry ? dm.EditarEntrada(id) : dm.EditarPedido(id);
  if (document.empty()) return o;
  o.chave = document.front().text(entry ? "NFE_NF_CHAVEACESSO" : "NFS_NF_CHAVEACESSO");
  const erp::Rows records = o.chave.empty() ? erp::Rows{} : dm.NFSRetornoByKey(o.chave);
  if (records.empty()) {
    o.xMotivo = document.front().text(entry ? "NFE_NF_RET" : "NFS_NF_RET");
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
  const std::string entrada = cli::takeOption(args, "--entrada");
  const std::string chaveRef = cli::takeOption(args, "--chave-ref");
  const std::string acao = cli::takeOption(args, "--acao", "enviar");
  const bool homologacao = cli::takeFlag(args, "--homologacao");
  const bool nfce = cli::takeFlag(args, "--nfce");
  const std::string codigoEnv = cli::takeOption(args, "--codigo-env", "PRAVEXNFE_CODIGO_ACESSO");
  const std::string pinEnv = cli::takeOption(args, "--pin-env");
  const std::string contingencia = cli::takeOption(args, "--contingencia");
  const std::string justificativa =
      cli::takeOption(args, "--justificativa", "SEFAZ do estado fora de operação (sem resposta ou paralisada)");
  if (pedido.empty() == entrada.empty() || (nfce && !entrada.empty()) || (!chaveRef.empty() && entrada.empty()) ||
      !args.empty() || (acao != "gerar" && acao != "enviar") ||
      (!contingencia.empty() && contingencia != "svc" && contingencia != "epec") ||
      (contingencia == "epec" && (nfce || acao != "enviar"))) {
    std::cerr << "uso: pravexnfe-cli emitir --pedido ID [--nfce] | --entrada ID [--chave-ref CHAVE] [--acao "
                 "gerar|enviar] [--contingencia svc|epec [--justificativa TEXTO]] [--homologacao [--codigo-env VAR]] "
                 "[--pin-env VAR] [--home PASTA]\n";
    return 2;
  }
  if (!chaveRef.empty() && !workflows::ReferenceKeyOf(chaveRef))
    throw cli::UsageError("--chave-ref: chave de acesso inválida (44 dígitos e o dígito verificador): " + chaveRef);
  const bool isEntry = !entrada.empty();
  const long long orderId = std::atoll((isEntry ? entrada : pedido).c_str());

  HeadlessOperator op;
  return cli::RunOnIssuerSession(home, op, [&](cli::IssuerSessionParts p) {
    session::IssuerSession& issuer = p.issuer;
    if (nfce) issuer.UseModel(moNFCe);
    if (homologacao && !cli::UnlockHomologation(issuer, codigoEnv)) return 1;
    if (!cli::TokenPinFromEnvironment(issuer, pinEnv)) return 2;
    workflows::Contingency mode(issuer);
    if (!contingencia.empty() &&
        !mode.Enter(contingencia == "svc" ? mode.SvcFormOfState() : teDPEC, QString::fromStdString(justificativa)))
      return 1;
    const std::optional<erp::lists::ListRow> row =
        erp::lists::FindRow(p.dm.MyDB(), isEntry ? erp::lists::EntriesBase() : erp::lists::OrdersBase(issuer.Model()),
                            QStringLiteral("CODIGO"), QVariant::fromValue(orderId));
    if (!row) {
      std::cerr << (isEntry ? "a entrada " : "o pedido ") << orderId << " não está na lista \""
                << (isEntry ? "Entradas" : "Saídas") << "\"\n";
      return 1;
    }
    const ModeloDF model = issuer.Model();
    workflows::EmissionOutcome outcome;
    std::string folder;
    if (isEntry) {
      workflows::EntryEmission emission(issuer);
      outcome = acao == "gerar" ? emission.btnGerarEntradaClick(row, chaveRef)
                                : emission.btnGerarEnviarEntradaClick(row, chaveRef);
      // A generated note of entry stays in the monthly note folder.
      const DateTime now = DateTime::nowLocal();
      folder = acao == "gerar" ? workflows::MonthlyFolder(workflows::ModelNotesFolder(home, model), now.year, now.month)
                               : workflows::MonthlyFolder(workflows::AuthorizedFolder(home, model), outcome.FolderYear,
                                                          outcome.FolderMonth);
    } else {
      workflows::Emission emission(issuer);
      outcome = acao == "gerar" ? emission.btnGerarClick(row) : emission.btnGerarEnviarNFeClick(row);
      folder = acao == "gerar" || contingencia == "epec"
                   ? workflows::InProcessingFolder(home, model)
                   : workflows::MonthlyFolder(workflows::AuthorizedFolder(home, model), outcome.FolderYear,
                                              outcome.FolderMonth);
    }
    const Outcome o = ReadOutcome(p.dmNFe, orderId, isEntry);
    // A note issued in EPEC has its registration and waits for the state.
    const bool epec = o.recorded && o.cStat == "0" && o.xMotivo == workflows::kEpecStatus && !o.nProt.empty();
    std::cout << (isEntry ? "entrada=" : "pedido=") << orderId << "\nchave=" << o.chave << "\ncStat=" << o.cStat
              << "\nxMotivo=" << o.xMotivo << "\nnProt=" << o.nProt << "\n";
    if (o.chave.size() == 44) std::cout << "tpEmis=" << o.chave[34] << "\n";
    if (epec) std::cout << "epec=registrado\n";
    if (o.recorded) {
      std::cout << "xml=" << workflows::ExistingFile(folder + workflows::NoteFileName(o.chave)) << "\n";
      if (!issuer.Danfe.ArquivoPDF().empty()) std::cout << "danfe=" << issuer.Danfe.ArquivoPDF() << "\n";
    }
    const bool ok = acao == "gerar"          ? o.recorded
                    : contingencia == "epec" ? epec
                                             : (o.recorded && (o.cStat == "100" || o.cStat == "150"));
    return ok ? 0 : 1;
  });
}

const pravex::cli::Register
    reg("emitir",
        "emitir --pedido ID [--nfce] | --entrada ID [--chave-ref CHAVE] [--acao gerar|enviar] "
        "[--contingencia svc|epec [--justificativa TEXTO]] [--homologacao] [--pin-env VAR]   "
        "emite um pedido (NF-e ou, com --nfce, NFC-e) ou a nota de entrada de uma entrada do ERP (uma devolução "
        "ou nota complementar refere-se à NF-e da chave --chave-ref); em contingência, pela SVC do estado ou "
        "com EPEC",
        [](const pravex::cli::Args& a) { return emitir(a); });

} // namespace
