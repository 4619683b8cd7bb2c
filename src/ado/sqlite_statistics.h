#pragma once
// The query planner's statistics of an embedded-engine file, kept by the
// connections that change its tables.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ado/error.h"

namespace ado::detail {

// Without statistics SQLite cannot tell a selective index (a part number)
// from one that nearly every row shares (a kind), and may search the wrong
// one; with statistics taken while a table held a row or two it believes the
// table is that small and reads it whole instead of using its index, on every
// later lookup; with statistics taken before a column was filled in it
// believes every row shares one key of that column. So, by one rule of this
// program's own (the same whatever SQLite's version):
//  - the tables considered are those that this connection's statements read
//    or write (the engine's tables sqlite_* aside);
//  - such a table is due when it has no statistics; when it holds
//    kGrowthForStatistics times the rows this program counted when it last
//    analyzed it (the rows the lines of others say, when it never did; a
//    count that stops there); or when a line it did not write says a key is
//    shared by more than a quarter of the rows, which is taken for statistics
//    gathered before the column was filled in;
//  - a due table gets a fresh sampled analysis (ANALYZE under
//    PRAGMA analysis_limit) when it holds at least kFewestRowsForStatistics
//    rows, and a smaller one has none (those it had are removed), so that
//    the planner searches its indexes;
//  - after its analysis the table's rows are counted, and the count replaces
//    the first number of each of its lines in sqlite_stat1 (those of partial
//    indexes, which count their own entries, aside): a sampled analysis
//    estimates the rows from one path down an index's b-tree and can put
//    them far too low, and the growth compared with such an estimate would
//    make the table due again and again as it grows. Each line is marked as
//    this program's by the word "corrisel" after its numbers (SQLite ignores
//    words it does not know there), so that the next run, of any process,
//    finds the count it measured, and a key that its own analysis found
//    shared by most rows (one kind in a small table, a column truly all
//    equal) is taken as true. Such a key makes the table due again only once
//    the connection has itself inserted, updated or deleted a quarter of its
//    rows since (it may have filled that column in), and twice as many again
//    after each analysis that finds the key still shared: never on every
//    commit. The lines of others are kept as they are while their table is
//    not due;
//  - they are written only inside a transaction of this connection that
//    changed rows and is being committed, or at close after a commit of the
//    connection's own changes succeeded: a run that changes nothing, or
//    whose changes are rolled back or never committed, leaves the file
//    exactly as it was. Never waiting for a lock.
class PlannerStatistics {
 public:
  static constexpr std::int64_t kFewestRowsForStatistics = 100;
  static constexpr std::int64_t kGrowthForStatistics = 4;

  explicit PlannerStatistics(sqlite3* db);
  PlannerStatistics(const PlannerStatistics&) = delete;
  PlannerStatistics& operator=(const PlannerStatistics&) = delete;

  // A savepoint inside the transaction began, or was rolled back: the rows it
  // changed are no change of the transaction.
  void SavepointBegan();
  void SavepointUndone();

  // The engine's COMMIT, or a statement that ran as a transaction of its
  // own, returned success: if that transaction changed rows, the connection
  // has committed changes of its own.
  void Committed();

  // Inside a transaction the engine began, outside any savepoint of its
  // (after an entry was released, or just before the commit): brings the
  // statistics up to date inside it when it changed rows, the first time
  // and then at most every kRefreshEvery. Returns the failure of a step of
  // the statistics that ended the transaction itself (an I/O error), naming
  // that step and the database's error; any other failure only leaves the
  // statistics as they were.
  [[nodiscard]] std::optional<DatabaseFailure> Refresh();

  // At close, outside any transaction: when the connection committed changes,
  // writes what is still due in a transaction of its own, unless another
  // connection holds the write lock. Takes away the connection's busy handler.
  void AtClose() noexcept;

 private:
  static constexpr std::chrono::seconds kRefreshEvery{1};

  // What was last found of a table: while it holds at least `low` (0: any)
  // and fewer than `high` rows, nothing is due. It held at least `least` and
  // at most `most` rows when it was looked at, and has had `inserted` rows
  // added and `deleted` taken away by this connection since, as the engine
  // reported them.
  struct Checked {
    bool known = false;
    std::int64_t low = 0, high = 0, least = 0, most = 0, inserted = 0, deleted = 0;
  };
  // A table the connection read or wrote. `changed` counts the rows it
  // inserted, updated or deleted there since it last analyzed the table (or
  // began). While a line of the program's own says a key of the table is
  // shared by more than a quarter of its rows, the table is analyzed afresh
  // once `changed` reaches `refill` (0: never): the connection may have filled
  // that column in itself. An analysis that still finds such a key doubles
  // the changes it waits for, so a key truly shared by most rows costs a
  // number of analyses that grows only with the logarithm of the changes.
  struct Table {
    Checked checked;
    std::int64_t changed = 0, refill = 0;
  };
  struct Step;
  class Run;

  static int OnCommit(void* self) noexcept;
  static void OnRollback(void* self) noexcept;
  static int OnAuthorize(void* self, int action, const char* table, const char*, const char* schema,
                         const char*) noexcept;
  static void OnRowChanged(void* self, int action, const char* schema, const char* table, sqlite3_int64) noexcept;
  // Rows changed by the open transaction (by the last statement outside one).
  std::int64_t Changes() const;
  std::vector<Step> StepsDue(Run& run);
  // Analyzes the table afresh; returns the rows counted and whether a line
  // says a key is shared by more than a quarter of the rows.
  std::pair<std::int64_t, bool> Analyze(Run& run, const std::string& table);
  void Apply(Run& run, const std::vector<Step>& steps);

  sqlite3* db_;
  std::map<std::string, Table, std::less<>> tables_;  // read or written by this connection
  // Rows changed as the engine reported them one by one, and the changes it
  // counted, when the tables were last looked at: a change it did not report
  // (a table emptied at once, a table without rowids) leaves the counts of
  // every table in doubt.
  std::int64_t reported_ = 0, reportedAtCheck_ = 0, changesAtCheck_ = 0;
  std::int64_t atLastEnd_ = 0;     // the connection's change count when the last transaction ended
  std::int64_t undone_ = 0;        // changes of savepoints rolled back since then
  std::int64_t savepointStart_ = 0;
  bool committing_ = false;        // the transaction being committed changed rows
  bool committedChanges_ = false;  // a committed transaction changed rows
  bool refreshed_ = false;
  std::chrono::steady_clock::time_point lastRefresh_;
};

}  // namespace ado::detail
