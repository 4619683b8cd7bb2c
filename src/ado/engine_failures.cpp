#include "ado/engine_failures.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace ado::detail {

namespace {

// SQL Server's messages after which the server has ended the transaction, or
// will let it do nothing more but roll back: a deadlock's victim (1205), a
// lock resource or a lock wait that ran out (1204, 1222), a snapshot
// transaction's update conflict (3960) or a table changed under it (3961),
// a full log (9002) or filegroup (1105), memory (701), an uncommittable
// transaction (3930, 3998). Drivers give them different SQLSTATEs (FreeTDS
// gives 42000 to every message its table lacks), so the number decides.
bool EndsSqlServerTransaction(long native) {
  switch (native) {
    case 701:
    case 1105:
    case 1204:
    case 1205:
    case 1222:
    case 3930:
    case 3960:
    case 3961:
    case 3998:
    case 9002:
      return true;
    default:
      return false;
  }
}

// One ODBC record. A lost connection (08), a transaction the server rolled
// back (40), a transaction in a state that allows no more (25), a timeout or
// a cancelled call (HYT00, HYT01, HY008) and memory (HY001) are failures; so
// is the general error (HY000), which drivers give for failed reads and
// writes of the database. The SQLite ODBC driver gives that state to every
// error, with its engine's result code as the native error: there the code
// decides, as in the embedded engine (other drivers' native errors are
// other numbers: SQL Server has a message 21). A missing table or column, a
// syntax error (42), a value (22) or a constraint (23) is the statement's,
// unless SQL Server's number says the transaction ended with it.
bool IsOdbcFailure(ErrorSource source, const OdbcRecord& r) {
  const std::string& state = r.state;
  if (source == ErrorSource::kSqlServer && EndsSqlServerTransaction(r.native)) return true;
  if (state == "HY000" || state == "S1000")
    return source == ErrorSource::kSqliteOdbc && r.native > 0 ? IsSqliteFailure(static_cast<int>(r.native)) : true;
  const std::string cls = state.substr(0, 2);
  return state.empty() || cls == "08" || cls == "40" || cls == "25" || state.rfind("HYT", 0) == 0 ||
         state.rfind("S1T", 0) == 0 || state == "HY008" || state == "HY001" || state == "S1008";
}

}  // namespace

bool IsSqliteFailure(int resultCode) {
  switch (resultCode & 0xFF) {
    case SQLITE_PERM:
    case SQLITE_ABORT:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

// A transaction the server ended, or a connection the driver knows dead, is
// a failure whatever the codes; so is an ODBC call that failed without a
// word, or with any record that is one.
bool IsDatabaseFailure(const EngineCodes& codes) {
  if (codes.transactionGone || codes.connectionDead) return true;
  switch (codes.source) {
    case ErrorSource::kProgram:
      return false;
    case ErrorSource::kEmbedded:
      return IsSqliteFailure(codes.sqliteCode);
    default:
      return codes.records.empty() || std::any_of(codes.records.begin(), codes.records.end(), [&](const OdbcRecord& r) {
               return IsOdbcFailure(codes.source, r);
             });
  }
}

void ThrowEngineError(const std::string& message, EngineCodes codes) {
  if (IsDatabaseFailure(codes)) throw DatabaseFailure(message, std::move(codes));
  throw Error(message, std::move(codes));
}

}  // namespace ado::detail
