/*
 * Builds the SQL text and bound values of the document lists as ListQuery values; helpers in the
 * anonymous namespace produce select lists and WHERE fragments, and the public functions join
 * these with ORDER BY clauses. An issued-notes list is a UNION of part A (notes not cancelled,
 * joined to EMP_NFS) and part B (cancelled notes, joined to EMP_NFSLX by order number). Both parts
 * select the columns of kIssuedColumns in the same order, so the positional ORDER BY numbers refer
 * to that shared layout. Filters and searches append clauses whose user values travel only as
 * params, added in the same order as their placeholders.
 */
#include "erp/lists/ListSql.h"

#include "erp/RegisteredCancellation.h"

#include <array>

namespace pravex::erp::lists {

namespace {

// Gives the model as a quoted SQL literal: moNFe gives '55' and any other model gives '65'.
QString ModelText(ModeloDF model) { return model == moNFe ? QStringLiteral("'55'") : QStringLiteral("'65'"); }

// Key shown only for an order that has an answer and a real key.
QString KeyColumn(const QString& ret, const QString& key) {
  // Each argument is substituted more than once: %1 is the return-text column and %2 the key
  // column. An order whose return text is null or empty shows an empty key, and so does a key that
  // begins with the fixed prefix.
  return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' OR %2 STARTING WITH '123456789' THEN '' "
                        "ELSE %2 END AS CHAVE_NOTA")
      .arg(ret, key);
}

// A numeric status stored as text, above 1. Only a text that starts with a digit can be a number,
// and that range of texts is one the column's index can reach.
QString StatusNumberAboveOne(const QString& column) {
  // The range test on the first character ('0' up to ':', the character right after '9') narrows
  // rows through the index, and SIMILAR TO keeps the cast away from texts that are not all digits.
  // Example: '135' passes and 135 > 1; '1' passes the range but is not above one; '12A' becomes 0.
  return QStringLiteral("(%1 >= '0' AND %1 < ':' AND "
                        "(CASE WHEN %1 SIMILAR TO '[0-9]+' THEN CAST(%1 AS INTEGER) ELSE 0 END) > 1)")
      .arg(column);
}

// A blank or all-space order number becomes NULL before the cast, so it joins and compares as NULL
// instead of being cast from ''.
const QString kPedidoAsInteger = QStringLiteral("CAST(NULLIF(TRIM(R.NFSR_PED_NUMERO), '') AS INTEGER)");

// --- orders ---
struct OrdersShape {
  QString valueColumn;  // the VALOR column
  QString totalColumn;  // the column that must be above zero
  // Puts FIRST 3000 directly after SELECT, which is the only place it can go.
  bool first3000;
  // Keeps only orders whose NFS_PED_DTENTREGA falls within the last 30 days.
  bool last30Days;
};

// Lists orders that have no return record and no balance link and whose total is above zero. %1
// and %3 take the shape's value and total columns, and %2 takes the key expression from KeyColumn.
// Each piece ends with a space so that later clauses can be appended.
QString OrdersSelect(const OrdersShape& s) {
  QString sql = QStringLiteral("SELECT ");
  if (s.first3000) sql += QStringLiteral("FIRST 3000 ");
  sql += QStringLiteral(
             "NS.NFS_ID AS CODIGO, NS.NFS_NF_NUMERO AS NOTA, NS.NFS_NF_MODELO AS MODELO, "
             "NS.NFS_NF_SERIE AS SERIE, NS.NFS_NF_DATA_EMISSAO AS DATA_EMISSAO, "
             "NS.NFS_NF_DTENTREGA AS DATA_ENTREGA, NS.NFS_NF_HRENTREGA AS HORA_ENTREGA, "
             "NS.%1 AS VALOR, NS.NFS_LKNAT_CODIGO AS NAT_CODIGO, NS.NFS_LKNAT_NOME AS NAT_NOME, "
             "NS.NFS_LKCLIENTE_NOME AS CLIENTE, NS.NFS_LKCLIENTE_CNPJ_CPF AS CNPJ_CPF, "
             "NS.NFS_LKCLIENTE_INSC_EST AS INSCRICAO, NS.NFS_LKVEN_NOME AS VENDEDOR, "
             "NS.NFS_FKLOJA_ID AS ID_LOJA, NS.NFS_LKLOJA_NOME AS NOME_LOJA, NS.NFS_NF_MSG AS NF_MSG, "
             "NS.NFS_NF_NUM AS NF_NUM, NS.NFS_NF_MOD AS NF_MOD, NS.NFS_NF_RET AS NF_RET, %2 "
             "FROM EMP_NFS NS "
             "WHERE NOT EXISTS (SELECT 1 FROM EMP_NFS_RETORNO R WHERE R.NFSR_FKNFS_ID = NS.NFS_ID) "
             "AND NS.NFS_LKBALANCO_ID IS NULL AND NS.%3 > 0 ")
             .arg(s.valueColumn, KeyColumn(QStringLiteral("NS.NFS_NF_RET"), QStringLiteral("NS.NFS_NF_CHAVEACESSO")),
                  s.totalColumn);
  if (s.last30Days) sql += QStringLiteral("AND NS.NFS_PED_DTENTREGA >= CURRENT_DATE - 30 ");
  return sql;
}

// A date clause for two dates given together; nothing for none; an error for one alone.
ListQuery DateClause(const QString& head, std::optional<QDate> from, std::optional<QDate> to) {
  if (!from && !to) return {};
  if (!from || !to) throw IncompleteDateRange();
  // The two dates bind in the order from, to; head carries its own leading AND.
  return {head + QStringLiteral(" BETWEEN ? AND ? "), {*from, *to}};
}

// --- return records: the columns shared by the issued-notes lists ---

// A cancelled note reads as cancelled where its status is read: the situation the authority gives
// a note whose cancellation it registered (101, or 155 past the deadline) in place of the
// authorization's 100. `prefix` is the table's alias with its dot, or nothing in a search.
QString ShownStatus(const QString& prefix, bool code) {
  // %1 prefixes each column, so with an empty prefix the expression can be searched unqualified. A
  // '155' cancellation is tested first, then the registered codes; any other row shows its receipt
  // code or description.
  return QStringLiteral("CASE WHEN %1NFSR_CANCELA_CODSTATUS = '155' THEN %3 "
                        "WHEN %1NFSR_CANCELA_CODSTATUS IN (%5) THEN %2 ELSE %1%4 END")
      .arg(prefix, code ? QStringLiteral("'101'") : QStringLiteral("'Cancelamento de NF-e homologado'"),
           code ? QStringLiteral("'155'") : QStringLiteral("'Cancelamento homologado fora de prazo'"),
           code ? QStringLiteral("NFSR_RECIBO_CODSTATUS") : QStringLiteral("NFSR_RECIBO_DESCSTATUS"),
           RegisteredCancellationCodes());
}

// Pairs a field alias of the issued-notes lists with its NFSR_ column. A null column marks a field
// whose source IssuedSelect and SearchColumn choose themselves.
struct IssuedColumn {
  const char* field;
  const char* column;  // the NFSR_ column, searched as it is
};

// The order here sets the select-list positions after the id column: CODIGO is 2, NF_NUMERO 3,
// DT_AUT 4, HR_AUT 5, CLIENTE 7 and AMBIENTE 8, which are the numbers the ORDER BY clauses use.
// Each of the four entries with a null column needs its own branch in IssuedSelect.
constexpr std::array<IssuedColumn, 39> kIssuedColumns{{
    {"CODIGO", "NFSR_ID"},
    {"NF_NUMERO", "NFSR_NF_NUMERO"},
    {"DT_AUT", "NFSR_DATA_AUTORIZACAO"},
    {"HR_AUT", "NFSR_HORA_AUTORIZACAO"},
    {"VLR_TOTAL", nullptr},
    {"CLIENTE", nullptr},
    {"AMBIENTE", "NFSR_AMBIENTE"},
    {"CHAVE_NOTA", "NFSR_CHAVEACESSO"},
    {"REC_NUMERO", "NFSR_RECIBO_NUMERO"},
    {"REC_CODSTATUS", nullptr},
    {"REC_DESCSTATUS", nullptr},
    {"REC_DT_ENTREGA", "NFSR_RECIBO_DATA_ENTREGA"},
    {"REC_HR_ENTREGA", "NFSR_RECIBO_HORA_ENTREGA"},
    {"REC_PROT", "NFSR_RECIBO_PROTOCOLO"},
    {"NUM_LOTE", "NFSR_NUM_LOTE"},
    {"ASSINATURA", "NFSR_ASSINATURA"},
    {"CORR_CODSTATUS", "NFSR_CORR_CODSTATUS"},
    {"CORR_DESCSTATUS", "NFSR_CORR_DESCSTATUS"},
    {"CORR_PROT", "NFSR_CORR_PROTOCOLO"},
    {"CORR_DESC", "NFSR_CORR_DESCRICAO"},
    {"CORR_DT", "NFSR_CORR_DATA"},
    {"CORR_HR", "NFSR_CORR_HORA"},
    {"INUT_CODSTATUS", "NFSR_INUT_CODSTATUS"},
    {"INUT_DESCSTATUS", "NFSR_INUT_DESCSTATUS"},
    {"INUT_PROT", "NFSR_INUT_PROTOCOLO"},
    {"INUT_NUMINICIAL", "NFSR_INUT_NUMINICIAL"},
    {"INUT_NUMFINAL", "NFSR_INUT_NUMFINAL"},
    {"INUT_JUST", "NFSR_INUT_JUSTIF"},
    {"INUT_DT", "NFSR_INUT_DATA"},
    {"INUT_HR", "NFSR_INUT_HORA"},
    {"CANCELA_DT", "NFSR_CANCELA_DATA"},
    {"CANCELA_HR", "NFSR_CANCELA_HORA"},
    {"CANCELA_PROT", "NFSR_CANCELA_PROTOCOLO"},
    {"CANCELA_JUSTF", "NFSR_CANCELA_JUSTIF"},
    {"CANCELA_CODSTATUS", "NFSR_CANCELA_CODSTATUS"},
    {"CANCELA_DESCSTATUS", "NFSR_CANCELA_DESCSTATUS"},
    {"CANCELA_TIPO", "NFSR_CANCELA_TIPO"},
    {"DEST_EMAIL", "NFSR_EMAIL_DEST"},
    {"NUM_SEQEVENTO", "NFSR_NUM_SEQEVENTO"},
}};
// TIPO and FINALIDADE close the list.

struct IssuedShape {
  QString idField;     // NFS_ID or NFE_ID
  QString idColumn;    // its source
  QString valueColumn; // VLR_TOTAL
  QString clientColumn;// CLIENTE
};

// Emits the id column first, then one expression per kIssuedColumns entry, then TIPO and
// FINALIDADE, 42 columns in all. Both UNION parts call it, so their layouts match.
QString IssuedSelect(const IssuedShape& s) {
  QString sql = QStringLiteral("SELECT DISTINCT %1 AS %2").arg(s.idColumn, s.idField);
  for (const IssuedColumn& c : kIssuedColumns) {
    const QString field = QString::fromLatin1(c.field);
    QString source;
    // Entries with a null column are filled from the shape or from ShownStatus; every other entry
    // reads its R. column as it is.
    if (field == QLatin1String("VLR_TOTAL")) source = s.valueColumn;
    else if (field == QLatin1String("CLIENTE")) source = s.clientColumn;
    else if (field == QLatin1String("REC_CODSTATUS")) source = ShownStatus(QStringLiteral("R."), true);
    else if (field == QLatin1String("REC_DESCSTATUS")) source = ShownStatus(QStringLiteral("R."), false);
    else source = QStringLiteral("R.") + QString::fromLatin1(c.column);
    sql += QStringLiteral(", %1 AS %2").arg(source, field);
  }
  sql += QStringLiteral(", R.NFSR_TIPO AS TIPO, R.NFSR_FINALIDADE AS FINALIDADE ");
  return sql;
}

// The 30-day window is a condition on the order, which drops the records without one: an inner
// join gives the same rows and lets the database start from the orders' date index.
QString OrderJoin(bool last30Days) { return last30Days ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN"); }

// Part A: notes not cancelled, joined to the live orders.
QString IssuedPartA(ModeloDF model, bool last30Days) {
  // NF-e notes read the NFARR total, and other models read NFS_VLR_TOTAL_NF.
  const QString value = model == moNFe ? QStringLiteral("N.NFS_VLR_TOTAL_NFARR") : QStringLiteral("N.NFS_VLR_TOTAL_NF");
  // A note counts here when its receipt status is not '0' and its cancellation status is null or
  // outside the registered codes. The IS NULL test is needed because NOT IN over a NULL is never
  // true.
  QString sql =
      IssuedSelect({QStringLiteral("NFS_ID"), kPedidoAsInteger, value, QStringLiteral("N.NFS_LKCLIENTE_NOME")}) +
      QStringLiteral("FROM EMP_NFS_RETORNO R %2 EMP_NFS N ON R.NFSR_FKNFS_ID = N.NFS_ID "
                     "WHERE R.NFSR_RECIBO_CODSTATUS <> '0' "
                     "AND (R.NFSR_CANCELA_CODSTATUS NOT IN (%3) OR R.NFSR_CANCELA_CODSTATUS IS NULL) "
                     "AND R.NFSR_NF_MODELO = %1 ")
          .arg(ModelText(model), OrderJoin(last30Days), RegisteredCancellationCodes());
  if (last30Days) sql += QStringLiteral("AND N.NFS_PED_DTENTREGA >= CURRENT_DATE - 30 ");
  return sql;
}

// Part B: cancelled notes, whose orders moved to EMP_NFSLX.
QString IssuedPartB(ModeloDF model, bool last30Days) {
  // Part B joins the moved orders by the record's order number as an integer, not by
  // NFSR_FKNFS_ID, and always takes NFS_VLR_TOTAL_NF as its value.
  QString sql = IssuedSelect({QStringLiteral("NFS_ID"), kPedidoAsInteger, QStringLiteral("N.NFS_VLR_TOTAL_NF"),
                              QStringLiteral("N.NFS_LKCLIENTE_NOME")}) +
                QStringLiteral("FROM EMP_NFS_RETORNO R %3 EMP_NFSLX N ON %1 = N.NFS_ID "
                               "WHERE R.NFSR_CANCELA_CODSTATUS IN (%4) AND R.NFSR_NF_MODELO = %2 ")
                    .arg(kPedidoAsInteger, ModelText(model), OrderJoin(last30Days), RegisteredCancellationCodes());
  if (last30Days) sql += QStringLiteral("AND N.NFS_PED_DTENTREGA >= CURRENT_DATE - 30 ");
  return sql;
}

QString IssuedEntriesSelect() {
  // Entry notes take their id from NFSR_FKNFE_ID and their value and client from EMP_ENTRADA. Only
  // model '55' records whose receipt status is not '0' are listed.
  return IssuedSelect({QStringLiteral("NFE_ID"), QStringLiteral("R.NFSR_FKNFE_ID"), QStringLiteral("N.NFE_VLRNF"),
                       QStringLiteral("N.NFE_LKEMITENTE_NOME")}) +
         QStringLiteral("FROM EMP_NFS_RETORNO R INNER JOIN EMP_ENTRADA N ON R.NFSR_FKNFE_ID = N.NFE_ID "
                        "WHERE R.NFSR_RECIBO_CODSTATUS <> '0' AND R.NFSR_NF_MODELO = '55' ");
}

// --- stored XMLs ---
QString XmlsSelect(ModeloDF model) {
  // A record with a receipt description counts as generated. A record without one is listed as an
  // unlinked voided number, showing its voiding date and time and NULL for NFS_ID, PED_NUMERO and
  // CODIGO.
  const QString generated = QStringLiteral("R.NFSR_RECIBO_DESCSTATUS IS NOT NULL");
  // A row is kept when all of these hold: the receipt status is '0' or the voiding status is a
  // number above one; the model is not the other one; no other record with the same key has status
  // '100' or '150'; and the 30-day window holds. For generated rows the window is checked through
  // the order in EMP_NFS or EMP_NFSLX, and for the rest through the voiding date.
  return QStringLiteral(
             "SELECT CASE WHEN %1 THEN %2 END AS NFS_ID, R.NFSR_NF_NUMERO AS NF_NUMERO, "
             "R.NFSR_AMBIENTE AS AMBIENTE, R.NFSR_CHAVEACESSO AS CHAVE_NOTA, "
             "CASE WHEN %1 THEN R.NFSR_RECIBO_DESCSTATUS ELSE 'Inutilização sem vínculo' END AS REC_DESCSTATUS, "
             "CASE WHEN %1 THEN R.NFSR_RECIBO_DATA_ENTREGA ELSE R.NFSR_INUT_DATA END AS REC_DT_ENTREGA, "
             "CASE WHEN %1 THEN R.NFSR_RECIBO_HORA_ENTREGA ELSE R.NFSR_INUT_HORA END AS REC_HR_ENTREGA, "
             "CASE WHEN %1 THEN R.NFSR_PED_NUMERO END AS PED_NUMERO, R.NFSR_NF_SERIE AS SERIE, "
             "R.NFSR_NF_MODELO AS MODELO, CASE WHEN %1 THEN R.NFSR_ID END AS CODIGO, "
             "R.NFSR_INUT_CODSTATUS AS COD_INUT, R.NFSR_INUT_ID AS ID_INUT "
             "FROM EMP_NFS_RETORNO R "
             "WHERE (R.NFSR_RECIBO_CODSTATUS = '0' OR %3) AND R.NFSR_NF_MODELO <> %4 "
             // "ENVIAR XML" records the authorization beside the generation: the note is no longer unsent
             "AND NOT EXISTS (SELECT 1 FROM EMP_NFS_RETORNO A WHERE A.NFSR_CHAVEACESSO = R.NFSR_CHAVEACESSO "
             "AND A.NFSR_ID <> R.NFSR_ID AND A.NFSR_RECIBO_CODSTATUS IN ('100', '150')) "
             "AND ((%1 AND (EXISTS (SELECT 1 FROM EMP_NFS N WHERE N.NFS_ID = %2 "
             "AND N.NFS_PED_DTENTREGA >= CURRENT_DATE - 30) "
             "OR EXISTS (SELECT 1 FROM EMP_NFSLX N WHERE N.NFS_ID = %2 "
             "AND N.NFS_PED_DTENTREGA >= CURRENT_DATE - 30))) "
             "OR (NOT %1 AND R.NFSR_INUT_DATA >= CURRENT_DATE - 30)) ")
      .arg(generated, kPedidoAsInteger, StatusNumberAboveOne(QStringLiteral("R.NFSR_INUT_CODSTATUS")),
           model == moNFe ? QStringLiteral("'65'") : QStringLiteral("'55'"));
}

// Matches a prefix of the upper-cased column: typed '12/3' binds '12-3%'. Each call adds one bound
// pattern.
ListQuery LikeClause(const QString& column, const QString& text) {
  return {QStringLiteral("AND UPPER(%1) LIKE ? ").arg(column), {SearchKey(text) + QLatin1Char('%')}};
}

// Maps a clicked field to an unqualified expression. Id fields give idColumn, value and client
// give the columns passed in, the status fields give ShownStatus with no prefix, other table
// fields give their NFSR_ column, and TIPO and FINALIDADE are named directly. Any other field
// gives an empty string.
QString SearchColumn(const QString& field, const QString& idColumn, const QString& value,
                     const QString& client) {
  if (field == QLatin1String("NFS_ID") || field == QLatin1String("NFE_ID")) return idColumn;
  if (field == QLatin1String("VLR_TOTAL")) return value;
  if (field == QLatin1String("CLIENTE")) return client;
  if (field == QLatin1String("REC_CODSTATUS")) return ShownStatus({}, true);
  if (field == QLatin1String("REC_DESCSTATUS")) return ShownStatus({}, false);
  // The c.column test skips the entries with a null column, which the lines above already
  // answered.
  for (const IssuedColumn& c : kIssuedColumns)
    if (field == QLatin1String(c.field) && c.column) return QString::fromLatin1(c.column);
  if (field == QLatin1String("TIPO")) return QStringLiteral("NFSR_TIPO");
  if (field == QLatin1String("FINALIDADE")) return QStringLiteral("NFSR_FINALIDADE");
  return {};
}

} // namespace

ListQuery OrdersBase(ModeloDF model) {
  const bool nfe = model == moNFe;
  // NF-e lists use NFS_VLR_TOTAL_NFARR for both value and total, with no row limit; other models
  // use NFS_VLR_TOTAL_NF and FIRST 3000.
  const QString total = nfe ? QStringLiteral("NFS_VLR_TOTAL_NFARR") : QStringLiteral("NFS_VLR_TOTAL_NF");
  QString sql = OrdersSelect({total, total, !nfe, true}) +
                QStringLiteral(" ORDER BY NS.NFS_NF_NUMERO DESC, NS.NFS_NF_DATA_EMISSAO DESC ");
  return {sql, {}};
}

ListQuery OrdersAfterRefresh() {
  // Shows the NFARR total as the value but requires NFS_VLR_TOTAL_NF above zero, with no row
  // limit; ORDER BY 2 is NOTA, the second select column.
  return {OrdersSelect({QStringLiteral("NFS_VLR_TOTAL_NFARR"), QStringLiteral("NFS_VLR_TOTAL_NF"), false, true}) +
              QStringLiteral(" ORDER BY 2 DESC"),
          {}};
}

OrderStatus OrderStatusFromText(const QString& comboText) {
  if (comboText == QLatin1String("Pedidos rejeitados")) return OrderStatus::Rejected;
  if (comboText == QLatin1String("Pedidos Livres")) return OrderStatus::Free;
  // Any text other than the two known ones gives All.
  return OrderStatus::All;
}

ListQuery OrdersFiltered(std::optional<QDate> from, std::optional<QDate> to, OrderStatus status) {
  // Applies no row limit and no 30-day window; a date range, if given, compares the order's
  // emission timestamp cast to a date.
  ListQuery q{OrdersSelect({QStringLiteral("NFS_VLR_TOTAL_NFARR"), QStringLiteral("NFS_VLR_TOTAL_NFARR"), false, false}), {}};
  q += DateClause(QStringLiteral("AND CAST(NS.NFS_PED_DTEMISSAO AS DATE)"), from, to);
  // Rejected keeps orders with a non-null return text other than the bound text, and Free keeps
  // orders whose message equals the bound text.
  if (status == OrderStatus::Rejected)
    q += ListQuery{QStringLiteral("AND NS.NFS_NF_RET <> ? AND NS.NFS_NF_RET IS NOT NULL "),
                   {QStringLiteral("Autorizado o uso da NF-e")}};
  else if (status == OrderStatus::Free)
    q += ListQuery{QStringLiteral("AND NS.NFS_NF_MSG = ? "), {QStringLiteral("Pedido Livre")}};
  // With dates given, the params are from, to, and then the status text if there is one.
  return q + QStringLiteral(" ORDER BY 2 DESC");
}

ListQuery EntriesBase() {
  // The two finalidade texts bind to the IN placeholders. Entries with any return record, a
  // balance link or no positive value are left out.
  return {QStringLiteral(
              "SELECT NE.NFE_ID AS CODIGO, NE.NFE_MODELONF AS MODELO, NE.NFE_SUBSERIENF AS SERIE, "
              "NE.NFE_DTEMISSAO AS DATA_EMISSAO, NE.NFE_VLRNF AS VALOR, NE.NFE_LKEMITENTE_NOME AS CLIENTE, "
              "NE.NFE_LKENTD_CPFCNPJ AS CNPJ_CPF, NE.NFE_LKENTD_INSCE AS INSCRICAO, "
              "NE.NFE_FKLOJA_ID AS ID_LOJA, NE.NFE_LKLOJA_NOME AS NOME_LOJA, NE.NFE_NF_MSG AS NF_MSG, "
              "NE.NFE_NF_NUM AS NF_NUM, NE.NFE_NF_MOD AS NF_MOD, NE.NFE_NF_RET AS NF_RET, %1, "
              "NE.NFE_TIPO_FINALIDADE AS FINALIDADE, NE.NFE_ID AS NOTA "
              "FROM EMP_ENTRADA NE "
              "WHERE NOT EXISTS (SELECT 1 FROM EMP_NFS_RETORNO R WHERE R.NFSR_FKNFE_ID = NE.NFE_ID) "
              "AND NE.NFE_LKBALANCO_ID IS NULL AND NE.NFE_VLRNF > 0 "
              "AND NE.NFE_TIPO_FINALIDADE IN (?, ?) "
              " ORDER BY NE.NFE_DTEMISSAO DESC ")
              .arg(KeyColumn(QStringLiteral("NE.NFE_NF_RET"), QStringLiteral("NE.NFE_NF_CHAVEACESSO"))),
          {QStringLiteral("DEVOLUÇÃO DE CLIENTES"), QStringLiteral("NF-E COMPLEMENTAR")}};
}

ListQuery XmlsBase(ModeloDF model) {
  // NF-e sorts by note number and order number; other models sort by position 9 (SERIE) and then 1
  // (NFS_ID).
  return {XmlsSelect(model) + (model == moNFe ? QStringLiteral(" ORDER BY NFSR_NF_NUMERO DESC, NFSR_PED_NUMERO DESC ")
                                                   : QStringLiteral(" ORDER BY 9 DESC, 1 DESC")),
          {}};
}

// Lists records of existing entries whose receipt status is '0' or whose voiding status is a
// number above one. It adds unlinked voided numbers of type ENTRADA that pass the same voiding
// test. Model '65' records are left out, and at most 3000 rows come back.
ListQuery XmlsEntriesBase() {
  // Besides the entries' records, the numbers voided from this list with no entry (NFSR_TIPO 'ENTRADA').
  return {QStringLiteral(
              "SELECT FIRST 3000 R.NFSR_FKNFE_ID AS NFE_ID, R.NFSR_NF_NUMERO AS NF_NUMERO, "
              "R.NFSR_AMBIENTE AS AMBIENTE, R.NFSR_CHAVEACESSO AS CHAVE_NOTA, "
              "CASE WHEN %2 THEN 'Inutilização sem vínculo' ELSE R.NFSR_RECIBO_DESCSTATUS END AS REC_DESCSTATUS, "
              "CASE WHEN %2 THEN R.NFSR_INUT_DATA ELSE R.NFSR_RECIBO_DATA_ENTREGA END AS REC_DT_ENTREGA, "
              "CASE WHEN %2 THEN R.NFSR_INUT_HORA ELSE R.NFSR_RECIBO_HORA_ENTREGA END AS REC_HR_ENTREGA, "
              "R.NFSR_PED_NUMERO AS PED_NUMERO, "
              "R.NFSR_NF_SERIE AS SERIE, R.NFSR_NF_MODELO AS MODELO, R.NFSR_ID AS CODIGO, "
              "R.NFSR_INUT_CODSTATUS AS COD_INUT, R.NFSR_INUT_ID AS ID_INUT "
              "FROM EMP_NFS_RETORNO R LEFT JOIN EMP_ENTRADA NE ON R.NFSR_FKNFE_ID = NE.NFE_ID "
              "WHERE ((NE.NFE_ID IS NOT NULL AND (R.NFSR_RECIBO_CODSTATUS = '0' OR %1)) OR (%2 AND %1)) "
              "AND R.NFSR_NF_MODELO <> '65' "
              " ORDER BY NFSR_NF_NUMERO DESC, NFSR_PED_NUMERO DESC ")
              .arg(StatusNumberAboveOne(QStringLiteral("R.NFSR_INUT_CODSTATUS")),
                   QStringLiteral("(R.NFSR_FKNFE_ID IS NULL AND R.NFSR_FKNFS_ID IS NULL AND R.NFSR_TIPO = 'ENTRADA')")),
          {}};
}

ListQuery IssuedBase(ModeloDF model) {
  // Both parts keep the 30-day window. The UNION drops duplicate rows, and the result sorts by
  // NF_NUMERO, DT_AUT and HR_AUT, all descending.
  return {IssuedPartA(model, true) + QStringLiteral(" UNION ") + IssuedPartB(model, true) +
              QStringLiteral(" ORDER BY 3 DESC, 4 DESC, 5 DESC "),
          {}};
}

ListQuery IssuedEntriesBase() {
  return {IssuedEntriesSelect() + QStringLiteral(" ORDER BY 3 DESC, 4 DESC, 5 DESC "), {}};
}

IssuedStatus IssuedStatusFromText(const QString& comboText) {
  if (comboText == QLatin1String("Todas as Notas")) return IssuedStatus::All;
  if (comboText == QLatin1String("Notas Autorizadas")) return IssuedStatus::Authorized;
  if (comboText == QLatin1String("Notas Canceladas")) return IssuedStatus::Cancelled;
  // Any text that is not known gives None, for which IssuedFiltered returns an empty query.
  return IssuedStatus::None;
}

ListQuery IssuedFiltered(ModeloDF model, std::optional<QDate> from, std::optional<QDate> to, IssuedStatus status) {
  // A single date throws IncompleteDateRange here, before any SQL is built. The same clause goes
  // onto both parts, so for All the params run from, to, from, to.
  const ListQuery dates = DateClause(QStringLiteral("AND CAST(R.NFSR_DATA_AUTORIZACAO AS DATE)"), from, to);
  const ListQuery a = ListQuery{IssuedPartA(model, false), {}} + dates;
  const ListQuery b = ListQuery{IssuedPartB(model, false), {}} + dates;
  switch (status) {
  case IssuedStatus::All: return a + QStringLiteral(" UNION ") + b;
  case IssuedStatus::Authorized: return a;
  case IssuedStatus::Cancelled: return b;
  case IssuedStatus::None: break;
  }
  return {};
}

QString IssuedSearchColumn(const QString& field) {
  // Searching the id field searches the order number cast to an integer; value and client read the
  // EMP_NFS columns aliased N.
  return SearchColumn(field, QStringLiteral("CAST(NFSR_PED_NUMERO AS INTEGER)"), QStringLiteral("N.NFS_VLR_TOTAL_NF"),
                      QStringLiteral("N.NFS_LKCLIENTE_NOME"));
}

QString IssuedEntriesSearchColumn(const QString& field) {
  return SearchColumn(field, QStringLiteral("NFSR_FKNFE_ID"), QStringLiteral("N.NFE_VLRNF"),
                      QStringLiteral("N.NFE_LKEMITENTE_NOME"));
}

QString SearchKey(const QString& typed) {
  // Example: 'ab/c' becomes 'AB-C'.
  return typed.toUpper().replace(QLatin1Char('/'), QLatin1Char('-'));
}

ListQuery IssuedSearch(ModeloDF model, const QString& column, const QString& text) {
  // The same LIKE clause goes onto both parts, so the pattern is bound twice. There is no 30-day
  // window, and rows sort by NF_NUMERO, CLIENTE and AMBIENTE.
  const ListQuery like = LikeClause(column, text);
  return ListQuery{IssuedPartA(model, false), {}} + like + QStringLiteral(" UNION ") +
         ListQuery{IssuedPartB(model, false), {}} + like + QStringLiteral(" ORDER BY 3 DESC, 7 DESC, 8 DESC");
}

ListQuery IssuedEntriesSearch(const QString& column, const QString& text) {
  return ListQuery{IssuedEntriesSelect(), {}} + LikeClause(column, text) +
         QStringLiteral(" ORDER BY 3 DESC, 7 DESC, 8 DESC");
}

} // namespace pravex::erp::lists
