#pragma once
// Which errors of an engine are errors of the database itself
// (DatabaseFailure) rather than of the statement that met them.
#include <string>

namespace ado::detail {

// An SQLite result code (extended or primary): a failed read or write, a full
// disk, a lock, an interrupt, a damaged file, memory. A missing table, a
// syntax error, a constraint or a value of the wrong type is the statement's.
bool IsSqliteFailure(int resultCode);

// An ODBC diagnostic, by its SQLSTATE and native error.
bool IsOdbcFailure(const std::string& state, long native);

}  // namespace ado::detail
