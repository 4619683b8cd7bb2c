#pragma once
// Connection to one database: the embedded SQLite engine or an ODBC driver,
// chosen from the connection string when it is opened.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/error.h"
#include "ado/value.h"
#include "ado/write_access.h"

namespace ado {

// What a query gives back: its columns and the rows read so far (every row
// once the query has been read to the end).
struct ResultSet {
  std::vector<std::string> columns;       // names as the engine gives them
  std::vector<std::vector<Value>> rows;
  std::vector<std::int64_t> rowids;       // filled when the engine could tie rows to a table
  // The table column behind each result column, as far as the engine tells
  // (empty for an expression or when unknown).
  std::vector<std::string> baseColumns;
  // True when rowids holds the rowid of every row (asked for and available).
  bool rowidsTied = false;
  // Whether no two column names are equal, case aside, when the engine
  // already knows it.
  std::optional<bool> namesUnique;
};

// A query whose rows the engine hands over one at a time. It holds a
// statement of the engine until it has given its last row or is destroyed,
// and must be gone before its engine is.
class Cursor {
 public:
  virtual ~Cursor() = default;
  // Appends the next row to rs (and its rowid where rs.rowidsTied); false
  // when there are no more rows, after which the statement is released.
  virtual bool Fetch(ResultSet& rs) = 0;
};

// One database engine behind a connection.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual void Execute(const std::string& sql) = 0;
  // Starts a query: fills head with its columns (no rows yet) and returns its
  // rows to fetch.
  virtual std::unique_ptr<Cursor> Open(const std::string& sql, bool withRowids, ResultSet& head) = 0;
  // A query read to the end at once.
  ResultSet Query(const std::string& sql, bool withRowids);
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Whether Begin .. Commit are grouped into batches (see batch_timing.h);
  // an engine that cannot batch keeps one transaction each.
  virtual void SetBatched(bool batched) { (void)batched; }
  // Commits the outer transaction of a batch, when one is open and no
  // transaction is open inside it.
  virtual void CommitBatch() {}
  virtual bool SupportsRowids() const = 0;
  // Whether this is the embedded SQLite engine, whose schema the program may
  // inspect and add indexes to (a server's belongs to its administrator).
  virtual bool Embedded() const { return false; }
  // Rows changed by the last Execute; -1 when the engine cannot tell.
  virtual std::int64_t RowsAffected() const { return -1; }
  // The rowid of the last row inserted, where the engine has rowids.
  virtual std::optional<std::int64_t> LastInsertRowid() const { return std::nullopt; }
  // See Connection::HoldFile.
  virtual std::shared_ptr<const void> HoldFile() const { return nullptr; }
  // See Connection::CheckWritable.
  virtual std::optional<WriteRefusal> CheckWritable() const { return std::nullopt; }
};

// Hooks a connection calls; the window hands the same hooks to every connection
// it creates, so tests can watch statements and make an open fail.
struct ConnectionHooks {
  // Every statement executed or opened, in order, with the connection string.
  std::function<void(const std::string& connectionString, const std::string& sql)> onStatement;
  // Called before an open; it may throw ado::Error to make the open fail.
  std::function<void(const std::string& connectionString)> onOpen;
  // Called once when a statement of the embedded engine starts to wait for
  // another program that is writing its file, with the file and the longest
  // wait in seconds (the connection's CommandTimeout). The wait lasts that
  // long in all, however often the statement meets the lock (the switch of
  // the file to WAL before it included); when it runs out, the statement
  // fails with an error that names the file and the statement.
  std::function<void(const std::string& file, int seconds)> onWaitForWriter;
  // Asked again and again while such a wait lasts: true ends it at once, and
  // the statement fails as when the wait runs out.
  std::function<bool()> endWait;
  // Asked now and then (every thousand or so steps of the engine) while a
  // statement of the embedded engine runs inside a transaction: true
  // interrupts it, and it fails ("interrupted"); the engine rolls the whole
  // transaction back itself when the statement was a write, and otherwise the
  // caller must (the statement may have done its work before it was asked at
  // its end). Never asked outside a transaction, nor while the engine begins,
  // commits or rolls back one: the end of such a statement is asked about
  // too, and an interrupt there would report as failed what was written. Only
  // connections opened while the hook is set ask it; the others pay nothing
  // for it.
  std::function<bool()> endStatement;
  // Called when the embedded engine closes a file that the program switched
  // from rollback-journal mode to WAL to write it, and cannot put it back:
  // the file stays in WAL, with its marker beside it, until the program's
  // next run that writes it. `error` is empty when another program keeps the
  // file open (the usual cause), else the engine's message. Without this
  // hook it is said on standard error.
  std::function<void(const std::string& file, const std::string& error)> onLeftInWal;
};

// Whoever holds a query of a connection open with rows still unread (a
// recordset): the connection has it read the rest before it runs anything
// else, so no engine statement stays pending across other statements,
// commits, rollbacks or drops.
class PendingReader {
 public:
  // Reads every remaining row and lets go of the engine statement. Errors
  // are kept by the reader, to be raised when it reaches the rows it lacks.
  virtual void ReadRest() noexcept = 0;

 protected:
  ~PendingReader() = default;
};

// A value as it is written into a connection string after "key=": a value
// holding ";" or starting with "{" is wrapped in braces, with each "}" inside
// doubled, so that it is read back whole; any other value stands as it is.
std::string ConnectionStringValue(const std::string& value);

