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
// switch is made; one that puts the file back removes the marker only while
// nobody holds it and the file's header still says rollback journal, so that
// a switch made meanwhile keeps its marker.
#include <functional>
#include <memory>
#include <string>

namespace ado::detail {

class WalMarker {
 public:
  static std::string PathOf(const std::string& database);

  // Writes the marker of `database` and flushes it and its folder to disk;
  // the result holds it until it goes. Null when it cannot be written (a full
  // disk, a folder the program may not write, a folder of that name): the
  // file must then not be switched.
  static std::unique_ptr<WalMarker> Write(const std::string& database);

  // Whether the marker of `database` is there.
  static bool Exists(const std::string& database);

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
