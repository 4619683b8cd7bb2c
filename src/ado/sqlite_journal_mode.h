#pragma once
// The journal mode a file of the embedded engine had when this program found
// it, kept for the program as a whole: several of its connections (the
// window's two, a tool's, a test's) may have one file open at once.
//
// A file in rollback-journal mode (SQLite's default, and the only mode that
// computers sharing a file over a network drive can use) is switched to WAL
// by the connection that writes it; the last connection of the program to
// close it puts it back. The switch is remembered until then, and past a
// close that could not put the file back (another program had it open), so
// that the program's next connection to close it tries again.
#include <functional>
#include <string>

namespace ado::detail {

class FoundJournalMode {
 public:
  // A connection of the program opens the file at `path` (or holds it for
  // one, see Connection::HoldFile).
  explicit FoundJournalMode(const std::string& path);
  // Counts the connection out when Close was not reached (a failed open, a
  // hold): the file keeps its mode, and the switch is remembered.
  ~FoundJournalMode();
  FoundJournalMode(const FoundJournalMode&) = delete;
  FoundJournalMode& operator=(const FoundJournalMode&) = delete;

  // The connection switched the file from rollback-journal mode to WAL.
  void SwitchedToWal();
  // The connection closes. When it is the program's last on the file and the
  // program switched the file to WAL, `putBack` is run (no other connection
  // of the program opens or closes the file meanwhile); it gives whether the
  // file is back in rollback-journal mode, after which the switch is
  // forgotten.
  void Close(const std::function<bool()>& putBack);

 private:
  std::string key_;  // the file's path, made absolute and without links
  bool open_ = true;
};

}  // namespace ado::detail
