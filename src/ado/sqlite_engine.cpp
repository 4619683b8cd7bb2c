// The embedded engine: an SQLite file opened in place of an Access file.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "ado/engines.h"
#include "ado/sql_text.h"
#include "ado/batch_timing.h"
#include "ado/sqlite_journal_mode.h"
#include "ado/sqlite_lock_wait.h"
#include "ado/sqlite_shared_memory.h"
#include "ado/sqlite_statistics.h"
#include "ado/sqlite_statements.h"
#include "ado/sqlite_transaction_state.h"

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

// Bytes of the file's header as the engine's own file layer reads them. A
// descriptor of our own would not do: closing it would drop the locks that
// other connections of the program hold on the file.
bool ReadHeader(sqlite3* db, unsigned char* out, int n, int offset) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return false;
  return file->pMethods->xRead(file, out, n, offset) == SQLITE_OK;
}

bool HasSqliteHeader(sqlite3* db) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  unsigned char head[16] = {};
  return ReadHeader(db, head, sizeof head, 0) && std::memcmp(head, kMagic, sizeof head) == 0;
}

bool IsWal(const std::string& journalMode) { return EqualsIgnoringCase(journalMode, "wal"); }

// The journal mode that the file's header gives (bytes 18 and 19: 1 for a
// rollback journal, 2 for WAL), as it is on disk now. A connection's own
// answer (PRAGMA journal_mode) is the mode it last saw: another process may
// have switched the file since.
enum class ModeOnDisk { RollbackJournal, Wal, Unknown };

ModeOnDisk JournalModeOnDisk(sqlite3* db) {
  unsigned char b[2] = {};
  if (!ReadHeader(db, b, sizeof b, 18)) return ModeOnDisk::Unknown;
  if (b[0] == 1 && b[1] == 1) return ModeOnDisk::RollbackJournal;
  return b[0] == 2 && b[1] == 2 ? ModeOnDisk::Wal : ModeOnDisk::Unknown;
}

