// The embedded engine: an SQLite file opened in place of an Access file.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

#include "ado/engines.h"
#include "ado/sql_text.h"
#include "ado/batch_timing.h"
#include "ado/sqlite_statistics.h"
#include "ado/sqlite_statements.h"

namespace ado::detail {

namespace {

using Clock = std::chrono::steady_clock;

std::mutex gTimingMutex;
BatchTiming gTiming;

// When a batching connection last left the lock free for other writers. One
// for the program, so that a transfer that reopens its connection every few
// thousand rows still pauses on time.
std::atomic<Clock::rep> gLastPause{Clock::now().time_since_epoch().count()};

// How many steps of the engine a running statement takes between two
// questions whether to stop it (ConnectionHooks::endStatement): a few
// microseconds of work, so a stop is heard at once and costs nothing.
constexpr int kStepsBetweenStopChecks = 1000;

// The log file left after the log starts over is cut back to this size, so
// that a long transfer does not leave a large file behind.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=4194304";

// The engine's count of its memory use takes a global lock around every
// allocation; nothing here reads it. Set once, before the engine's first use
// (refused, harmlessly, when the engine is already in use).
[[maybe_unused]] const int kWithoutMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Each entry of a batch is a savepoint, and the engine keeps the original of
// every page a savepoint changes in a statement journal, spilled into a
// temporary file once it passes 64 KB. Such a file is not emptied until the
// whole batch commits, so every entry of a batch wrote its pages there once
// more (twenty writes a row). Held in memory (-1: never spilled), the journal
// is emptied when each entry is released; it holds at most the pages one
// entry or one statement changes. (A positive threshold would also become the
// size of each piece of memory the journal takes.)
[[maybe_unused]] const int kStatementJournalInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1);

bool HasSqliteHeader(const std::string& path) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  if (!in.read(head, sizeof head)) return false;
  return std::memcmp(head, kMagic, sizeof head) == 0;
}

enum class ColumnKind : unsigned char { AsStored, Currency, Bool };

// Columns declared as money or yes/no read back as those kinds, since SQLite
// stores them as plain numbers.
bool ContainsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  for (std::size_t i = 0; i + lowerWord.size() <= text.size(); ++i)
    if (EqualsIgnoringCase(text.substr(i, lowerWord.size()), lowerWord)) return true;
  return false;
}

ColumnKind KindOfDeclared(const char* decltype_) {
  if (!decltype_) return ColumnKind::AsStored;
  const std::string_view t(decltype_);
  if (ContainsIgnoringCase(t, "currency") || ContainsIgnoringCase(t, "money")) return ColumnKind::Currency;
  for (const char* yesNo : {"bit", "yesno", "boolean", "logical", "bool"})
    if (EqualsIgnoringCase(t, yesNo)) return ColumnKind::Bool;
  return ColumnKind::AsStored;
}

Value AsDeclared(Value v, ColumnKind kind) {
  if (v.IsText() && !v.IsNumeric()) return v;  // not a number after all: left as text
  if (kind == ColumnKind::Currency) return Value(v.ToCurrency());
  return Value(v.ToBool());
}

// The value of column i, built in place in the row.
void ReadColumn(sqlite3_stmt* st, int i, ColumnKind kind, std::vector<Value>& row) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: row.push_back(Value::Null()); return;
    case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, i))); break;
    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
    default: {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      row.emplace_back(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
  }
  if (kind != ColumnKind::AsStored) row.back() = AsDeclared(std::move(row.back()), kind);
}

// "Select a, b From T ..." becomes "Select _rowid_, a, b From T ...".
std::string WithRowid(const std::string& sql) {
  auto start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || !EqualsIgnoringCase(std::string_view(sql).substr(start, 6), "select")) return "";
  std::string out;
  out.reserve(sql.size() + 9);
  out.append(sql, 0, start + 6).append(" _rowid_,").append(sql, start + 6);
  return out;
}

