#include "ado/sqlite_checkpoint.h"

#include <system_error>

namespace ado::detail {

BackgroundCheckpoint::BackgroundCheckpoint(sqlite3* db) : db_(db) {
  // The full name, in case the working directory changes meanwhile.
  if (const char* full = sqlite3_db_filename(db_, "main")) path_ = full;
  sqlite3_wal_hook(db_, &BackgroundCheckpoint::OnCommit, this);
}

BackgroundCheckpoint::~BackgroundCheckpoint() {
  sqlite3_wal_autocheckpoint(db_, kCopyPages);  // replaces the hook
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_one();
  if (thread_.joinable()) thread_.join();
}

// Runs on the writing connection after each commit, with the log's size.
int BackgroundCheckpoint::OnCommit(void* p, sqlite3* db, const char* dbName, int logPages) {
  auto* self = static_cast<BackgroundCheckpoint*>(p);
  std::unique_lock<std::mutex> lock(self->m_);
  if (logPages < self->requestedAt_) self->requestedAt_ = 0;  // the log has started over
  if (self->state_ != State::Idle) return SQLITE_OK;          // the log grows a little meanwhile
  if (logPages >= kRestartPages) {
    // Copy what came after the last copy, so that the next transaction
    // starts the log over. A failure is ignored as SQLite ignores it in its
    // own copying: the log is copied at the next turn.
    lock.unlock();
    sqlite3_wal_checkpoint_v2(db, dbName, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  if (logPages - self->requestedAt_ < kCopyPages) return SQLITE_OK;
  self->requestedAt_ = logPages;
  if (!self->thread_.joinable()) {
    try {
      self->thread_ = std::thread(&BackgroundCheckpoint::Work, self);
    } catch (const std::system_error&) {
      // No thread to be had: copy here, as SQLite itself would.
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db, dbName, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      return SQLITE_OK;
    }
  }
  self->state_ = State::Requested;
  lock.unlock();
  self->cv_.notify_one();
  return SQLITE_OK;
}

void BackgroundCheckpoint::Work() {
  sqlite3* own = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    // A new connection finds the log only with its first read.
    sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  }
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || state_ == State::Requested; });
    if (stop_) break;
    state_ = State::Running;
    lock.unlock();
    // Never waits for a lock: when another connection is copying the log,
    // a later turn copies what is left.
    if (own) sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    state_ = State::Idle;
  }
  lock.unlock();
  sqlite3_close_v2(own);
}

}  // namespace ado::detail
