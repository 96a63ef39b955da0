/*
 * Statements are prepared with positional bound parameters, results are converted from QVariant
 * into Row values, and failures become ErpError carrying Firebird's native code. openQuery either
 * runs a one-off statement or, when a ReadBatch exists for the connection, reuses a cached
 * prepared statement inside the batch's shared transaction. executeAtomic joins an open
 * atomically() unit or opens one of its own. atomically first commits any batch transaction, then
 * reruns the whole unit on update conflicts or key violations. Batch and write-unit state is kept
 * per connection name in globals guarded by one mutex.
 */
#include "erp/Sql.h"

#include "erp/ErpError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>

namespace pravex::erp {
namespace {

constexpr int kUpdateConflict = -913;  // deadlock / update conflicts with concurrent update
constexpr int kKeyViolation = -803;    // violation of PRIMARY or UNIQUE KEY constraint
// A unit gets up to 200 attempts, each after a random pause below 2 ms, before the conflict is
// thrown.
constexpr int kMaxAttempts = 200;

// A null DateTime is written as this date, and TIME columns are read with it.
const QDate kZeroDay(1899, 12, 30);

ErpError errorOf(const QSqlError& error) {
  // Firebird's own message is preferred over Qt's summary.
  QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
  bool ok = false;
  // A native code that is not numeric leaves sqlCode at 0, so the error is never retried.
  int code = error.nativeErrorCode().toInt(&ok);
  return ErpError(text.toStdString(), ok ? code : 0);
}

DateTime fromQt(const QDate& d, const QTime& t) {
  return DateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

void prepare(QSqlQuery& query, std::string_view sql) {
  // Forward-only lets the driver discard each row once it has been read.
  query.setForwardOnly(true);
  if (!query.prepare(QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()))))
    throw errorOf(query.lastError());
}

void bind(QSqlQuery& query, const Params& params) {
  for (std::size_t i = 0; i < params.size(); ++i) query.bindValue(static_cast<int>(i), toVariant(params[i]));
}

QSqlQuery prepared(QSqlDatabase& db, std::string_view sql, const Params& params) {
  QSqlQuery query(db);
  prepare(query, sql);
  bind(query, params);
  return query;
}

using Columns = std::shared_ptr<const std::vector<std::string>>;

// Qt's Firebird driver queries the system tables for every column on each record() call; the
// columns of one statement text never change, so they are read once per process.
Columns columnsOf(const QSqlQuery& query, std::string_view sql) {
  static std::mutex mutex;
  static std::unordered_map<std::string, Columns> cache;
  std::lock_guard lock(mutex);
  const std::string key(sql);
  // The cache is keyed by the full SQL text; the mutex guards it because connections on other
  // threads share it.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const QSqlRecord record = query.record();
  auto names = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < record.count(); ++i) names->push_back(record.fieldName(i).toStdString());
  return cache.emplace(key, std::move(names)).first->second;
}

// QIBASE reports the one row of an `… RETURNING` statement on every next(), so such statements
// take only the first row.
Rows fetchAll(QSqlQuery& query, std::string_view sql, bool singleRow = false) {
  Rows rows;
  // A statement without a result set, such as a plain UPDATE, yields no rows.
  if (!query.isSelect()) return rows;
  const Columns columns = columnsOf(query, sql);
  const int count = static_cast<int>(columns->size());
  while (query.next()) {
    std::vector<Value> values;
    values.reserve(columns->size());
    for (int i = 0; i < count; ++i) values.push_back(fromVariant(query.value(i)));
    rows.emplace_back(columns, std::move(values));
    if (singleRow) break;
  }
  // This is checked after the loop because next() also returns false when fetching fails.
  if (query.lastError().isValid()) throw errorOf(query.lastError());
  return rows;
}

bool isConcurrencyError(const ErpError& e) {
  return e.sqlCode() == kUpdateConflict || e.sqlCode() == kKeyViolation;
}

// The state of the read batch of one connection. A statement the driver prepared inside a
// transaction keeps that transaction's handle, so the statements live no longer than it does.
struct Batch {
  // The number of live ReadBatch objects on the connection; only the outermost one ends the
  // transaction.
  int depth = 0;
  // Set by the first read of the batch, so a batch that never reads opens no transaction.
  bool inTransaction = false;
  std::unordered_map<std::string, std::unique_ptr<QSqlQuery>> statements;
};

std::mutex batchesMutex;
std::map<QString, Batch> batches;  // by connection name; a connection is used by one thread

// While its name is in this set, executeAtomic runs directly in the open unit instead of starting
// another.
std::set<QString> writeUnits;  // connections inside atomically()

bool inWriteUnit(const QSqlDatabase& db) {
  std::lock_guard lock(batchesMutex);
  return writeUnits.count(db.connectionName()) != 0;
}

void setWriteUnit(const QSqlDatabase& db, bool on) {
  std::lock_guard lock(batchesMutex);
  if (on) writeUnits.insert(db.connectionName());
  else writeUnits.erase(db.connectionName());
}

Batch* batchOf(const QSqlDatabase& db) {
  std::lock_guard lock(batchesMutex);
  auto it = batches.find(db.connectionName());
  return it == batches.end() ? nullptr : &it->second;
}

void endTransaction(QSqlDatabase& db, Batch& batch) {
  // The statements are cleared before the commit, as Batch requires.
  batch.statements.clear();
  if (!batch.inTransaction) return;
  batch.inTransaction = false;
  // A failed commit is rolled back; the transaction only read, so nothing written is lost.
  if (!db.commit()) db.rollback();
}

