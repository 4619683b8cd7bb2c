#pragma once
// Whether this user may write a database file of the embedded engine, asked
// before a run writes anything, so that a file the run could not write is
// refused by name instead of failing half-way (after the other file of the
// run was changed) with the engine's "attempt to write a readonly database".
//
// The engine writes more than the file itself: it makes its journal
// ("<file>-journal", or "<file>-wal" and "<file>-shm" in WAL) in the folder
// of the real file (a link is followed first). Each of them must be writable
// by this user: the file, its real folder, and any of those files found
// beside it (one left by a run of another user, say). The program's marker
// "<file>-corrisel-wal" is no reason to refuse: a run only removes a marker
// it did not make, which the folder allows, and where it cannot write one of
// its own it writes in rollback-journal mode. But when a run of the program
// holds the marker now, a file beside the database that this user may not
// write is that run's, and is named so.
#include <optional>
#include <string>
#include <vector>

namespace ado {

// Why the file cannot be written: one reason or more, each naming what this
// user may not write.
struct WriteRefusal {
  enum class What {
    kFile,    // the database file itself
    kFolder,  // the folder of the real file
    kBeside,  // a journal, log, shared-memory or marker file beside it
  };
  struct Reason {
    What what;
    std::string path;  // the file or folder that cannot be written
    int error;         // errno of the check: EACCES, EPERM, EROFS, ...
    // A file beside the database while a run of the program is writing the
    // database now: the run's own, not one left behind.
    bool ofARunGoingOn = false;
  };

  std::string file;      // the database file as the connection names it
  std::string realFile;  // the file that name leads to, links followed
  std::vector<Reason> reasons;

  // One sentence per reason, in Thai, each naming the file and what stops it.
  std::string Thai() const;
  // The same in English.
  std::string English() const;
};

// Checks with the effective user and group ids of the process. Nothing when
// the file can be written, or when it cannot be found (opening it says so).
std::optional<WriteRefusal> CheckWriteAccess(const std::string& path);

}  // namespace ado
