#pragma once
// Running ERP statements on a Qt SQL connection: every value is a bound parameter, every row comes
// back as a Row, every failure as an ErpError with the database's message.
#include "erp/Row.h"

#include <QSqlDatabase>
#include <QVariant>

#include <string_view>
#include <vector>

namespace pravex::erp {

using Params = std::vector<Value>;

QVariant toVariant(const Value& value);
Value fromVariant(const QVariant& value);

// Reads every row of a SELECT.
Rows openQuery(QSqlDatabase& db, std::string_view sql, const Params& params = {});

// Runs one writing statement in a transaction of its own and commits it; the rows of a RETURNING
// clause (one row: these statements touch one row) come back. When another workstation changed the same row or took the same key meanwhile
// (update conflict, key violation), the transaction is rolled back and the statement run again.
Rows executeAtomic(QSqlDatabase& db, std::string_view sql, const Params& params = {});

} // namespace pravex::erp
