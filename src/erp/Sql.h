#pragma once
// Running ERP statements on a Qt SQL connection: every value is a bound parameter, every row comes
// back as a Row, every failure as an ErpError with the database's message.
#include "erp/Row.h"

#include <QSqlDatabase>
#include <QVariant>

#include <functional>
#include <string_view>
#include <vector>

namespace pravex::erp {

using Params = std::vector<Value>;

QVariant toVariant(const Value& value);
Value fromVariant(const QVariant& value);

// Reads every row of a SELECT.
Rows openQuery(QSqlDatabase& db, std::string_view sql, const Params& params = {});

// Reads made on `db` while a ReadBatch lives share one transaction, and each statement text is
// prepared once and run again with new values; without a batch every read has a transaction of
// its own. Qt's Firebird driver starts every transaction as a read-write snapshot, so the reads of
// one batch also see the database as it was at its first read: a consistent view of one order.
// A write (executeAtomic) ends the batch's transaction first; the next read starts a new one.
// Batches nest; the outermost one ends the transaction.
class ReadBatch {
public:
  explicit ReadBatch(QSqlDatabase& db);
  ~ReadBatch();
  ReadBatch(const ReadBatch&) = delete;
  ReadBatch& operator=(const ReadBatch&) = delete;

private:
  QSqlDatabase& db_;
};

// Runs one writing statement in a transaction of its own and commits it; the rows of a RETURNING
// clause (one row: these statements touch one row) come back. When another workstation changed the same row or took the same key meanwhile
// (update conflict, key violation), the transaction is rolled back and the statement run again.
Rows executeAtomic(QSqlDatabase& db, std::string_view sql, const Params& params = {});

// Runs `writes` (statements through executeAtomic, no reads) in one transaction committed once:
// either all of them reach the database or none does. On a concurrency conflict the whole unit
// is rolled back and run again.
void atomically(QSqlDatabase& db, const std::function<void()>& writes);

} // namespace pravex::erp
