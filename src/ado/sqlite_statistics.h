#pragma once
// The query planner's statistics of an embedded-engine file, kept by the
// connections that change its tables.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ado::detail {

// Without statistics SQLite cannot tell a selective index (a part number)
// from one that nearly every row shares (a kind), and may search the wrong
// one; with statistics taken while a table held a row or two it believes the
// table is that small and reads it whole instead of using its index, on every
// later lookup. So:
//  - statistics are taken (sampled ANALYZE) only of a table of at least
//    kFewestRowsForStatistics rows; a smaller one has none (stale ones of its
//    own are removed), and the planner then searches its indexes;
//  - no key is said to be shared by more than a quarter of a table's rows,
//    as a key that every row shares makes the planner read the table whole
//    (one that all rows held when the statistics were taken, such as a name
//    not filled in yet, is one of many once the table fills);
//  - the tables due are those SQLite's own PRAGMA optimize names: tables this
//    connection looked up through an index whose statistics are missing, or
//    that have grown to 25 times the rows their statistics say;
//  - they are written only inside a transaction of this connection that
//    changed rows and is being committed, or at close after the connection
//    committed changes: a run that changes nothing (or is rolled back) leaves
//    the file exactly as it was. Never waiting for a lock, never failing.
class PlannerStatistics {
 public:
  static constexpr std::int64_t kFewestRowsForStatistics = 100;

  explicit PlannerStatistics(sqlite3* db);
  PlannerStatistics(const PlannerStatistics&) = delete;
  PlannerStatistics& operator=(const PlannerStatistics&) = delete;

  // A savepoint inside the transaction began, or was rolled back: the rows it
  // changed are no change of the transaction.
  void SavepointBegan();
  void SavepointUndone();

  // Inside a transaction the engine began, outside any savepoint of its
  // (after an entry was released, or just before the commit): brings the
  // statistics up to date inside it when it changed rows, the first time
  // and then at most every kRefreshEvery. The error of a step that ended the
  // transaction itself (an I/O error, a full disk) is returned; any other
  // failure only leaves the statistics as they were.
  std::optional<std::string> Refresh();

  // At close, outside any transaction: when the connection committed changes,
  // writes what is still due in a transaction of its own, unless another
  // connection holds the write lock. Takes away the connection's busy handler.
  void AtClose() noexcept;

 private:
  static constexpr std::chrono::seconds kRefreshEvery{1};

  static int OnCommit(void* self) noexcept;
  static void OnRollback(void* self) noexcept;
  // Rows changed by the open transaction (by the last statement outside one).
  std::int64_t Changes() const;

  sqlite3* db_;
  std::int64_t atLastEnd_ = 0;     // the connection's change count when the last transaction ended
  std::int64_t undone_ = 0;        // changes of savepoints rolled back since then
  std::int64_t savepointStart_ = 0;
  bool committedChanges_ = false;  // a committed transaction changed rows
  bool refreshed_ = false;
  std::chrono::steady_clock::time_point lastRefresh_;
};

}  // namespace ado::detail
