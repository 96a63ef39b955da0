// Settings, counters, the order and entry being issued, return records and additional information.
#include "erp/DmNFe.h"

#include "erp/ErpError.h"
#include "erp/Sql.h"

#include <algorithm>
#include <cstdio>

namespace pravex::erp {
namespace {

// The one configuration row the program uses is the first one.
constexpr const char* kFirstConf = "(SELECT MIN(CONF_NFE_ID) FROM EMP_CONF_NFE)";

// Ties a note model to the statement that advances its counter.
struct CounterOfModel {
  int model;
  const char* reserve;
};
// Each statement raises the model's counter by one in a single UPDATE and returns the new value.
// COALESCE makes a null counter yield 1.
const CounterOfModel kCounters[] = {
    {55, "UPDATE EMP_CONF_NFE SET CONF_NFE_NUMERO_FINAL = COALESCE(CONF_NFE_NUMERO_FINAL, 0) + 1 "
         "WHERE CONF_NFE_ID = (SELECT MIN(CONF_NFE_ID) FROM EMP_CONF_NFE) RETURNING CONF_NFE_NUMERO_FINAL"},
    {65, "UPDATE EMP_CONF_NFE SET CONF_NFCE_NUMERO_FINAL = COALESCE(CONF_NFCE_NUMERO_FINAL, 0) + 1 "
         "WHERE CONF_NFE_ID = (SELECT MIN(CONF_NFE_ID) FROM EMP_CONF_NFE) RETURNING CONF_NFCE_NUMERO_FINAL"},
};

// Only these columns may be written through EditarPedidoApply.
const std::vector<std::string> kOrderLinkColumns = {
    "NFS_NF_NUM", "NFS_NF_MOD", "NFS_NF_MSG", "NFS_NF_RET", "NFS_NF_CHAVEACESSO",
    "NFS_LK_INFADIC", "NFS_NF_DATA_EMISSAO", "NFS_NF_CNF"};
const std::vector<std::string> kEntryLinkColumns = {
    "NFE_NF_NUM", "NFE_NF_MOD", "NFE_NF_MSG", "NFE_NF_RET", "NFE_NF_CHAVEACESSO"};
// Every column of EMP_NFS_RETORNO but its key.
const std::vector<std::string> kReturnColumns = {
    "NFSR_FKNFS_ID", "NFSR_FKNFE_ID", "NFSR_PED_NUMERO", "NFSR_NF_NUMERO", "NFSR_NF_SERIE",
    "NFSR_NF_MODELO", "NFSR_CHAVEACESSO", "NFSR_AMBIENTE", "NFSR_TIPO", "NFSR_FINALIDADE",
    "NFSR_DATA_AUTORIZACAO", "NFSR_HORA_AUTORIZACAO", "NFSR_RECIBO_CODSTATUS", "NFSR_RECIBO_DESCSTATUS",
    "NFSR_RECIBO_NUMERO", "NFSR_RECIBO_DATA_ENTREGA", "NFSR_RECIBO_HORA_ENTREGA", "NFSR_RECIBO_PROTOCOLO",
    "NFSR_TEMPORESPOSTA", "NFSR_NUM_LOTE", "NFSR_ASSINATURA", "NFSR_EMAIL_DEST", "NFSR_EMAIL_DATA",
    "NFSR_EMAIL_HORA", "NFSR_CANCELA_PROTOCOLO", "NFSR_CANCELA_DATA", "NFSR_CANCELA_HORA",
    "NFSR_CANCELA_CODSTATUS", "NFSR_CANCELA_DESCSTATUS", "NFSR_CANCELA_JUSTIF", "NFSR_CANCELA_TIPO",
    "NFSR_CORR_PROTOCOLO", "NFSR_CORR_DATA", "NFSR_CORR_HORA", "NFSR_CORR_CODSTATUS", "NFSR_CORR_DESCSTATUS",
    "NFSR_CORR_DESCRICAO", "NFSR_NUM_SEQEVENTO", "NFSR_INUT_ID", "NFSR_INUT_PROTOCOLO", "NFSR_INUT_DATA",
    "NFSR_INUT_HORA", "NFSR_INUT_CODSTATUS", "NFSR_INUT_DESCSTATUS", "NFSR_INUT_NUMINICIAL",
    "NFSR_INUT_NUMFINAL", "NFSR_INUT_JUSTIF"};

// Column names are spliced into the SQL text, so every name must come from the whitelist. Values
// are always bound as parameters.
void requireEditable(const std::vector<std::string>& editable, const Fields& fields) {
  for (const auto& [column, value] : fields)
    if (std::find(editable.begin(), editable.end(), column) == editable.end())
      throw ErpError("Campo não pode ser gravado: " + column);
}

// The values of the fields, then the extra values (the key of an update).
Params valuesOf(const Fields& fields, std::initializer_list<Value> extra = {}) {
  // The values keep the order of `fields`, which is the order of the placeholders built from the
  // same map. The extra values go last.
  Params params;
  params.reserve(fields.size() + extra.size());
  for (const auto& field : fields) params.push_back(field.second);
  params.insert(params.end(), extra.begin(), extra.end());
  return params;
}

} // namespace

// The rows are ordered by ID, so the first row is the one kFirstConf selects for updates.
Rows Dm_NFe::Conf() {
  return openQuery(db_,
      "SELECT CONF_NFE_ID, CONF_NFE_FKENT_ID, CONF_WEBSERV_UF AS UF_WS, CONF_WEBSERV_PROXY_HOST AS HOST_WS, "
      "CONF_WEBSERV_PROXY_PORTA AS PORTA_WS, CONF_WEBSERV_PROXY_USUARIO AS USUARIO_WS, "
      "CONF_WEBSERV_PROXY_SENHA AS SENHA_WS, CONF_EMAIL_HOST AS HOST_EMAIL, CONF_EMAIL_PORTA AS PORTA_EMAIL, "
      "CONF_EMAIL_USUARIO AS USUARIO_EMAIL, CONF_EMAIL_SENHA AS SENHA_EMAIL, CONF_EMAIL_SSL AS SSL_EMAIL, "
      "CONF_EMAIL_TLS AS TLS_EMAIL, CONF_ATIVAR_FUNCOES AS ATIVAR_FUNCOES, CONF_NFCE_CSC_ID AS CSC_ID, "
      "CONF_NFCE_CSC AS CSC, CONF_MSG_EMAIL, CONF_GERAL_FEMISSAO, CONF_WEBSERV_AMBIENTE, "
      "CONF_NFE_NUMERO_FINAL, CONF_NFCE_NUMERO_FINAL "
      "FROM EMP_CONF_NFE ORDER BY CONF_NFE_ID");
}

Rows Dm_NFe::Usuario() {
  return openQuery(db_, "SELECT USER_ID, USER_NOME FROM SIS_USER ORDER BY USER_ID");
}

Rows Dm_NFe::NumNota() {
  return openQuery(db_, std::string("SELECT CONF_NFE_NUMERO_FINAL, CONF_NFCE_NUMERO_FINAL FROM EMP_CONF_NFE "
                                    "WHERE CONF_NFE_ID = ") + kFirstConf);
}

// The rows are ordered by PTBE_ID, so the first row comes first.
Rows Dm_NFe::AtivaReforma() {
  return openQuery(db_, "SELECT PTBE_ATIVAR_REFORMA AS ATIVA_REFORMA FROM PARAM_EMP_TRIBUTOS_ENCARGOS ORDER BY PTBE_ID");
}

void Dm_NFe::ContaEmailApply(const std::string& host, const std::string& porta, const std::string& usuario,
                             const std::string& senha, bool ssl, bool tls) {
  // The booleans are stored as "T"/"F". Only the first configuration row is updated.
  const Rows rows = executeAtomic(
      db_,
      std::string("UPDATE EMP_CONF_NFE SET CONF_EMAIL_HOST = ?, CONF_EMAIL_PORTA = ?, CONF_EMAIL_USUARIO = ?, "
                  "CONF_EMAIL_SENHA = ?, CONF_EMAIL_SSL = ?, CONF_EMAIL_TLS = ? WHERE CONF_NFE_ID = ") +
          kFirstConf + " RETURNING CONF_NFE_ID",
      {host, porta, usuario, senha, std::string(ssl ? "T" : "F"), std::string(tls ? "T" : "F")});
  if (rows.empty()) throw ErpError("Configuração de NF-e (EMP_CONF_NFE) não encontrada");
}

long long Dm_NFe::ReserveNextNumber(int model) {
  // Only models 55 and 65 have a counter. Any other model throws before the database is touched.
  auto counter = std::find_if(std::begin(kCounters), std::end(kCounters),
                              [model](const CounterOfModel& c) { return c.model == model; });
  if (counter == std::end(kCounters)) throw ErpError("Modelo de nota desconhecido: " + std::to_string(model));
  Rows rows = executeAtomic(db_, counter->reserve);
  if (rows.empty()) throw ErpError("Configuração de NF-e (EMP_CONF_NFE) não encontrada");
  // The first column of the first row holds the new counter value. For example, a counter at 41
  // returns 42.
  return rows.front().integer(rows.front().columns().front());
}

std::string Dm_NFe::ReserveAndLinkNumber(NoteSource source, long long id, int model) {
  // The link columns of each kind of document.
  struct Link {
    const char *table, *key, *msg, *num, *mod;
  };
  // Orders are linked through EMP_NFS and entries through EMP_ENTRADA, each with its own key and
  // number columns.
  const Link link = source == NoteSource::Order
                        ? Link{"EMP_NFS", "NFS_ID", "NFS_NF_MSG", "NFS_NF_NUM", "NFS_NF_MOD"}
                        : Link{"EMP_ENTRADA", "NFE_ID", "NFE_NF_MSG", "NFE_NF_NUM", "NFE_NF_MOD"};
  // A local type whose throw leaves the atomically block without being mistaken for a database
  // error.
  struct LinkedMeanwhile {};
  std::string number;
  try {
    atomically(db_, [&] {
      char text[24];
      // The number is zero-padded to nine digits, so 42 becomes "000000042".
      std::snprintf(text, sizeof text, "%09lld", ReserveNextNumber(model));
      number = text;
      // Only a document still without a number takes one. Two workstations pressing at once queue
      // on the counter; the second then finds the first one's number and gives its own back.
      const Rows linked = executeAtomic(db_,
          std::string("UPDATE ") + link.table + " SET " + link.msg + " = ?, " + link.num + " = ?, " + link.mod +
              " = ? WHERE " + link.key + " = ? AND COALESCE(" + link.num + ", '') = '' RETURNING " + link.key,
          {std::string("Pedido Vinculado"), number, std::to_string(model), id});
      // No updated row, or a row of nulls, means a number was already there, or the document does
      // not exist at all.
      if (linked.empty() || linked.front().isNull(link.key)) throw LinkedMeanwhile{};
    });
    // The number is returned only when both the reservation and the link succeeded.
    return number;
  } catch (const LinkedMeanwhile&) {
  }
  // A number already linked is read back and returned, so every caller for one document ends with
  // the same number.
  const Rows document = openQuery(db_,
      std::string("SELECT ") + link.num + " FROM " + link.table + " WHERE " + link.key + " = ?", {id});
  // This is reached only when the document itself is missing.
  if (document.empty()) throw ErpError(std::string(link.table) + " não encontrado: " + std::to_string(id));
  return document.front().text(link.num);
}

// The rows hold the order's link columns and its model.
Rows Dm_NFe::EditarPedido(long long COD) {
  return openQuery(db_,
      "SELECT NFS_ID, NFS_NF_NUM, NFS_NF_MOD, NFS_NF_MSG, NFS_NF_RET, NFS_NF_CHAVEACESSO, NFS_LK_INFADIC, "
      "NFS_NF_DATA_EMISSAO, NFS_NF_CNF, NFS_NF_MODELO FROM EMP_NFS WHERE NFS_ID = ?", {COD});
}

void Dm_NFe::EditarPedidoApply(long long COD, const Fields& fields) {
  applyFields("EMP_NFS", "NFS_ID", COD, kOrderLinkColumns, fields);
}

Rows Dm_NFe::EditarEntrada(long long COD) {
  return openQuery(db_,
      "SELECT NFE_ID, NFE_NF_NUM, NFE_NF_MOD, NFE_NF_MSG, NFE_NF_RET, NFE_NF_CHAVEACESSO "
      "FROM EMP_ENTRADA WHERE NFE_ID = ?", {COD});
}

void Dm_NFe::EditarEntradaApply(long long COD, const Fields& fields) {
  applyFields("EMP_ENTRADA", "NFE_ID", COD, kEntryLinkColumns, fields);
}

// The order row is deleted by its key, with no check on its state.
void Dm_NFe::DeleteOrder(long long nfsId) {
  executeAtomic(db_, "DELETE FROM EMP_NFS WHERE NFS_ID = ?", {nfsId});
}

// The whitelist is checked before any SQL is built.
long long Dm_NFe::NFSRetornoAppend(const Fields& fields) {
  requireEditable(kReturnColumns, fields);
  // NFSR_ID always leads the column list, with its value computed by the sub-select. Each field
  // adds ", column" and ", ?". For example, two fields give "(NFSR_ID, A, B) VALUES ((SELECT …),
  // ?, ?)".
  std::string columns = "NFSR_ID", marks;
  for (const auto& field : fields) {
    columns += ", " + field.first;
    marks += ", ?";
  }
  // The key is taken inside the inserting statement; the primary key turns a key taken at the
  // same moment by another workstation into a violation, and the statement is run again.
  Rows rows = executeAtomic(db_,
      "INSERT INTO EMP_NFS_RETORNO (" + columns + ") VALUES ("
      "(SELECT COALESCE(MAX(NFSR_ID), 0) + 1 FROM EMP_NFS_RETORNO)" + marks + ") RETURNING NFSR_ID",
      valuesOf(fields));
  // The returned key is the one the statement actually inserted.
  return rows.front().integer("NFSR_ID");
}

Rows Dm_NFe::NFSRetornoByKey(const std::string& accessKey) {
  return openQuery(db_, "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ? ORDER BY NFSR_ID", {accessKey});
}

// The rows are records whose receipt status is '0' and whose description equals `status`. A record
// is excluded when another record with the same access key has one of the listed status codes.
Rows Dm_NFe::PendingRecords(const std::string& status) {
  return openQuery(db_,
                   "SELECT R.* FROM EMP_NFS_RETORNO R WHERE R.NFSR_RECIBO_CODSTATUS = '0' "
                   "AND R.NFSR_RECIBO_DESCSTATUS = ? AND NOT EXISTS (SELECT 1 FROM EMP_NFS_RETORNO A "
                   "WHERE A.NFSR_CHAVEACESSO = R.NFSR_CHAVEACESSO AND A.NFSR_ID <> R.NFSR_ID "
                   "AND A.NFSR_RECIBO_CODSTATUS IN ('100', '150', '110', '301', '302', '303')) ORDER BY R.NFSR_ID",
                   {status});
}

Rows Dm_NFe::EditarRetorno(long long CODIGO) {
  return openQuery(db_, "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {CODIGO});
}

bool Dm_NFe::DeleteUnsentRecord(long long NFSR_ID) {
  // Only a record with receipt status '0', no inutilization status and no protocol is deleted. Any
  // other record stays, and the call returns false.
  const Rows deleted = executeAtomic(db_,
                                     "DELETE FROM EMP_NFS_RETORNO WHERE NFSR_ID = ? AND NFSR_RECIBO_CODSTATUS = '0' "
                                     "AND NFSR_INUT_CODSTATUS IS NULL AND COALESCE(NFSR_RECIBO_PROTOCOLO, '') = '' "
                                     "RETURNING NFSR_ID",
                                     {NFSR_ID});
  // Firebird answers a RETURNING that matched no row with one row of nulls.
  return !deleted.empty() && !deleted.front().isNull("NFSR_ID");
}

void Dm_NFe::EditarRetornoApply(long long CODIGO, const Fields& fields) {
  applyFields("EMP_NFS_RETORNO", "NFSR_ID", CODIGO, kReturnColumns, fields);
}

// The match is by note number alone, across models and series, oldest record first.
Rows Dm_NFe::EditarRetInut(const std::string& CODIGO) {
  return openQuery(db_, "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_NF_NUMERO = ? ORDER BY NFSR_ID", {CODIGO});
}

Rows Dm_NFe::EditarRetCanc(const std::string& CODIGO) {
  // The same rows as EditarRetInut for that note number.
  return EditarRetInut(CODIGO);
}

// The rows are ordered by number and then by ID, so the records of one note number come together.
Rows Dm_NFe::CorreDup(const std::string& MOD) {
  return openQuery(db_,
      "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_NF_MODELO = ? ORDER BY NFSR_NF_NUMERO, NFSR_ID", {MOD});
}

// The order ID is bound twice, once for each branch of the UNION.
Rows Dm_NFe::ConsultaDest(long long codigo) {
  // The order is in EMP_NFS, or in EMP_NFSLX once it has been removed; either way its return
  // record names it in NFSR_FKNFS_ID, which the index reaches.
  return openQuery(db_,
      "SELECT E.ENT_EMAIL AS EMAIL_CADASTRO, R.NFSR_DATA_AUTORIZACAO AS DATA_EMISSAO, "
      "R.NFSR_NUM_SEQEVENTO AS NUM_SEQ_EVENTO, R.NFSR_CANCELA_CODSTATUS AS CANC_COD_STATUS, "
      "R.NFSR_CORR_CODSTATUS AS CARTACORR_COD_STATUS, R.NFSR_ID "
      "FROM EMP_NFS N JOIN EMP_NFS_RETORNO R ON R.NFSR_FKNFS_ID = N.NFS_ID "
      "JOIN ENT E ON E.ENT_ID = N.NFS_FKCLIENTE_ID WHERE N.NFS_ID = ? "
      "UNION ALL "
      "SELECT E.ENT_EMAIL, R.NFSR_DATA_AUTORIZACAO, R.NFSR_NUM_SEQEVENTO, R.NFSR_CANCELA_CODSTATUS, "
      "R.NFSR_CORR_CODSTATUS, R.NFSR_ID "
      "FROM EMP_NFSLX X JOIN EMP_NFS_RETORNO R ON R.NFSR_FKNFS_ID = X.NFS_ID "
      "JOIN ENT E ON E.ENT_ID = X.NFS_FKCLIENTE_ID WHERE X.NFS_ID = ? "
      "AND NOT EXISTS (SELECT 1 FROM EMP_NFS N2 WHERE N2.NFS_ID = X.NFS_ID) "
      "ORDER BY 6", {codigo, codigo});
}

// The database supplies the key, and RETURNING hands it back.
long long Dm_NFe::InfAdicAppend(const std::string& text) {
  Rows rows = executeAtomic(db_,
      "INSERT INTO EMP_NFS_INF_ADICIONAIS (INFADIC_INFCOMPL) VALUES (?) RETURNING INFADIC_ID", {text});
  return rows.front().integer("INFADIC_ID");
}

Rows Dm_NFe::InfAdic(long long INFADIC_ID) {
  return openQuery(db_, "SELECT INFADIC_ID, INFADIC_INFCOMPL FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?",
                   {INFADIC_ID});
}

void Dm_NFe::applyFields(const char* table, const char* keyColumn, long long key,
                         const std::vector<std::string>& editable, const Fields& fields) {
  // The whitelist check comes before the empty check, so a bad column always throws.
  requireEditable(editable, fields);
  // With no fields there is nothing to update, and no statement is run.
  if (fields.empty()) return;
  std::string assignments;
  // For example, fields {A, B} give "A = ?, B = ?". The key is the last parameter, matching the
  // final "?".
  for (const auto& field : fields) assignments += (assignments.empty() ? "" : ", ") + field.first + " = ?";
  const Params params = valuesOf(fields, {key});
  executeAtomic(db_, std::string("UPDATE ") + table + " SET " + assignments + " WHERE " + keyColumn + " = ?", params);
}

} // namespace pravex::erp
