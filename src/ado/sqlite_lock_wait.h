#pragma once
// How a connection of the embedded engine waits for a lock that another
// connection (another program writing the file) holds.
//
// A statement of the caller (Execute, Open, Begin) waits once: however often
// it meets the lock (the switch of the file to WAL before it included), the
// wait lasts the connection's CommandTimeout in all and the hooks hear of it
// once. Elsewhere (a commit, the next row of a query) each time the engine
// meets the lock is a wait of its own.
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ado/connection.h"

namespace ado::detail {

// Sets a flag for as long as it lives.
struct FlagWhile {
  explicit FlagWhile(bool& f) : flag(f) { flag = true; }
  ~FlagWhile() { flag = false; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;
  bool& flag;
};

class LockWait {
 public:
  // Becomes the busy handler of `db`. The hooks (may be null) hear of each
  // wait with `file` and the limit in seconds, and may end it.
  LockWait(sqlite3* db, std::string file, int commandTimeout, std::shared_ptr<ConnectionHooks> hooks);
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  // A statement of the caller begins; it ends with the guard.
  [[nodiscard]] FlagWhile CallersStatement();

  // Some statements (the switch of the journal mode, the start of a write
  // transaction while another connection holds the write lock) are refused
  // at once as busy, without the busy handler: `run` is tried again until
  // the statement's wait has lasted its limit. Gives what `run` gives.
  std::string RetryWhileBusy(const std::function<std::string()>& run);

  // Runs `run` with waits of at most `limitMs` (or the connection's limit,
  // when that is shorter): for a lock that a program keeping the file open
  // holds, which no longer wait would end. Gives what `run` gives.
  std::string RunWithin(int limitMs, const std::function<std::string()>& run);

 private:
  using Clock = std::chrono::steady_clock;

  static int OnBusy(void* self, int count) noexcept;
  bool WaitForLock(int count);
  void StartWait(Clock::time_point now);
  void SleepUnlessEnded(Clock::duration d);
  bool Ended() const;

  sqlite3* db_;
  std::string file_;
  std::shared_ptr<ConnectionHooks> hooks_;
  int limitMs_;
  Clock::time_point start_;
  bool started_ = false;      // a wait began in the caller's statement
  bool inStatement_ = false;  // a statement of the caller runs
};

}  // namespace ado::detail
