#pragma once
// TDm_NFe: every query the program runs on the ERP database, one method per dataset stem.
// Reads return the rows under the column names the composers and workflows use; writes go
// straight to the database, each in a transaction of its own.
#include "erp/Row.h"
#include "erp/RowsByItem.h"

#include <QSqlDatabase>

#include <string>
#include <utility>
#include <vector>

namespace pravex::erp {

// Column name and new value of one field of a write.
using Fields = std::vector<std::pair<std::string, Value>>;

// What a note is issued for: an outgoing order (EMP_NFS) or an entry (EMP_ENTRADA).
enum class NoteSource { Order, Entry };

class Dm_NFe {
public:
  explicit Dm_NFe(QSqlDatabase& MyDB) : db_(MyDB) {}
  // The connection the module works on (read batches are opened on it).
  QSqlDatabase& Connection() { return db_; }

  // --- settings, users, counters
  Rows Conf();
  Rows Emitente();
  Rows Usuario();
  Rows NumNota();
  Rows AtivaReforma();
  // The e-mail account of the configuration row (server, port, user, password, "T"/"F" for SSL and
  // TLS), where the ERP keeps it and its password.
  void ContaEmailApply(const std::string& host, const std::string& porta, const std::string& usuario,
                       const std::string& senha, bool ssl, bool tls);
  // Takes the next note number of model 55 or 65 in one atomic statement and returns it.
  long long ReserveNextNumber(int model);
  // Takes the next number of the model and links it to the order or entry ("Pedido Vinculado",
  // the number as nine digits, the model) in one transaction: a number is never taken without
  // reaching its document. A document that got a number meanwhile (another workstation pressed at
  // the same moment) keeps it and no number is taken. Returns the number the document is linked to.
  std::string ReserveAndLinkNumber(NoteSource source, long long id, int model);

  // --- the order and the entry being issued
  Rows EditarPedido(long long COD);
  void EditarPedidoApply(long long COD, const Fields& fields);
  Rows EditarEntrada(long long COD);
  void EditarEntradaApply(long long COD, const Fields& fields);
  // Execute_SQL: removes an order after its cancellation or voiding.
  void DeleteOrder(long long nfsId);

  // --- return records (EMP_NFS_RETORNO)
  // NFSRetorno: appends one record under a new key and returns the key.
  long long NFSRetornoAppend(const Fields& fields);
  Rows NFSRetornoByKey(const std::string& accessKey);
  // The unsent records (status "0") with that status text whose key has no authorized or denied
  // record yet, oldest first.
  Rows PendingRecords(const std::string& status);
  // Removes a generated note's record that was never sent (status 0), so that its order or entry
  // goes back to "Saídas" or "Entradas"; a record that was sent or voided stays, and so does one
  // with a protocol (a note whose EPEC is registered exists for the authorities). True when the
  // record went.
  bool DeleteUnsentRecord(long long NFSR_ID);
  Rows EditarRetorno(long long CODIGO);
  void EditarRetornoApply(long long CODIGO, const Fields& fields);
  Rows EditarRetInut(const std::string& CODIGO);
  Rows EditarRetCanc(const std::string& CODIGO);
  Rows CorreDup(const std::string& MOD);
  Rows ConsultaDest(long long codigo);

  // --- additional information (InfAdic / IdInfAdic): stores a text, returns its INFADIC_ID.
  long long InfAdicAppend(const std::string& text);
  Rows InfAdic(long long INFADIC_ID);

  // --- composition of an order
  Rows IDNFe(long long CODIGO);
  Rows Destinatario(long long NUMERO_NF);
  Rows TranspEndEntrega(long long orderId);
  Rows Produtos(long long NUMERO_NF);
  // The tax datasets of the items, each read for all the note's items in one statement and
  // grouped by item (product code CODIGO and item key of Produtos).
  RowsByItem ICMS(long long NUMERO_NF);
  RowsByItem PIS(long long NUMERO_NF);
  RowsByItem PISST(long long NUMERO_NF);
  RowsByItem COFINS(long long NUMERO_NF);
  RowsByItem COFINSST(long long NUMERO_NF);
  RowsByItem IbsCbs(long long NUMERO_NF);
  Rows ICMSTot(long long NUMERO_NF);
  Rows IbsCbsTot(long long NUMERO_NF);
  Rows Transp(long long NUMERO_NF);
  Rows TranspVeiculo(long long numero_nf);
  Rows TranspVolume(long long NUMERO_NF);
  Rows FormaPag(long long PEDIDO);
  Rows Duplicatas(long long PEDIDO);
  Rows AutDocsXml(long long Id);
  Rows InfAdicIbsCbs(long long CODIGO);

  // --- composition of an entry or return note
  Rows IDNFeEntrada(long long CODIGO);
  Rows DestinatarioDev(long long NUMERO_NF);
  Rows ProdutosDev(long long NUMERO_NF);
  // As for an order: every item of the entry at once, grouped by product code and NFEI_ID.
  RowsByItem ICMSDev(long long NUMERO_NF);
  RowsByItem PISDev(long long NUMERO_NF);
  RowsByItem PISSTDev(long long NUMERO_NF);
  RowsByItem COFINSDev(long long NUMERO_NF);
  RowsByItem COFINSSTDev(long long NUMERO_NF);
  Rows ICMSTotEntrada(long long NUMERO_NF);
  // The notes a return or complementary note of the entry may refer to: the authorized notes of
  // its counterpart (CHAVE, NUMERO, SERIE, MODELO, DATA_AUTORIZACAO), the latest first.
  Rows AuthorizedNotesOfCounterpart(long long NUMERO_NF);

private:
  void applyFields(const char* table, const char* keyColumn, long long key,
                   const std::vector<std::string>& editable, const Fields& fields);

  QSqlDatabase& db_;
};

} // namespace pravex::erp
