#include "ado/sqlite_statistics.h"

#include <string>
#include <vector>

namespace ado::detail {

namespace {

// Rows looked at per index: enough to tell "about one row per key" from
// "thousands per key", and cheap on a table of any size.
constexpr const char* kSampledAnalysis = "PRAGMA analysis_limit=1000";
constexpr const char* kFullAnalysis = "PRAGMA analysis_limit=0";

bool HasStatisticsTable(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'", -1,
                         &st, nullptr) != SQLITE_OK)
    return true;  // cannot tell: leave the database alone
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

// Tables of the database with at least one index and no statistics row.
std::vector<std::string> TablesWithoutStatistics(sqlite3* db) {
  std::string sql =
      "SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' AND tbl_name NOT LIKE 'sqlite!_%' ESCAPE '!'";
  if (HasStatisticsTable(db)) sql += " AND tbl_name NOT IN (SELECT tbl FROM sqlite_stat1)";
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return tables;
  while (sqlite3_step(st) == SQLITE_ROW)
    if (auto name = sqlite3_column_text(st, 0)) tables.emplace_back(reinterpret_cast<const char*>(name));
  sqlite3_finalize(st);
  return tables;
}

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool Run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

void GatherMissingStatistics(sqlite3* db, int busyMs) {
  if (!sqlite3_get_autocommit(db)) return;
  const std::vector<std::string> tables = TablesWithoutStatistics(db);
  if (tables.empty()) return;
  sqlite3_busy_timeout(db, 0);
  if (Run(db, "BEGIN IMMEDIATE")) {
    bool done = Run(db, kSampledAnalysis);
    for (const std::string& table : tables) done = done && Run(db, "ANALYZE " + QuotedName(table));
    Run(db, kFullAnalysis);
    if (!done || !Run(db, "COMMIT")) Run(db, "ROLLBACK");
  }
  sqlite3_busy_timeout(db, busyMs);
}

}  // namespace ado::detail