// Whoever must hear of a failed step of a statement: the engine, which checks
// whether the failure ended its transaction. Called while the step's error is
// being handled; raises that error, or the one that says what was lost.
class StepFailures {
 public:
  [[noreturn]] virtual void RaiseFailure(const Error& e) = 0;

 protected:
  ~StepFailures() = default;
};

// The rows of one statement, stepped one at a time; the statement is given
// back when the last row has been given or the cursor goes. The first step
// comes before the columns are read, so that they describe the statement as
// it runs, after any recompiling for a changed schema.
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(StatementLease st, bool rowidFirst, ResultSet& head, StepFailures& failures)
      : st_(std::move(st)), failures_(&failures), first_(rowidFirst ? 1 : 0) {
    havePending_ = st_.Step();
    head.rowidsTied = rowidFirst;
    sqlite3_stmt* s = st_.get();
    n_ = sqlite3_column_count(s);
    // A kept statement's columns are read from the engine once, and again
    // only after the engine has compiled it anew.
    auto* noted = st_.header();
    const int reprepares = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (noted && noted->noted && noted->reprepares == reprepares &&
        noted->columns.size() == static_cast<std::size_t>(n_ > first_ ? n_ - first_ : 0)) {
      head.columns = noted->columns;
      head.baseColumns = noted->baseColumns;
      head.namesUnique = noted->namesUnique;
      kinds_.reserve(noted->kinds.size());
      for (auto k : noted->kinds) kinds_.push_back(static_cast<ColumnKind>(k));
    } else {
      const auto count = static_cast<std::size_t>(n_ > first_ ? n_ - first_ : 0);
      head.columns.reserve(count);
      head.baseColumns.reserve(count);
      kinds_.reserve(count);
      for (int i = first_; i < n_; ++i) {
        auto name = sqlite3_column_name(s, i);
        auto origin = sqlite3_column_origin_name(s, i);
        head.columns.emplace_back(name ? name : "");
        head.baseColumns.emplace_back(origin ? origin : "");
        kinds_.push_back(KindOfDeclared(sqlite3_column_decltype(s, i)));
      }
      if (noted) {
        noted->columns = head.columns;
        noted->baseColumns = head.baseColumns;
        noted->kinds.clear();
        for (auto k : kinds_) noted->kinds.push_back(static_cast<unsigned char>(k));
        noted->namesUnique = NamesUnique(head.columns);
        head.namesUnique = noted->namesUnique;
        noted->reprepares = reprepares;
        noted->noted = true;
      }
    }
    if (!havePending_) st_ = StatementLease();
  }

  bool Fetch(ResultSet& rs) override {
    if (!st_.get()) return false;
    if (!havePending_ && !Step()) {
      st_ = StatementLease();
      return false;
    }
    havePending_ = false;
    auto* st = st_.get();
    std::vector<Value> row;
    row.reserve(kinds_.size());
    for (int i = first_; i < n_; ++i) ReadColumn(st, i, kinds_[static_cast<std::size_t>(i - first_)], row);
    // Row and rowid are added together, so that they stay paired.
    if (first_) rs.rowids.push_back(sqlite3_column_int64(st, 0));
    rs.rows.push_back(std::move(row));
    return true;
  }

 private:
  bool Step() {
    try {
      return st_.Step();
    } catch (const Error& e) {
      failures_->RaiseFailure(e);
    }
  }

  StatementLease st_;
  StepFailures* failures_;  // the engine, which outlives its cursors
  bool havePending_ = false;  // the first step gave a row not handed over yet
  int first_;  // 1 when the rowid comes first
  int n_ = 0;
  std::vector<ColumnKind> kinds_;
};

