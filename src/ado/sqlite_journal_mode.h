#pragma once
// The journal mode a file of the embedded engine had when this program found
// it. Several connections of the program (the window's two, a tool's, a
// test's) may have one file open at once, and several processes of the
// program may too.
//
// A file in rollback-journal mode (SQLite's default, and the only mode that
// computers sharing a file over a network drive can use) is switched to WAL
// by a connection that writes it, after its marker (WalMarker) is on disk;
// when the program's last connection to the file closes, a file the program
// changed is put back and its marker removed. A file with the marker beside
// it is one the program switched, however it is found: the switch outlives a
// close that could not put the file back (another program had it open) and
// the process itself (a closed window, kill -9, a power cut), and the next
// run of the program that changes the file puts it back. A run that changes
// nothing puts nothing back: it leaves the file, and the marker, as it found
// them. A file found in WAL without the marker stays in WAL.
#include <functional>
#include <memory>
#include <string>

#include "ado/sqlite_wal_marker.h"

namespace ado::detail {

class FoundJournalMode {
 public:
  // A connection of the program opens the file at `path` (or holds it for
  // one, see Connection::HoldFile).
  explicit FoundJournalMode(const std::string& path);
  // Counts the connection out when Close was not reached (a failed open, a
  // hold): the file keeps its mode.
  ~FoundJournalMode();
  FoundJournalMode(const FoundJournalMode&) = delete;
  FoundJournalMode& operator=(const FoundJournalMode&) = delete;

  // The connection is about to switch the file from rollback-journal mode to
  // WAL: writes the marker and holds it until the result goes, which comes
  // after the switch. Null when the marker cannot be written: the file stays
  // in rollback-journal mode.
  [[nodiscard]] std::unique_ptr<WalMarker> MarkSwitch();
  // The connection writes the file in WAL: the marker beside it, if any, is
  // held until the program's last connection to the file closes, so that
  // another run can tell that the files beside it belong to a run going on
  // now (WalMarker::Held).
  void WritesInWal();
  // A commit of the connection changed the file.
  void Changed();
  // The connection closes. When it is the program's last on the file, a
  // connection of the program changed the file while the program had it
  // open, and the marker is there, `putBack` is run (no other connection of
  // the program opens or closes the file meanwhile); it gives whether the
  // file is in rollback-journal mode now, after which the marker is removed
  // (unless `inWal` says that another process of the program switched the
  // file again meanwhile).
  void Close(const std::function<bool()>& putBack, const std::function<bool()>& inWal);

  // The real file's path, made absolute and without links: where the
  // engine's journal, log and shared memory and the marker sit.
  const std::string& RealFile() const { return key_; }

 private:
  std::string key_;  // the real file's path, made absolute and without links
  bool open_ = true;
  bool changed_ = false;  // noted for the program
};

}  // namespace ado::detail
