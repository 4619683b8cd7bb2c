#pragma once
// Run-time errors of the program and of the database layer. Every failure that
// the window's error handler must catch is an ado::Error.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ado {

// Where an error of the database layer came from: the embedded SQLite engine,
// or an ODBC connection, by the driver and the database it reached (asked
// once, when the connection opens).
enum class ErrorSource {
  kProgram,     // none: the program's own error (a conversion, a closed object)
  kEmbedded,    // the embedded SQLite engine
  kSqliteOdbc,  // the SQLite ODBC driver
  kSqlServer,   // any ODBC driver connected to Microsoft SQL Server
  kOtherOdbc,   // any other ODBC driver
};

// One diagnostic record of an ODBC driver.
struct OdbcRecord {
  std::string state;  // the SQLSTATE
  long native = 0;    // the driver's or the server's own error number
};

// The engine's own codes behind an error, as the engine reported them.
struct EngineCodes {
  ErrorSource source = ErrorSource::kProgram;
  int sqliteCode = 0;               // the embedded engine: SQLite's extended result code
  std::vector<OdbcRecord> records;  // ODBC: every diagnostic record, in order
  // The server no longer holds the transaction the error happened in, or
  // could not say that it still does, when asked after the error.
  bool transactionGone = false;
  // Asked after the error, the driver said the connection is dead: the server
  // closed it or the network lost it (FreeTDS reports that as a mere warning
  // state, 01000 with its own number 20017).
  bool connectionDead = false;
};

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, EngineCodes codes = {})
      : std::runtime_error(message), codes_(std::make_shared<const EngineCodes>(std::move(codes))) {}
  const EngineCodes& codes() const { return *codes_; }

 private:
  // Shared, so that copying the error never throws.
  std::shared_ptr<const EngineCodes> codes_;
};

// An error of the database itself, not of the statement or the values it
// read: a read or write of the file that failed, a full disk, a lost
// connection, a deadlock, a wait for a lock that ran out, a statement that
// was interrupted, a transaction that the engine or server ended by itself.
// A procedure that traps its own errors (a lookup that gives 0 when it fails)
// traps those of its statement and values only, never this one: the entry it
// belongs to must fail and be undone whole. An engine's error is one when its
// codes say so (engine_failures.h).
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

// A run refused for what was found of its database before anything was read
// or changed (a log beside the file that belongs to a file it replaced, a
// file this user may not write): said in Thai, the staff's language, and in
// English. what() gives the English; a person is shown both (BothLanguages).
class Refusal : public Error {
 public:
  Refusal(const std::string& thai, const std::string& english, EngineCodes codes = {})
      : Error(english, std::move(codes)), thai_(std::make_shared<const std::string>(thai)) {}
  const std::string& thai() const { return *thai_; }

 private:
  std::shared_ptr<const std::string> thai_;  // shared, as the codes are
};

// What to show a person of an error: a refusal's Thai, then its English; any
// other error's text.
std::string BothLanguages(const std::exception& e);

// Raises the error being handled once more, its text preceded by `context`
// (which names the table, the row, the counter), as the same kind of error
// with the same engine codes: a DatabaseFailure stays one, and so does a loss
// of committed work. Call only from a catch block.
[[noreturn]] void RethrowWithContext(const std::string& context);

// Raises the error being handled once more with " (`source`)" after its
// text, as the same kind of error with the same engine codes, unless its
// text already holds `name` (the database the source names): so an error of
// a run on two databases says which one it came from, once. Errors that are
// not an ado::Error pass unchanged. Call only from a catch block.
[[noreturn]] void RethrowNamingSource(const std::string& name, const std::string& source);

// The conversion errors of the original runtime, with their usual wording.
[[noreturn]] void ThrowInvalidUseOfNull();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowTypeMismatch();

}  // namespace ado
