#pragma once
// Run-time errors of the program and of the database layer. Every failure that
// the window's error handler must catch is an ado::Error.
#include <stdexcept>
#include <string>

namespace ado {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An error of the database itself, not of the statement or the values it
// read: a read or write of the file that failed, a full disk, a lost
// connection, a deadlock, a wait for a lock that ran out, a statement that
// was interrupted, a transaction that the engine or server ended by itself.
// A procedure that traps its own errors (a lookup that gives 0 when it fails)
// traps those of its statement and values only, never this one: the entry it
// belongs to must fail and be undone whole.
class DatabaseFailure : public Error {
 public:
  using Error::Error;
};

// The words of every error after which transactions a caller had already
// committed are gone: the database engine ended a batch of them, or the
// batch could not be committed.
inline constexpr const char* kEntriesNotSaved = "the entries since the last commit were not saved";

// Such an error: a loss of committed work, known by this type alone. Whoever
// ignores the failures of a rollback or a close still reports this one:
// nothing else tells the user what was lost.
class EntriesNotSaved : public DatabaseFailure {
 public:
  using DatabaseFailure::DatabaseFailure;
};

// Raises the error being handled once more, its text preceded by `context`
// (which names the table, the row, the counter), as the same kind of error:
// a DatabaseFailure stays one, and so does a loss of committed work. Call
// only from a catch block.
[[noreturn]] void RethrowWithContext(const std::string& context);

// The conversion errors of the original runtime, with their usual wording.
[[noreturn]] void ThrowInvalidUseOfNull();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowTypeMismatch();

}  // namespace ado
