#include "ado/sqlite_lock_wait.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <thread>
#include <utility>

#include "ado/error.h"

namespace ado::detail {

LockWait::LockWait(sqlite3* db, std::string file, int commandTimeout, std::shared_ptr<ConnectionHooks> hooks)
    : db_(db),
      file_(std::move(file)),
      hooks_(std::move(hooks)),
      limitMs_(commandTimeout > 0 && commandTimeout < INT_MAX / 1000 ? commandTimeout * 1000 : INT_MAX) {
  sqlite3_busy_handler(db_, &LockWait::OnBusy, this);
}

FlagWhile LockWait::CallersStatement() {
  started_ = false;
  return FlagWhile(inStatement_);
}

std::string LockWait::RetryWhileBusy(const std::function<std::string()>& run) {
  for (;;) {
    try {
      return run();
    } catch (const Error&) {
      if ((sqlite3_extended_errcode(db_) & 0xFF) != SQLITE_BUSY) throw;
      if (!started_) StartWait(Clock::now());
      if (Clock::now() - start_ >= std::chrono::milliseconds(limitMs_) || Ended()) throw;
      SleepUnlessEnded(std::chrono::milliseconds(20));
    }
  }
}

std::string LockWait::RunWithin(int limitMs, const std::function<std::string()>& run) {
  struct Restore {
    int& limit;
    int saved;
    ~Restore() { limit = saved; }
  } restore{limitMs_, limitMs_};
  limitMs_ = std::min(limitMs_, limitMs);
  return run();
}

// The engine's busy handler: a statement that needs a lock another
// connection holds waits in sleeps that grow as those of SQLite's own
// handler do (1 ms up to 100 ms), until the limit has passed since the wait
// began. 0 gives up: the statement fails as busy.
int LockWait::OnBusy(void* self, int count) noexcept {
  try {
    return static_cast<LockWait*>(self)->WaitForLock(count) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

bool LockWait::WaitForLock(int count) {
  static constexpr int kSleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const auto now = Clock::now();
  if (!started_ || (count == 0 && !inStatement_)) StartWait(now);
  const auto left = std::chrono::milliseconds(limitMs_) - (now - start_);
  if (left <= Clock::duration::zero() || Ended()) return false;
  const int step = kSleepsMs[std::min<std::size_t>(static_cast<std::size_t>(count), std::size(kSleepsMs) - 1)];
  SleepUnlessEnded(std::min<Clock::duration>(std::chrono::milliseconds(step), left));
  return !Ended();
}

void LockWait::StartWait(Clock::time_point now) {
  started_ = true;
  start_ = now;
  if (hooks_ && hooks_->onWaitForWriter) hooks_->onWaitForWriter(file_, limitMs_ / 1000);
}

// Sleeps in slices of 10 ms at most, so that a request to end the wait is
// heard at once.
void LockWait::SleepUnlessEnded(Clock::duration d) {
  const auto until = Clock::now() + d;
  for (auto now = Clock::now(); now < until && !Ended(); now = Clock::now())
    std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::milliseconds(10)));
}

bool LockWait::Ended() const { return hooks_ && hooks_->endWait && hooks_->endWait(); }

}  // namespace ado::detail