QSqlQuery& statementOf(QSqlDatabase& db, Batch& batch, std::string_view sql) {
  if (!batch.inTransaction) {
    if (!db.transaction()) throw errorOf(db.lastError());
    batch.inTransaction = true;
  }
  std::string key(sql);
  auto it = batch.statements.find(key);
  if (it != batch.statements.end()) return *it->second;
  auto query = std::make_unique<QSqlQuery>(db);
  prepare(*query, sql);
  return *batch.statements.emplace(std::move(key), std::move(query)).first->second;
}

Rows openInBatch(QSqlDatabase& db, Batch& batch, std::string_view sql, const Params& params) {
  QSqlQuery& query = statementOf(db, batch, sql);
  try {
    bind(query, params);
    if (!query.exec()) throw errorOf(query.lastError());
    Rows rows = fetchAll(query, sql);
    query.finish();
    return rows;
  } catch (...) {
    // A failed statement is dropped from the cache, so the next call prepares it afresh.
    batch.statements.erase(std::string(sql));
    throw;
  }
}

} // namespace

ReadBatch::ReadBatch(QSqlDatabase& db) : db_(db) {
  std::lock_guard lock(batchesMutex);
  // operator[] creates the connection's Batch on the first construction.
  ++batches[db_.connectionName()].depth;
}

ReadBatch::~ReadBatch() {
  Batch* batch = batchOf(db_);
  // Inner batches only decrement the depth; the last one commits and removes the entry.
  if (!batch || --batch->depth > 0) return;
  endTransaction(db_, *batch);
  std::lock_guard lock(batchesMutex);
  batches.erase(db_.connectionName());
}

QVariant toVariant(const Value& value) {
  if (auto s = std::get_if<std::string>(&value)) return QString::fromStdString(*s);
  if (auto i = std::get_if<long long>(&value)) return QVariant::fromValue(static_cast<qlonglong>(*i));
  // Decimals are bound as text with four decimals, and the database converts them.
  if (auto d = std::get_if<Decimal>(&value)) return QString::fromStdString(d->toString(4));
  if (auto t = std::get_if<DateTime>(&value)) {
    QDate date = t->isNull() ? kZeroDay : QDate(t->year, t->month, t->day);
    return QDateTime(date, QTime(t->hour, t->minute, t->second, t->millisecond));
  }
  // A null Value binds as a null string.
  return QVariant(QMetaType::fromType<QString>());
}

Value fromVariant(const QVariant& v) {
  if (v.isNull()) return std::monostate{};
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      // Every integer kind, unsigned included, widens through toLongLong.
      return static_cast<long long>(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      // Scaled NUMERIC columns: exact to four decimals for every amount below 10^11.
      return Decimal::fromDouble(v.toDouble());
    case QMetaType::QDate:
      // A DATE reads as midnight of that day, and a TIME as that time on kZeroDay.
      return fromQt(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return fromQt(kZeroDay, v.toTime());
    case QMetaType::QDateTime: {
      QDateTime dt = v.toDateTime();
      return fromQt(dt.date(), dt.time());
    }
    default:
      // Any other type, texts included, is kept in its string form.
      return v.toString().toStdString();
  }
}

Rows openQuery(QSqlDatabase& db, std::string_view sql, const Params& params) {
  if (Batch* batch = batchOf(db)) return openInBatch(db, *batch, sql, params);
  QSqlQuery query = prepared(db, sql, params);
  if (!query.exec()) throw errorOf(query.lastError());
  Rows rows = fetchAll(query, sql);
  // finish() releases the result set before the query object is destroyed.
  query.finish();
  return rows;
}

Rows executeAtomic(QSqlDatabase& db, std::string_view sql, const Params& params) {
  Rows rows;
  // The statement is gone before the unit commits.
  const auto run = [&] {
    QSqlQuery query = prepared(db, sql, params);
    if (!query.exec()) throw errorOf(query.lastError());
    rows = fetchAll(query, sql, /*singleRow=*/true);
  };
  // Inside a unit, the statement joins its transaction; otherwise it becomes a unit of its own and
  // so gets the retries.
  if (inWriteUnit(db))
    run();
  else
    atomically(db, run);
  return rows;
}

void atomically(QSqlDatabase& db, const std::function<void()>& writes) {
  // Any batch transaction is committed first, so the unit's transaction is the only one on the
  // connection; the next read starts a fresh snapshot.
  if (Batch* batch = batchOf(db)) endTransaction(db, *batch);
  std::minstd_rand jitter(std::random_device{}());
  for (int attempt = 1;; ++attempt) {
    if (!db.transaction()) throw errorOf(db.lastError());
    setWriteUnit(db, true);
    try {
      writes();
      // The flag is cleared before the commit, so it is never left set once the call returns.
      setWriteUnit(db, false);
      if (!db.commit()) throw errorOf(db.lastError());
      return;
    } catch (const ErpError& e) {
      setWriteUnit(db, false);
      db.rollback();
      // After the rollback, any other error, or the 200th conflict, propagates to the caller.
      if (!isConcurrencyError(e) || attempt == kMaxAttempts) throw;
      std::this_thread::sleep_for(std::chrono::microseconds(jitter() % 2000));
    } catch (...) {
      setWriteUnit(db, false);
      db.rollback();
      throw;
    }
  }
}

} // namespace pravex::erp
