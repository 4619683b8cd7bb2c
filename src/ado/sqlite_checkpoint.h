#pragma once
// Copying the write-ahead log back into the database file away from the
// connection that writes it.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ado::detail {

// Takes over the log copying (checkpoint) of a connection in WAL mode. SQLite
// copies the log into the database file on the committing connection once the
// log holds 1,000 pages, and each copy waits for the disk twice (log, then
// database file) and once more when the log starts over. A transfer commits
// thousands of small transactions, so it spent much of its time waiting there.
//
// Here every 1,000 new log pages are copied by a thread with a connection of
// its own while the writer goes on, so the log reaches the disk as often as
// before. Such a copy never catches up with a writer that keeps committing,
// and the log starts over only once it is wholly copied; so when the log
// holds `kRestartPages` pages, the writer copies the few pages written since
// the last copy itself, and the next transaction starts the log over. The
// log file then grows to about 40 MB at most (with 4 KB pages) instead of
// 4 MB. The database file ends with the same pages as with SQLite's own
// copying; a database closed by its last connection is copied and its log
// removed as before.
class BackgroundCheckpoint {
 public:
  // Installs itself as the commit hook of the log of `db`, in place of
  // SQLite's own copying. The thread and its connection (on the same file)
  // start with the first copy.
  explicit BackgroundCheckpoint(sqlite3* db);
  // Waits for a copy under way, closes the thread's connection and gives the
  // copying back to SQLite; `db` stays open.
  ~BackgroundCheckpoint();

  BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
  BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

  static constexpr int kCopyPages = 1000;      // new log pages before a copy
  static constexpr int kRestartPages = 10000;  // log pages before it starts over

 private:
  enum class State { Idle, Requested, Running };

  static int OnCommit(void* self, sqlite3* db, const char* dbName, int logPages);
  void Work();

  sqlite3* db_;
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  State state_ = State::Idle;
  int requestedAt_ = 0;  // log pages when the last copy was asked for
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace ado::detail
