/*
 * Builds the column list of each of the six grids, with one builder per grid shape. Shown and
 * Hidden make a GridColumn whose title falls back to its field name. The XML and issued-notes
 * builders are shared by the outgoing and incoming lists, which differ only in the field of their
 * first column. ColumnsOf picks the builder for a ListKind and returns a fresh vector on each
 * call, which a ListDataset can then take and change.
 */
#include "shell/lists/ListColumns.h"

namespace pravex::shell::lists {

namespace {

// A null title reuses the field name, so Shown("VALOR") gets the title "VALOR"; both strings are
// read as UTF-8 so titles such as "SÉRIE" keep their accents.
GridColumn Shown(const char* field, const char* title = nullptr) {
  return {QString::fromUtf8(field), QString::fromUtf8(title ? title : field), true};
}
// The column keeps its slot in the vector, so hiding it does not shift the positions of the
// columns after it.
GridColumn Hidden(const char* field, const char* title = nullptr) {
  return {QString::fromUtf8(field), QString::fromUtf8(title ? title : field), false};
}

// CODIGO is the first slot but hidden, while NOTA appears under the title "PEDIDO"; the rows are
// coloured by NF_NUM and NF_RET.
std::vector<GridColumn> Orders() {
  return {Hidden("CODIGO"), Shown("NOTA", "PEDIDO"), Shown("MODELO"), Shown("SERIE", "SÉRIE"),
          Shown("DATA_EMISSAO", "DATA DE EMISSÃO"), Hidden("DATA_ENTREGA"), Hidden("HORA_ENTREGA"), Shown("VALOR"),
          Hidden("NAT_CODIGO"), Hidden("NAT_NOME"), Shown("CLIENTE"), Shown("CNPJ_CPF", "CNPJ/CPF"),
          Shown("INSCRICAO", "INSCRIÇÃO"), Shown("VENDEDOR"), Hidden("ID_LOJA"), Hidden("NOME_LOJA"),
          Shown("NF_MSG", "STATUS PEDIDO"), Shown("NF_NUM", "Nº NF VINC."), Shown("NF_MOD", "MODELO NF VINC."),
          Shown("NF_RET", "REJEIÇÃO NF VINC."), Shown("CHAVE_NOTA", "CHAVE DA NOTA")};
}

// Unlike Orders, CODIGO itself is shown as "PEDIDO". The list has no delivery, nature or seller
// fields and ends with FINALIDADE.
std::vector<GridColumn> Entries() {
  return {Shown("CODIGO", "PEDIDO"), Shown("MODELO"), Shown("SERIE", "SÉRIE"), Shown("DATA_EMISSAO", "DATA DE EMISSÃO"),
          Shown("VALOR"), Shown("CLIENTE"), Shown("CNPJ_CPF", "CNPJ/CPF"), Shown("INSCRICAO", "INSCRIÇÃO ESTADUAL"),
          Hidden("ID_LOJA"), Hidden("NOME_LOJA"), Shown("NF_MSG", "STATUS PEDIDO"), Shown("NF_NUM", "Nº NF VINC."),
          Shown("NF_MOD", "MODELO NF VINC."), Shown("NF_RET", "REJEIÇÃO NF VINC."),
          Shown("CHAVE_NOTA", "CHAVE DA NOTA"), Shown("FINALIDADE")};
}

// CODIGO and COD_INUT are hidden, yet the colour rules still read COD_INUT, because dataset values
// are looked up by query field name rather than by visible column.
std::vector<GridColumn> Xmls(const char* idField) {
  return {Shown(idField, "PEDIDO"), Shown("NF_NUMERO", "Nº DA NOTA"), Shown("AMBIENTE"),
          Shown("CHAVE_NOTA", "CHAVE DA NOTA"), Shown("REC_DESCSTATUS", "DESC. DO RECEBIMENTO"),
          Shown("REC_DT_ENTREGA", "DATA DO RECEBIMENTO"), Shown("REC_HR_ENTREGA", "HORA DO RECEBIMENTO"),
          Hidden("PED_NUMERO"), Shown("SERIE"), Shown("MODELO"), Hidden("CODIGO", "CÓD. DA INUTILIZAÇÃO"),
          Hidden("COD_INUT", "DESC. DA INUTILIZAÇÃO"), Hidden("ID_INUT")};
}

// The CANCELA_ and CORR_ status and protocol fields stay visible; the red and green row colours of
// these lists are decided from them.
std::vector<GridColumn> Issued(const char* idField) {
  return {Shown(idField, "PEDIDO"), Hidden("CODIGO"), Shown("NF_NUMERO", "Nº DA NOTA"), Shown("DT_AUT", "DATA DA AUT."),
          Shown("HR_AUT", "HORA DA AUT."), Shown("VLR_TOTAL", "VALOR"), Shown("CLIENTE"), Shown("AMBIENTE"),
          Shown("CHAVE_NOTA", "CHAVE DA NOTA"), Hidden("REC_NUMERO", "Nº DO RECEBIMENTO"),
          Shown("REC_CODSTATUS", "CÓD. DO RECEBIMENTO"), Shown("REC_DESCSTATUS", "DESC. DO RECEBIMENTO"),
          Shown("REC_DT_ENTREGA", "DATA DO RECEBIMENTO"), Shown("REC_HR_ENTREGA", "HORA DO RECEBIMENTO"),
          Shown("REC_PROT", "PROT. DE RECEBIMENTO"), Shown("NUM_LOTE", "Nº DO LOTE"), Shown("ASSINATURA"),
          Shown("CORR_CODSTATUS", "CÓD. DA CORREÇÃO"), Shown("CORR_DESCSTATUS", "DESC. DA CORREÇÃO"),
          Shown("CORR_PROT", "PROT. DA CORREÇÃO"), Shown("CORR_DESC", "JUST. DA CORREÇÃO"),
          Shown("CORR_DT", "DATA DA CORREÇÃO"), Shown("CORR_HR", "HORA DA CORREÇÃO"), Hidden("INUT_CODSTATUS"),
          Hidden("INUT_DESCSTATUS"), Hidden("INUT_PROT"), Hidden("INUT_NUMINICIAL"), Hidden("INUT_NUMFINAL"),
          Hidden("INUT_JUST"), Hidden("INUT_DT"), Hidden("INUT_HR"), Shown("CANCELA_DT", "DATA DO CANCELAMENTO"),
          Shown("CANCELA_HR", "HORA  DO CANCELAMENTO"), Shown("CANCELA_PROT", "PROT.  DO CANCELAMENTO"),
          Shown("CANCELA_JUSTF", "JUST.  DO CANCELAMENTO"), Shown("CANCELA_CODSTATUS", "CÓD. DO CANCELAMENTO"),
          Shown("CANCELA_DESCSTATUS", "DESC. DO CANCELAMENTO"), Shown("CANCELA_TIPO", "TIPO  DO CANCELAMENTO"),
          Shown("DEST_EMAIL"), Shown("NUM_SEQEVENTO"), Shown("TIPO"), Shown("FINALIDADE")};
}

} // namespace

// NFS_ID heads the outgoing lists and NFE_ID the incoming ones.
std::vector<GridColumn> ColumnsOf(ListKind kind) {
  switch (kind) {
  case ListKind::Orders: return Orders();
  case ListKind::Entries: return Entries();
  case ListKind::Xmls: return Xmls("NFS_ID");
  case ListKind::XmlsEntries: return Xmls("NFE_ID");
  case ListKind::Issued: return Issued("NFS_ID");
  case ListKind::IssuedEntries: return Issued("NFE_ID");
  }
  // Reached only for a value outside the enumerators.
  return {};
}

} // namespace pravex::shell::lists
