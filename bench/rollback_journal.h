#pragma once
// Files that a transfer writes in rollback-journal mode throughout, as it
// does in a folder where WAL cannot work (a network drive, a file system
// without shared mappings), here on the same local disk as the files it
// writes in WAL: a folder stands where the program would write its marker,
// so it never switches them.
#include <filesystem>
#include <string>

#include "fixtures/sqlite_file.h"

namespace bench {

// Copies `from` to `to` and keeps `to` in rollback-journal mode for the
// program's runs; gives `to`.
inline std::string RollbackJournalCopy(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to);
  std::filesystem::create_directory(fixtures::WalMarkerOf(to));
  return to;
}

}  // namespace bench
