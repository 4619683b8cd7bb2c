#pragma once
// What SQLite's WAL journal mode needs of the folder of a database file:
// shared memory (a shared writable mapping of the "-shm" file beside it),
// and every process that uses the file on one computer. A network file
// system shares the file between computers but not the memory; some local
// ones (Windows drives seen from WSL, shared folders of a virtual machine,
// FUSE mounts in direct-I/O mode) give no shared mappings at all. There WAL
// cannot work: SQLite fails to read the file ("disk I/O error"), or two
// computers read and write it by indexes that do not agree, and damage it.
#include <optional>
#include <string>

#include "ado/error.h"

namespace ado::detail {

// Why WAL cannot work beside a file, as a clause that names the folder, in
// Thai and in English.
struct NoSharedMemory {
  std::string thai;
  std::string english;
};

// Looks at the folder of `realFile` (the real file, links followed): its
// file system's type, then a shared writable mapping of a file made there
// for the test and gone at once. Nothing when WAL works there. Where the
// program cannot tell (the type cannot be read, no file can be made for the
// test on a full disk, say), the answer is that it cannot work:
// rollback-journal mode works everywhere. A folder this user may not make
// files in is no such answer: nothing is written there (a run that writes is
// refused first), and a run that reads uses the file as SQLite finds it.
std::optional<NoSharedMemory> WhyWalCannotWorkBeside(const std::string& realFile);

// The refusal of a file found in WAL where WAL cannot work (`why`), which
// another program has open: it cannot be put back, nor read without shared
// memory, while that program has it. `path` is the file as the connection
// names it, `realFile` the file it leads to.
Refusal WalFileOpenElsewhere(const std::string& path, const std::string& realFile, const NoSharedMemory& why);

// Whether an extended result code of SQLite says that it could not have the
// shared memory of a WAL file (open, grow, map or lock its "-shm").
bool IsSharedMemoryError(int extendedCode);

// The text of such an error of the file `file`: what the engine said
// (`engineMessage`), what failed and what to do, in Thai and then English.
std::string SharedMemoryErrorText(int extendedCode, const std::string& file, const std::string& engineMessage);

}  // namespace ado::detail
