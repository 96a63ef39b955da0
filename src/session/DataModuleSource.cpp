/*
 * Adapts the ERP data module to ErpSource: each method runs one dmNFe_ query and copies its text
 * columns, trimmed, into the shell's structs, while the connection comes from dm_.
 */
#include "session/DataModuleSource.h"

namespace pravex::session {

namespace {
// A missing column yields an empty string instead of an error.
QString T(const erp::Row& row, const char* column) {
  return row.has(column) ? QString::fromStdString(row.text(column)).trimmed() : QString();
}
} // namespace

ConfRow DataModuleSource::Conf() {
  const erp::Rows rows = dmNFe_.Conf();
  // No rows gives a default-constructed struct; otherwise only the first row is read.
  if (rows.empty()) return {};
  const erp::Row& r = rows.front();
  // The order in the braces must follow the field order of ConfRow, since the fields are filled by
  // position.
  return {T(r, "UF_WS"), T(r, "HOST_WS"), T(r, "PORTA_WS"), T(r, "USUARIO_WS"), T(r, "SENHA_WS"),
          T(r, "HOST_EMAIL"), T(r, "PORTA_EMAIL"), T(r, "USUARIO_EMAIL"), T(r, "SENHA_EMAIL"), T(r, "SSL_EMAIL"),
          T(r, "TLS_EMAIL"), T(r, "ATIVAR_FUNCOES"), T(r, "CSC_ID"), T(r, "CSC")};
}

EmitenteFields DataModuleSource::Emitente() {
  const erp::Rows rows = dmNFe_.Emitente();
  if (rows.empty()) return {};
  const erp::Row& r = rows.front();
  return {T(r, "CNPJ"), T(r, "IE"), T(r, "RAZAO_SOCIAL"), T(r, "FANTASIA"), T(r, "TELEFONE"), T(r, "CEP"),
          T(r, "LOGRADOURO"), T(r, "NUMERO"), T(r, "COMPLEMENTO"), T(r, "BAIRRO"), T(r, "COD_CIDADE"),
          T(r, "CIDADE"), T(r, "ESTADO")};
}

QList<Usuario> DataModuleSource::Usuarios() {
  QList<Usuario> out;
  // One Usuario per row, with USER_ID read as an integer and narrowed to int.
  for (const erp::Row& r : dmNFe_.Usuario())
    out.append({static_cast<int>(r.integer("USER_ID")), T(r, "USER_NOME")});
  return out;
}

} // namespace pravex::session