// Pages the connection has written to the file or its log so far. A commit
// that changed anything writes one at least (the header's change counter, or
// the log's commit record); one that changed nothing writes none.
std::int64_t PagesWritten(sqlite3* db) {
  int now = 0, highest = 0;
  sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &now, &highest, 0);
  return now;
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
  // Opening takes no lock on the file (only the first bytes of its header
  // are read): a wait for another program comes with the first statement,
  // as part of it. Except where the file is found in WAL in a folder where
  // WAL cannot work: the connection then takes it alone at once (see
  // TakeWithoutSharedMemory).
  SqliteEngine(const std::string& path, int commandTimeout, std::shared_ptr<ConnectionHooks> hooks)
      : path_(path),
        hooks_(std::move(hooks)),
        db_(OpenFile(path)),
        transaction_(db_),
        journal_(path),
        wait_(db_, path, commandTimeout, hooks_) {
    try {
      sqlite3_extended_result_codes(db_, 1);
      Run(kJournalSizeLimit);
      statistics_ = std::make_unique<PlannerStatistics>(db_);
      statements_ = std::make_unique<StatementCache>(db_);
      if (hooks_ && hooks_->endStatement)
        sqlite3_progress_handler(db_, kStepsBetweenStopChecks, &SqliteEngine::OnProgress, this);
      if (JournalModeOnDisk(db_) == ModeOnDisk::Wal && WhyNoWal()) TakeWithoutSharedMemory();
    } catch (...) {
      // The engine closes only once its kept statements are gone; the lock
      // the connection took goes with it.
      statements_.reset();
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
          std::cerr << "Corrisel: closing " << path_ << ": " << e.what() << std::endl;
        } catch (...) {
        }
      }
    }
    statements_.reset();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (statistics_) statistics_->AtClose();
    // The statistics are written first, in the mode the run wrote in.
    std::optional<std::string> keptInWal;
    try {
      journal_.Close(
          [&] {
            keptInWal = PutBackRollbackJournal();
            return !keptInWal;
          },
          [&] { return JournalModeOnDisk(db_) != ModeOnDisk::RollbackJournal; });
    } catch (...) {
    }
    sqlite3_close_v2(db_);
    try {
      if (keptInWal) SayKeptInWal(*keptInWal);
    } catch (...) {
    }
  }

  void Execute(const std::string& sql) override {
    transaction_.RefuseAfterEnd();
    const FlagWhile statement = wait_.CallersStatement();
    changes_ = -1;
    const std::int64_t pagesBefore = PagesWritten(db_);
    try {
      auto st = statements_->Prepare(sql);
      if (!sqlite3_stmt_readonly(st.get())) BeforeWrite();
      while (st.Step()) {
      }
    } catch (const Error& e) {
      RaiseFailure(e, sql);
    }
    changes_ = sqlite3_changes64(db_);
    // A statement outside a transaction was a transaction of its own.
    if (sqlite3_get_autocommit(db_)) Committed(pagesBefore);
  }

  std::unique_ptr<Cursor> Open(const std::string& sql, bool withRowids, ResultSet& head) override {
    transaction_.RefuseAfterEnd();
    const FlagWhile statement = wait_.CallersStatement();
    StepFailures& failures = *this;
    try {
      StatementLease st;
      if (withRowids) {
        auto tied = WithRowid(sql);
        if (!tied.empty()) {
          try {
            st = statements_->Prepare(tied);
          } catch (const Error&) {
            // No rowid to be had (a view, a table without rowid): read as written.
          }
        }
      }
      const bool rowidFirst = st.get() != nullptr;
      if (!rowidFirst) st = statements_->Prepare(sql);
      if (!sqlite3_stmt_readonly(st.get())) BeforeWrite();
      return std::make_unique<SqliteCursor>(std::move(st), rowidFirst, head, failures);
    } catch (const Error& e) {
      RaiseFailure(e, sql);
    }
  }

  // A transaction here always writes. Taking the write lock at its start waits
  // for another writer like any statement does; a deferred one that reads first
  // is refused the lock at once when another connection wrote meanwhile.
  void Begin() override {
    transaction_.RefuseAfterEnd();
    const FlagWhile statement = wait_.CallersStatement();
    try {
      // A batch begins with its first entry; without batches every
      // transaction is one of its own.
      if (!batched_ || sqlite3_get_autocommit(db_)) {
        BeforeWrite();
        RunWaitingForLock(kBeginWrite);
        transaction_.Began();
        batchStart_ = Clock::now();
      }
      if (!batched_) return;
      Run("SAVEPOINT entry");
      statistics_->SavepointBegan();
    } catch (const Error& e) {
      RaiseFailure(e, kBeginWrite);
    }
    entryOpen_ = true;
  }

  void Commit() override {
    transaction_.RefuseAfterEnd();
    try {
      if (!batched_) {
        RefreshStatistics();
        const std::int64_t pagesBefore = PagesWritten(db_);
        Run("COMMIT");
        Committed(pagesBefore);
        transaction_.Closed();
        return;
      }
      Run("RELEASE entry");
      entryOpen_ = false;
      RefreshStatistics();
    } catch (const Error& e) {
      RaiseFailure(e);
    }
    entryOpen_ = false;
    transaction_.Released();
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
      transaction_.Closed();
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
      const bool lost = transaction_.HoldsReleasedEntries();
      DropBatch();
      if (lost)
        throw EntriesNotSaved(std::string(e.what()) + " (the entry could not be rolled back, nor the batch with it "
                              "committed: " + kEntriesNotSaved + ")", e.codes());
      throw DatabaseFailure(std::string(e.what()) + " (the entry could not be rolled back; it was undone with its "
                            "transaction)", e.codes());
    }
    entryOpen_ = false;
    CommitBatch();
  }

  void SetBatched(bool batched) override {
    batched_ = batched;
    transaction_.SetBatched(batched);
  }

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
      const std::int64_t pagesBefore = PagesWritten(db_);
      Run("COMMIT");
      Committed(pagesBefore);
    } catch (const Error& e) {
      // The lock must not stay held by a batch that cannot be written.
      const bool lost = transaction_.HoldsReleasedEntries();
      DropBatch();
      if (lost)
        throw EntriesNotSaved(std::string(e.what()) + " (the batch could not be committed: " + kEntriesNotSaved + ")",
                              e.codes());
      throw DatabaseFailure(std::string(e.what()) + " (the transaction could not be committed; it held no entry)",
                            e.codes());
    }
    transaction_.Closed();
  }
  bool SupportsRowids() const override { return true; }
  bool Embedded() const override { return true; }
  std::int64_t RowsAffected() const override { return changes_; }
  std::optional<std::int64_t> LastInsertRowid() const override { return sqlite3_last_insert_rowid(db_); }
  std::shared_ptr<const void> HoldFile() const override { return std::make_shared<FoundJournalMode>(path_); }
  std::optional<WriteRefusal> CheckWritable() const override { return CheckWriteAccess(path_); }

 private:
  static constexpr const char* kBeginWrite = "BEGIN IMMEDIATE";
  // How long a connection waits to hold alone a file found in WAL where WAL
  // cannot work (see TakeWithoutSharedMemory): a run of the program puts such
  // a file back well within it.
  static constexpr int kWaitForFileAloneMs = 2000;

  // The file, opened but not read beyond its first bytes; never created.
  static sqlite3* OpenFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
      throw Error("'" + path + "' is a folder, not a database file.");
    if (!std::filesystem::is_regular_file(path, ec)) throw Error("Could not find file '" + path + "'.");
    // A connection is used by one thread at a time: the engine's own locking
    // of each call is not needed.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw Error(msg + " '" + path + "'");
    }
    if (!HasSqliteHeader(db)) {
      sqlite3_close(db);
      throw Error("Unrecognized database format '" + path + "'.");
    }
    if (auto found = LogOfAReplacedFile(db, path)) {
      sqlite3_close(db);
      throw std::move(*found);
    }
    return db;
  }

  // A run of the program that did not end (a kill, a power cut) leaves the
  // file in WAL, its marker beside it and saved work in its log. The engine
  // reads a log beside a file whatever the file's header says; a file whose
  // header says rollback journal with the marker and such a log beside it
  // was put there since (a backup restored over it), and its pages would be
  // overwritten with the log of the file it replaced ("database disk image
  // is malformed"). All of them are beside the real file when `path` is a
  // link. Says what was found, before anything is read.
  static std::optional<Refusal> LogOfAReplacedFile(sqlite3* db, const std::string& path) {
    constexpr std::uintmax_t kLogHeaderBytes = 32;
    std::error_code ec;
    const auto real = std::filesystem::canonical(path, ec);
    if (ec) return std::nullopt;
    const std::string file = real.string();
    const std::string log = file + "-wal", shm = file + "-shm", marker = WalMarker::PathOf(file);
    const std::uintmax_t logBytes = std::filesystem::file_size(log, ec);
    if (ec || logBytes < kLogHeaderBytes || !WalMarker::Exists(file) ||
        JournalModeOnDisk(db) != ModeOnDisk::RollbackJournal)
      return std::nullopt;
    const bool link = file != path;
    const std::string thai =
        "ไฟล์ " + path + (link ? " (ซึ่งชี้ไปยัง " + file + ")" : "") +
        " อยู่ในโหมด rollback journal แต่ข้างไฟล์มี " + marker +
        " ซึ่งค้างจากการทำงานของโปรแกรมนี้ที่ไม่ได้จบตามปกติ (การทำงานนั้นเปลี่ยนไฟล์เป็นโหมด WAL ไว้) และมีไฟล์ log "
        "ของการทำงานนั้น " + log + " อยู่ด้วย แสดงว่าไฟล์นี้ถูกแทนที่ภายหลัง (อาจมีการนำไฟล์สำรองมาวางทับ) "
        "และ log นั้นเป็นของไฟล์เดิมที่ถูกแทนที่ไป โปรแกรมจึงยังไม่อ่านไฟล์นี้\n"
        "หากไฟล์นี้เป็นไฟล์สำรองที่นำมาวางคืน ให้ลบ " + log + " และ " + shm +
        " ออกก่อน แล้วจึงเริ่มใหม่ มิฉะนั้นให้นำไฟล์เดิมที่อยู่คู่กับสองไฟล์นั้นกลับมาวางไว้ที่เดิม";
    const std::string english =
        "'" + path + "'" + (link ? " (a link to " + file + ")" : "") +
        " is in rollback-journal mode, but beside it are " + marker +
        ", left by a run of this program that did not end (it had switched the file to WAL), and that run's "
        "log " + log + ": the file was replaced since (a backup restored over it?), and the log belongs to the "
        "file it replaced, so the file was not read. If this file is a backup you restored, remove " + log +
        " and " + shm + " first; otherwise put back the file that was there with them.";
    return Refusal(thai, english);
  }

  // A write is about to begin outside any transaction. A file in
  // rollback-journal mode is written in that mode until this connection has
  // committed a change of its own to it: a run undone, refused or stopped
  // before that leaves the file byte for byte as it was (the engine puts back
  // the pages, and no header was touched), whatever other programs commit to
  // the file meanwhile. From the next write on the file is in WAL, so that
  // other programs go on reading it while a transfer writes; the switch is
  // part of the caller's statement, and of its wait for another writer. It
  // comes after its marker is on disk; without one the connection writes on
  // in rollback-journal mode.
  //
  // Where WAL cannot work (WhyNoWal), the file is never switched: it is
  // written in rollback-journal mode throughout, and one found in WAL there
  // is put back first.
  void BeforeWrite() {
    if (wal_ || !sqlite3_get_autocommit(db_)) return;
    if (withoutSharedMemory_) PutBackWithoutSharedMemory();
    const ModeOnDisk mode = JournalModeOnDisk(db_);
    if (mode == ModeOnDisk::Wal) {
      EnterWal();
      return;
    }
    if (mode != ModeOnDisk::RollbackJournal || unmarked_ || !changedFile_) return;
    if (WhyNoWal()) {
      unmarked_ = true;
      return;
    }
    const auto marker = journal_.MarkSwitch();
    if (!marker) {
      unmarked_ = true;
      return;
    }
    if (IsWal(RunWaitingForLock("PRAGMA journal_mode=WAL"))) EnterWal();
  }

  // Why WAL cannot work in the folder of the real file, asked once, when
  // first needed; nothing when it works.
  const std::optional<NoSharedMemory>& WhyNoWal() {
    if (!walAsked_) {
      whyNoWal_ = WhyWalCannotWorkBeside(journal_.RealFile());
      walAsked_ = true;
    }
    return whyNoWal_;
  }

  // The file is in WAL where WAL cannot work (left by an earlier version of
  // the program, or by a run on another computer). The engine reads such a
  // file without shared memory when the connection holds it alone
  // (exclusive locking mode) from its first access on: its log's index is
  // then kept in the connection's own memory. The lock is taken here, within
  // a short wait: a program that has the file open keeps it as long as it
  // has it open, and the run is refused, saying why. Any other failure of
  // that first access (a folder this user may not write, where the log
  // cannot be made) is left to the first statement, which meets it again:
  // a run's check of what it may write names such a file before that. A run
  // that only reads the file reads it so, and the engine folds the log into
  // the file when the connection closes; one that writes puts it back first.
  // A file that another run put back while this one waited is shared again
  // at once, as any file in rollback-journal mode.
  void TakeWithoutSharedMemory() {
    Run("PRAGMA locking_mode=EXCLUSIVE");
    withoutSharedMemory_ = true;
    try {
      const FlagWhile statement = wait_.CallersStatement();
      wait_.RunWithin(kWaitForFileAloneMs, [&] { return Run("PRAGMA schema_version"); });
    } catch (const Error& e) {
      if ((e.codes().sqliteCode & 0xFF) == SQLITE_BUSY)
        throw WalFileOpenElsewhere(path_, journal_.RealFile(), *WhyNoWal());
      return;
    }
    if (JournalModeOnDisk(db_) == ModeOnDisk::RollbackJournal) ShareTheFileAgain();
  }

  // Back to normal locking: the lock the connection holds goes with its next
  // access, made here.
  void ShareTheFileAgain() {
    Run("PRAGMA locking_mode=NORMAL");
    Run("PRAGMA schema_version");
    withoutSharedMemory_ = false;
  }

  // Before the first write of a connection that holds alone a file found in
  // WAL where WAL cannot work: the log is folded into the file and the file
  // put back in rollback-journal mode (the engine removes the log), then the
  // shared memory and the marker beside it go, and the connection shares the
  // file again. Nobody else can use them meanwhile: the connection holds the
  // file alone until it lets go of it, last.
  void PutBackWithoutSharedMemory() {
    Run("PRAGMA journal_mode=DELETE");
    if (JournalModeOnDisk(db_) != ModeOnDisk::RollbackJournal)
      throw DatabaseFailure("'" + path_ + "' is in WAL journal mode, which cannot work in its folder, and could not "
                            "be put back in rollback-journal mode");
    const std::string& real = journal_.RealFile();
    std::error_code ec;
    std::filesystem::remove(real + "-shm", ec);
    WalMarker::Remove(real, [&] { return JournalModeOnDisk(db_) != ModeOnDisk::RollbackJournal; });
    ShareTheFileAgain();
  }

  // In WAL a commit that reaches the log is safe from a crash of the program
  // without waiting for the disk.
  void EnterWal() {
    wal_ = true;
    Run("PRAGMA synchronous=NORMAL");
    journal_.WritesInWal();
  }

  // At the close, as the program's last connection to the file: a file the
  // program switched to WAL goes back to rollback-journal mode. Gives why it
  // stays in WAL: empty when another program keeps it open (a connection of
  // another program holds a WAL file open, which no wait ends), else the
  // engine's message; nothing when it is back.
  std::optional<std::string> PutBackRollbackJournal() {
    sqlite3_busy_handler(db_, nullptr, nullptr);
    try {
      if (JournalModeOnDisk(db_) == ModeOnDisk::RollbackJournal) return std::nullopt;
      // The connection reads the file first, so that it knows the mode the
      // file is in now (it may have seen it last in rollback-journal mode):
      // a change to the mode it thinks the file has does nothing.
      Run("PRAGMA schema_version");
      Run("PRAGMA journal_mode=DELETE");
      if (JournalModeOnDisk(db_) == ModeOnDisk::RollbackJournal) return std::nullopt;
      return std::string();
    } catch (const Error& e) {
      if ((sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_BUSY) return std::string();
      return std::string(e.what());
    }
  }

  void SayKeptInWal(const std::string& error) {
    if (hooks_ && hooks_->onLeftInWal) {
      hooks_->onLeftInWal(path_, error);
      return;
    }
    std::cerr << "Corrisel: " << path_ << " stays in WAL journal mode: "
              << (error.empty() ? "another program has it open" : error)
              << ". The next transfer or corrisel-prep tool that writes it puts it back once no other program has "
                 "it open."
              << std::endl;
  }

  // The engine's COMMIT, or a statement outside a transaction, returned
  // success; the connection had written `pagesBefore` pages before it.
  void Committed(std::int64_t pagesBefore) {
    statistics_->Committed();
    if (PagesWritten(db_) <= pagesBefore) return;
    changedFile_ = true;
    journal_.Changed();
  }

  // Raises the end the engine noted, if any, and forgets it: called by the
  // step that ends the entry (its rollback, or the commit of the batch outside
  // one), after which the connection is ready for the next transaction.
  void RaisePendingEnd() {
    if (!transaction_.EndPending()) return;
    entryOpen_ = false;
    transaction_.RaiseEndOnce();
  }

  [[noreturn]] void RaiseFailure(const Error& e) override { RaiseFailure(e, {}); }

  // Called while a failed statement's error is handled: raises it, or, when
  // it ended the transaction, the error that says so. A statement of the
  // caller whose wait for another writer ran out is named in its error.
  [[noreturn]] void RaiseFailure(const Error& e, std::string_view statement) {
    transaction_.RaiseIfEnded(e);
    if (!statement.empty() && (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_BUSY)
      ThrowEngineError(db_, std::string(e.what()) + "; the statement that waited: " + std::string(statement));
    throw;
  }

  // Brings the planner statistics up to date inside the open transaction, as
  // one of the engine's own steps, which a stop request does not interrupt. A
  // failure of theirs that ended the transaction is raised as a failed step's.
  void RefreshStatistics() {
    const FlagWhile own(ownStatement_);
    if (const std::optional<DatabaseFailure> ended = statistics_->Refresh()) throw *ended;
  }

  // Rolls the whole batch back, the open entry with it.
  void DropBatch() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    entryOpen_ = false;
    transaction_.Closed();
  }

  // The engine's own statements (settings, transaction steps); the ones that
  // come again and again are kept compiled once the connection is set up.
  // Gives the first column of the first row (empty without one).
  std::string Run(const std::string& sql) {
    const FlagWhile own(ownStatement_);
    std::string first;
    auto step = [&](auto& st) {
      for (bool row = st.Step(); row; row = st.Step())
        if (first.empty())
          if (auto text = sqlite3_column_text(st.get(), 0)) first = reinterpret_cast<const char*>(text);
    };
    if (statements_) {
      auto st = statements_->PrepareKept(sql);
      step(st);
    } else {
      Statement st(db_, sql);
      step(st);
    }
    return first;
  }

  // One of the engine's own statements that another connection's lock may
  // refuse at once (see LockWait::RetryWhileBusy).
  std::string RunWaitingForLock(const std::string& sql) {
    return wait_.RetryWhileBusy([&] { return Run(sql); });
  }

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
  sqlite3* db_;
  TransactionState transaction_;
  FoundJournalMode journal_;
  LockWait wait_;
  bool ownStatement_ = false;  // Run is stepping one of the engine's own statements
  bool wal_ = false;  // the file is in WAL, as far as this connection knows
  bool unmarked_ = false;  // no switch: WAL cannot work beside the file, or its marker could not be written
  bool walAsked_ = false;
  std::optional<NoSharedMemory> whyNoWal_;  // why WAL cannot work beside the file, once asked
  bool withoutSharedMemory_ = false;  // the connection holds alone a file in WAL (exclusive locking mode)
  bool changedFile_ = false;  // a commit of this connection wrote pages of its own to the file
  bool batched_ = false;
  bool entryOpen_ = false;  // a savepoint of the batch is open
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
