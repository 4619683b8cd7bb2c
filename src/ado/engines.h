#pragma once
// The two engines behind a connection, and what the engine choice needs to know.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/connection.h"

namespace ado::detail {

// The key=value pairs of a connection string, in order. Keys are compared
// without regard to case; a value may be wrapped in braces ("}}" stands for
// "}" inside them), which are removed here.
class ConnectionStringParts {
 public:
  explicit ConnectionStringParts(std::string_view text);
  // The value of the first occurrence of a key.
  std::optional<std::string> Get(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;  // key in lower case
};

// The embedded engine on an existing SQLite file; never creates one. It
// leaves the file as it found it: a connection that commits nothing changes
// no byte of it, and one that writes leaves it in the journal mode it had
// (see sqlite_journal_mode.h). `hooks` (may be null) hear of its waits for
// other writers and may end them, and of a file left in WAL.
std::unique_ptr<Engine> OpenSqliteEngine(const std::string& path, int commandTimeout,
                                         std::shared_ptr<ConnectionHooks> hooks = nullptr);

// An ODBC connection through the driver manager, the string passed unchanged.
std::unique_ptr<Engine> OpenOdbcEngine(const std::string& connectionString, int commandTimeout);

// Whether the ODBC driver manager has a driver of this name (case ignored).
bool OdbcDriverInstalled(const std::string& driver);

}  // namespace ado::detail
