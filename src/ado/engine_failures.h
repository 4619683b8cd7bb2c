#pragma once
// Which errors of an engine are errors of the database itself
// (DatabaseFailure) rather than of the statement that met them.
#include <string>

#include "ado/error.h"

namespace ado::detail {

// An SQLite result code (extended or primary): a failed read or write, a full
// disk, a lock, an interrupt, a damaged file, memory. A missing table, a
// syntax error, a constraint or a value of the wrong type is the statement's.
// The part of IsDatabaseFailure that judges SQLite's codes.
bool IsSqliteFailure(int resultCode);

// The one judgement of an error by the codes its engine reported: whether it
// is a failure of the database itself.
bool IsDatabaseFailure(const EngineCodes& codes);

// Raises `message` with its codes, as a DatabaseFailure when they say so and
// as a plain Error otherwise.
[[noreturn]] void ThrowEngineError(const std::string& message, EngineCodes codes);

}  // namespace ado::detail