class SqliteEngine : public Engine, private StepFailures {
 public:
  SqliteEngine(const std::string& path, int commandTimeout, std::shared_ptr<ConnectionHooks> hooks)
      : path_(path), hooks_(std::move(hooks)) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
      throw Error("'" + path + "' is a folder, not a database file.");
    if (!std::filesystem::is_regular_file(path, ec)) throw Error("Could not find file '" + path + "'.");
    if (!HasSqliteHeader(path)) throw Error("Unrecognized database format '" + path + "'.");
    // A connection is used by one thread at a time: the engine's own locking
    // of each call is not needed.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw Error(msg + " '" + path + "'");
    }
    try {
      sqlite3_extended_result_codes(db_, 1);
      busyMs_ = commandTimeout > 0 && commandTimeout < INT_MAX / 1000 ? commandTimeout * 1000 : INT_MAX;
      sqlite3_busy_handler(db_, &SqliteEngine::OnBusy, this);
      RunWaitingForLock("PRAGMA journal_mode=WAL");
      Run("PRAGMA synchronous=NORMAL");
      Run(kJournalSizeLimit);
      statistics_ = std::make_unique<PlannerStatistics>(db_);
      statements_ = std::make_unique<StatementCache>(db_);
      if (hooks_ && hooks_->endStatement)
        sqlite3_progress_handler(db_, kStepsBetweenStopChecks, &SqliteEngine::OnProgress, this);
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
    {
      std::lock_guard<std::mutex> lock(gTimingMutex);
      timing_ = gTiming;
    }
  }

  // A transaction still open is rolled back; the batch around it, which holds
  // only transactions its callers committed, is kept. Nobody is left to raise
  // an error to when it cannot be: it goes to standard error.
  ~SqliteEngine() override {
    if (batched_) {
      try {
        if (entryOpen_) Rollback();
        CommitBatch();
      } catch (const std::exception& e) {
        try {
          std::cerr << "Corrisel: closing a database: " << e.what() << std::endl;
        } catch (...) {
        }
      }
    }
    statements_.reset();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (statistics_) statistics_->AtClose();
    sqlite3_close_v2(db_);
  }

  void Execute(const std::string& sql) override {
    RefuseAfterEnd();
    changes_ = -1;
    try {
      auto st = statements_->Prepare(sql);
      while (st.Step()) {
      }
    } catch (const Error& e) {
      RaiseFailure(e);
    }
    changes_ = sqlite3_changes64(db_);
    // A statement outside a transaction was a transaction of its own.
    if (sqlite3_get_autocommit(db_)) statistics_->Committed();
  }

  std::unique_ptr<Cursor> Open(const std::string& sql, bool withRowids, ResultSet& head) override {
    RefuseAfterEnd();
    StepFailures& failures = *this;
    try {
      if (withRowids) {
        auto tied = WithRowid(sql);
        if (!tied.empty()) {
          StatementLease st;
          try {
            st = statements_->Prepare(tied);
          } catch (const Error&) {
            // No rowid to be had (a view, a table without rowid): read as written.
          }
          if (st.get()) return std::make_unique<SqliteCursor>(std::move(st), true, head, failures);
        }
      }
      return std::make_unique<SqliteCursor>(statements_->Prepare(sql), false, head, failures);
    } catch (const Error& e) {
      RaiseFailure(e);
    }
  }

  // A transaction here always writes. Taking the write lock at its start waits
  // for another writer like any statement does; a deferred one that reads first
  // is refused the lock at once when another connection wrote meanwhile.
  void Begin() override {
    RefuseAfterEnd();
    try {
      // A batch begins with its first entry; without batches every
      // transaction is one of its own.
      if (!batched_ || sqlite3_get_autocommit(db_)) {
        RunWaitingForLock("BEGIN IMMEDIATE");
        transactionOpen_ = true;
        releasedInBatch_ = 0;
        batchStart_ = Clock::now();
      }
      if (!batched_) return;
      Run("SAVEPOINT entry");
      statistics_->SavepointBegan();
    } catch (const Error& e) {
      RaiseFailure(e);
    }
    entryOpen_ = true;
  }

  void Commit() override {
    RefuseAfterEnd();
    try {
      if (!batched_) {
        RefreshStatistics();
        Run("COMMIT");
        statistics_->Committed();
        transactionOpen_ = false;
        return;
      }
      Run("RELEASE entry");
      entryOpen_ = false;
      RefreshStatistics();
    } catch (const Error& e) {
      RaiseFailure(e);
    }
    entryOpen_ = false;
    ++releasedInBatch_;
    if (Clock::now() - batchStart_ < timing_.batch) return;
    CommitBatch();
    // Now and then the lock stays free long enough for a waiting writer.
    const Clock::time_point lastPause{Clock::duration{gLastPause.load()}};
    if (Clock::now() - lastPause >= timing_.pauseEvery) {
      std::this_thread::sleep_for(timing_.pause);
      gLastPause = Clock::now().time_since_epoch().count();
    }
  }

  // When the engine ended the transaction by itself, there is nothing left to
  // roll back, but what it took with it is said once more: the connection is
  // ready for the next transaction after that.
  void Rollback() override {
    RaisePendingEnd();
    if (!batched_) {
      Run("ROLLBACK");
      transactionOpen_ = false;
      return;
    }
    // The entry ended with a failed commit of its batch, which rolled it back.
    if (!entryOpen_) return;
    try {
      Run("ROLLBACK TO entry");
      statistics_->SavepointUndone();
      Run("RELEASE entry");
    } catch (const Error& e) {
      // Part of the entry may still be in the batch: none of it may be written.
      const bool lost = releasedInBatch_ > 0;
      DropBatch();
      if (lost)
        throw EntriesNotSaved(std::string(e.what()) + " (the entry could not be rolled back, nor the batch with it "
                              "committed: " + kEntriesNotSaved + ")");
      throw DatabaseFailure(std::string(e.what()) + " (the entry could not be rolled back; it was undone with its "
                            "transaction)");
    }
    entryOpen_ = false;
    CommitBatch();
  }

  void SetBatched(bool batched) override { batched_ = batched; }

  // An open entry is left alone, even when the engine has ended its
  // transaction: its own next step says so. Without batches there is nothing
  // to commit here: a transaction still open is one that nobody committed,
  // and only its rollback (or the close) may end it.
  void CommitBatch() override {
    if (!batched_ || entryOpen_) return;
    RaisePendingEnd();
    if (sqlite3_get_autocommit(db_)) return;
    try {
      RefreshStatistics();
      Run("COMMIT");
      statistics_->Committed();
    } catch (const Error& e) {
      // The lock must not stay held by a batch that cannot be written.
      const bool lost = releasedInBatch_ > 0;
      DropBatch();
      if (lost)
        throw EntriesNotSaved(std::string(e.what()) + " (the batch could not be committed: " + kEntriesNotSaved + ")");
      throw DatabaseFailure(std::string(e.what()) + " (the transaction could not be committed; it held no entry)");
    }
    transactionOpen_ = false;
    releasedInBatch_ = 0;
  }
  bool SupportsRowids() const override { return true; }
  bool Embedded() const override { return true; }
  std::int64_t RowsAffected() const override { return changes_; }
  std::optional<std::int64_t> LastInsertRowid() const override { return sqlite3_last_insert_rowid(db_); }

 private:
  // Some errors (a full disk or an I/O error in a statement, a failed commit)
  // make the engine roll back and end the whole transaction itself, entries
  // released into the batch before included. From then on every statement
  // would run and be committed on its own, outside the entry it belongs to:
  // each step of the connection is refused with the error that says so,
  // until the entry is rolled back or the batch committed (which raise it
  // once more and leave the connection ready), or the connection closes. The
  // error is a loss of committed work (EntriesNotSaved) only when entries
  // had been released into the batch since its last commit; otherwise the
  // failing entry (or, without batches, the transaction) alone was undone.
  void NoteEnd(const std::string& cause) {
    if (!ended_.empty() || !transactionOpen_ || !sqlite3_get_autocommit(db_)) return;
    transactionOpen_ = false;
    endedLost_ = batched_ && releasedInBatch_ > 0;
    releasedInBatch_ = 0;
    ended_ = cause + (endedLost_ ? std::string(" (the database engine ended the transaction itself: ") +
                                       kEntriesNotSaved + ")"
                     : batched_ ? " (the database engine ended the transaction itself: only the failing entry was "
                                  "undone)"
                                : " (the database engine ended the transaction itself and undid it)");
  }

  [[noreturn]] void RaiseEnd(const std::string& text) const {
    if (endedLost_) throw EntriesNotSaved(text);
    throw DatabaseFailure(text);
  }

  void RefuseAfterEnd() {
    NoteEnd("the transaction was ended");
    if (!ended_.empty()) RaiseEnd(ended_);
  }

  // Raises the end the engine noted, if any, and forgets it: called by the
  // step that ends the entry (its rollback, or the commit of the batch outside
  // one), after which the connection is ready for the next transaction.
  void RaisePendingEnd() {
    NoteEnd("the transaction was ended");
    if (ended_.empty()) return;
    const std::string text = std::move(ended_);
    ended_.clear();
    entryOpen_ = false;
    RaiseEnd(text);
  }

  // Called while a failed statement's error is handled: raises it, or, when
  // it ended the transaction, the error that says so.
  [[noreturn]] void RaiseFailure(const Error& e) override {
    NoteEnd(e.what());
    if (!ended_.empty()) RaiseEnd(ended_);
    throw;
  }

  // Brings the planner statistics up to date inside the open transaction, as
  // one of the engine's own steps, which a stop request does not interrupt. A
  // failure of theirs that ended the transaction is raised as a failed step's.
  void RefreshStatistics() {
    ownStatement_ = true;
    std::optional<DatabaseFailure> ended;
    try {
      ended = statistics_->Refresh();
    } catch (...) {
      ownStatement_ = false;
      throw;
    }
    ownStatement_ = false;
    if (ended) throw *ended;
  }

  // Rolls the whole batch back, the open entry with it.
  void DropBatch() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    entryOpen_ = false;
    transactionOpen_ = false;
    releasedInBatch_ = 0;
    ended_.clear();
  }

  // The engine's own statements (settings, transaction steps); the ones that
  // come again and again are kept compiled once the connection is set up.
  void Run(const std::string& sql) {
    ownStatement_ = true;
    struct Own {
      bool& flag;
      ~Own() { flag = false; }
    } own{ownStatement_};
    if (statements_) {
      auto st = statements_->PrepareKept(sql);
      while (st.Step()) {
      }
      return;
    }
    Statement st(db_, sql);
    while (st.Step()) {
    }
  }

  // Some statements (the switch of the journal mode, the start of a write
  // transaction while another connection holds the write lock) are refused at
  // once as busy, without the busy handler: they are tried again until the
  // busy timeout has passed.
  void RunWaitingForLock(const std::string& sql) {
    waitStart_ = Clock::now();
    waitAnnounced_ = false;
    inLockLoop_ = true;
    struct LoopEnd {
      bool& flag;
      ~LoopEnd() { flag = false; }
    } loopEnd{inLockLoop_};
    const auto deadline = waitStart_ + std::chrono::milliseconds(busyMs_);
    for (;;) {
      try {
        Run(sql);
        return;
      } catch (const Error&) {
        if ((sqlite3_extended_errcode(db_) & 0xFF) != SQLITE_BUSY) throw;
        AnnounceWait();
        if (Clock::now() >= deadline || WaitEnded()) throw;
        SleepUnlessEnded(std::chrono::milliseconds(20));
      }
    }
  }

  // The engine's busy handler: a statement that needs a lock another
  // connection holds waits in sleeps that grow as those of SQLite's own
  // handler do (1 ms up to 100 ms), until the busy timeout has passed since
  // the wait began. The hooks hear once that a wait began and may end it
  // between two sleeps. 0 gives up: the statement fails as busy.
  static int OnBusy(void* self, int count) noexcept {
    try {
      return static_cast<SqliteEngine*>(self)->WaitForLock(count) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  bool WaitForLock(int count) {
    static constexpr int kSleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const auto now = Clock::now();
    if (count == 0 && !inLockLoop_) {
      waitStart_ = now;
      waitAnnounced_ = false;
    }
    if (count == 0) AnnounceWait();
    const auto left = std::chrono::milliseconds(busyMs_) - (now - waitStart_);
    if (left <= Clock::duration::zero() || WaitEnded()) return false;
    const int step = kSleepsMs[std::min<std::size_t>(static_cast<std::size_t>(count), std::size(kSleepsMs) - 1)];
    SleepUnlessEnded(std::min<Clock::duration>(std::chrono::milliseconds(step), left));
    return !WaitEnded();
  }

  // Sleeps in slices of 10 ms at most, so that a request to end the wait is
  // heard at once.
  void SleepUnlessEnded(Clock::duration d) {
    const auto until = Clock::now() + d;
    for (auto now = Clock::now(); now < until && !WaitEnded(); now = Clock::now())
      std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::milliseconds(10)));
  }

  void AnnounceWait() {
    if (waitAnnounced_) return;
    waitAnnounced_ = true;
    if (hooks_ && hooks_->onWaitForWriter) hooks_->onWaitForWriter(path_, busyMs_ / 1000);
  }

  bool WaitEnded() const { return hooks_ && hooks_->endWait && hooks_->endWait(); }

  // The engine's progress handler: nonzero interrupts the running statement.
  // Only a statement inside a transaction is interrupted, and none of the
  // engine's own: the engine asks at a statement's end as well, after a
  // COMMIT (or a write outside a transaction) has written everything, and an
  // interrupt there would turn what was saved into a failure.
  static int OnProgress(void* self) noexcept {
    auto* engine = static_cast<SqliteEngine*>(self);
    if (engine->ownStatement_ || sqlite3_get_autocommit(engine->db_)) return 0;
    try {
      return engine->hooks_->endStatement() ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  std::string path_;
  std::shared_ptr<ConnectionHooks> hooks_;
  Clock::time_point waitStart_;
  bool waitAnnounced_ = false;
  bool inLockLoop_ = false;  // RunWaitingForLock is retrying a statement
  bool ownStatement_ = false;  // Run is stepping one of the engine's own statements
  sqlite3* db_ = nullptr;
  int busyMs_ = 0;
  bool batched_ = false;
  bool entryOpen_ = false;  // a savepoint of the batch is open
  // A transaction this engine began (the batch, or a transaction of its own
  // when it does not batch) is open as far as it knows.
  bool transactionOpen_ = false;
  // The error to raise after the engine ended the transaction by itself, and
  // whether committed entries went with it.
  std::string ended_;
  bool endedLost_ = false;
  // Entries released into the open batch since it began or was last committed.
  int releasedInBatch_ = 0;
  BatchTiming timing_;
  Clock::time_point batchStart_;
  std::unique_ptr<PlannerStatistics> statistics_;
  std::unique_ptr<StatementCache> statements_;
  std::int64_t changes_ = -1;
};

}  // namespace

std::unique_ptr<Engine> OpenSqliteEngine(const std::string& path, int commandTimeout,
                                         std::shared_ptr<ConnectionHooks> hooks) {
  return std::make_unique<SqliteEngine>(path, commandTimeout, std::move(hooks));
}

}  // namespace ado::detail

namespace ado {

void SetBatchTiming(const BatchTiming& timing) {
  std::lock_guard<std::mutex> lock(detail::gTimingMutex);
  detail::gTiming = timing;
}

}  // namespace ado
