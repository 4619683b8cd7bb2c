#include "ado/engine_failures.h"

#include <sqlite3.h>

namespace ado::detail {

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

// A lost connection (08), a transaction the server rolled back, such as a
// deadlock's victim (40), a transaction in a state that allows no more (25),
// a timeout or a cancelled call (HYT00, HYT01, HY008) and memory (HY001) are
// failures; so is the general error (HY000), which drivers give for failed
// reads and writes of the database. The SQLite ODBC driver gives that state
// for every error, with its engine's result code as the native error (1 to
// 28, numbers no SQL Server message has): those are judged as the embedded
// engine judges them. A missing table or column, a syntax error (42), a value
// (22) or a constraint (23) is the statement's.
bool IsOdbcFailure(const std::string& state, long native) {
  const std::string cls = state.substr(0, 2);
  if (state == "HY000" || state == "S1000")
    return native >= 1 && native <= 28 ? IsSqliteFailure(static_cast<int>(native)) : true;
  return state.empty() || cls == "08" || cls == "40" || cls == "25" || state.rfind("HYT", 0) == 0 ||
         state.rfind("S1T", 0) == 0 || state == "HY008" || state == "HY001" || state == "S1008";
}

}  // namespace ado::detail
