#pragma once
// The note this program leaves beside a database file it switched from
// rollback-journal mode to WAL: the file "<database>-corrisel-wal". It is on
// disk before the switch is made and goes only once the file is back in
// rollback-journal mode, so the switch is known to whichever run of the
// program comes next, however the one that made it ended (a closed window,
// kill -9, a power cut, a close that another program kept from putting the
// file back).
//
// Several processes of the program may have the file open. One that is
// writing the marker for its switch holds it (a shared flock) until the
// switch is made, and every process that writes the file in WAL with the
// marker beside it holds it as long as it has the file open (see
// FoundJournalMode): so a run of another user can tell that the files beside
// the database belong to a run going on now, not to one that was killed. One
// that puts the file back removes the marker only while nobody holds it and
// the file's header still says rollback journal, so that a switch made
// meanwhile, or a run still writing, keeps its marker.
//
// The marker takes the database file's permission bits (and, made by root,
// its owner), whatever the umask, as SQLite's own journal and log do: staff
// of one group who share the folder may each write it. A run never needs to
// write a marker it did not make: it only removes it, which the folder
// allows.
#include <functional>
#include <memory>
#include <string>

namespace ado::detail {

// `database` is always the real file's path, links followed: the marker sits
// beside the real file, as SQLite's journal, log and shared memory do.
class WalMarker {
 public:
  static std::string PathOf(const std::string& database);

  // Writes the marker of `database` and flushes it and its folder to disk;
  // the result holds it until it goes. Null when it cannot be written (a full
  // disk, a folder the program may not write, a folder of that name): the
  // file must then not be switched.
  static std::unique_ptr<WalMarker> Write(const std::string& database);

  // Holds the marker of `database` that is there already (a shared flock),
  // until the result goes. Null when there is none, or this user may not
  // read it.
  static std::unique_ptr<WalMarker> Hold(const std::string& database);

  // Whether the marker of `database` is there.
  static bool Exists(const std::string& database);

  // Whether a process of the program holds the marker of `database` now: a
  // run is writing the file. False when there is none, or this user may not
  // read it.
  static bool Held(const std::string& database);

  // Removes the marker of `database`, unless a process of the program holds
  // it or `inWal` (asked meanwhile) says the file is in WAL after all. Errors
  // are passed over: a marker left beside a file in rollback-journal mode is
  // removed by the next run that writes the file.
  static void Remove(const std::string& database, const std::function<bool()>& inWal);

  ~WalMarker();
  WalMarker(const WalMarker&) = delete;
  WalMarker& operator=(const WalMarker&) = delete;

 private:
  explicit WalMarker(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace ado::detail