// Opens the engine that a connection string names (see connection.cpp). The
// embedded engine keeps `hooks` for its waits for other writers.
std::unique_ptr<Engine> OpenEngine(const std::string& connectionString, int commandTimeout,
                                   std::shared_ptr<ConnectionHooks> hooks = nullptr);

namespace detail {
struct NamedSource;
}

class Connection {
 public:
  explicit Connection(std::shared_ptr<ConnectionHooks> hooks = nullptr);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Setting the connection string of an open connection is an error.
  void SetConnectionString(const std::string& s);
  const std::string& ConnectionString() const { return connectionString_; }

  int CommandTimeout = 30;  // seconds; the SQLite busy timeout
  int CursorLocation = 2;   // accepted, no effect
  int Mode = 0;             // accepted, no effect
  // Read when the connection opens. On the embedded engine each BeginTrans ..
  // CommitTrans then becomes a savepoint inside an outer transaction that is
  // committed about every 50 ms at a CommitTrans, by CommitBatch, after a
  // RollbackTrans (the transactions committed before it are kept) and on
  // Close (see batch_timing.h). Another connection sees a transaction only
  // once its batch is committed. ODBC connections commit each one on its own.
  //
  // When the embedded engine ends a transaction by itself (a full disk, an
  // I/O error) or a batch cannot be committed, the transactions committed
  // into the batch since its last commit are lost: the error raised is an
  // EntriesNotSaved that says so (a DatabaseFailure when the batch held none
  // of them, and without batches). After the engine ended a transaction,
  // every statement, query and commit of the connection raises it, so that
  // nothing more of the transaction runs on its own, until RollbackTrans (or
  // CommitBatch, outside a transaction) has raised it once more, or the
  // connection is closed. Through ODBC to SQL Server the server is asked,
  // after any error inside a transaction, whether it still holds it: one it
  // ended makes the error a DatabaseFailure, raised likewise by every step
  // until RollbackTrans, which then succeeds.
  bool BatchTransactions = false;

  // Opens on ConnectionString; an open connection is an error.
  void Open();
  // Closing a closed connection is an error. An open transaction is rolled
  // back, and the batch committed; nothing else is ever committed here, even
  // when the rollback fails. The connection is closed in any case; the error
  // of a batch that was lost (EntriesNotSaved) is raised then, other
  // failures of the rollback are not.
  void Close();
  int State() const { return engine_ ? 1 : 0; }  // 0 closed, 1 open

  // Runs exactly one statement; text after it other than blanks and one ";" is an error.
  void Execute(const std::string& sql);
  // A query read to the end at once.
  ResultSet Query(const std::string& sql, bool withRowids);
  // A query whose rows are fetched as they are wanted. The reader is asked to
  // read the rest before this connection runs anything else (statement,
  // query, transaction, close), until it calls Release.
  std::unique_ptr<Cursor> OpenCursor(const std::string& sql, bool withRowids, ResultSet& head,
                                     PendingReader& reader);
  // The reader no longer holds a statement of this connection.
  void Release(const PendingReader& reader);
  // Has every reader of this connection read the rest of its rows.
  void ReadPending();

  void BeginTrans();
  void CommitTrans();    // error without an open transaction
  // Error without an open transaction. In a batch, the transactions committed
  // before this one are committed to the database as well. The transaction is
  // over even when this raises.
  void RollbackTrans();
  bool InTransaction() const { return inTransaction_; }
  // Commits what the batch holds, so that no lock is held while nothing is
  // being written (a message box, the end of a pass). Does nothing on a
  // closed connection, outside a batch, or while a transaction is open.
  void CommitBatch();

  bool SupportsRowids() const;
  // Whether the open connection runs on the embedded SQLite engine.
  bool Embedded() const;
  // Rows changed by the last Execute (-1 when the engine cannot tell).
  std::int64_t RecordsAffected() const;
  std::optional<std::int64_t> LastInsertRowid() const;
  // On the embedded engine: counts as the program's connection to the file
  // until the result goes, so that closing this connection and opening
  // another one on the file meanwhile leaves its journal mode as it is
  // (rather than put it back, to be switched to WAL again by the next write).
  std::shared_ptr<const void> HoldFile() const;
  // Whether this user may write the database of the open connection as the
  // engine writes it (see write_access.h): what stands in the way, or nothing.
  // Asked before a run's first write, so that a file it could not write is
  // refused by name before anything is changed. An ODBC connection has no
  // file of its own to check: nothing.
  std::optional<WriteRefusal> CheckWritable() const;
  // Expires when this connection object goes, so a recordset can tell that
  // the connection it was opened on no longer exists.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

 private:
  Engine& engine();
  void notify(const std::string& sql);
  // Runs `step` of the engine; an error it raises is raised once more naming
  // this connection's database ("file: <path>" for the embedded engine, the
  // database or DSN for ODBC) unless its text names it already.
  template <class Step>
  auto named(Step&& step) const -> decltype(step());
  [[noreturn]] void rethrowNamed() const;

  std::shared_ptr<ConnectionHooks> hooks_;
  std::string connectionString_;
  std::unique_ptr<Engine> engine_;
  bool inTransaction_ = false;
  std::vector<PendingReader*> pending_;  // readers holding an engine statement
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
  // What this connection's errors name; set when it opens.
  std::shared_ptr<const detail::NamedSource> source_;
};

}  // namespace ado
