#pragma once
// How the embedded engine groups the transactions of a connection that
// batches them (Connection::BatchTransactions).
//
// Each BeginTrans .. CommitTrans becomes a savepoint inside one outer
// transaction, which is committed at the first CommitTrans after `batch` has
// passed since it began (and whenever the connection is told to commit its
// batch, rolls back a transaction, or closes). A commit per entry made the
// disk wait for every small entry; a commit per batch keeps each entry whole
// or absent on a crash while writing the log a few dozen times a second.
//
// The outer transaction holds the database's write lock. Another program
// waiting for it retries after sleeps that grow to 100 ms, so it gets in only
// when the lock happens to be free at one of its retries: after a timed
// commit, once `pauseEvery` has passed since the last pause, the engine
// leaves the lock free for `pause`, longer than such a sleep, so that a
// waiting writer never waits much longer than `pauseEvery`.
#include <chrono>

namespace ado {

struct BatchTiming {
  std::chrono::milliseconds batch{50};
  std::chrono::milliseconds pauseEvery{1500};
  std::chrono::milliseconds pause{110};
};

// Sets the timing that connections opened from now on use. Benchmarks change
// it to measure other settings; the program keeps the default.
void SetBatchTiming(const BatchTiming& timing);

}  // namespace ado
