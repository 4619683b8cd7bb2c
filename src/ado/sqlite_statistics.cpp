#include "ado/sqlite_statistics.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

#include "ado/sql_literal.h"

namespace ado::detail {

namespace {

// Rows looked at per index: enough to tell "about one row per key" from
// "thousands per key", and cheap on a table of any size.
constexpr const char* kSampledAnalysis = "PRAGMA analysis_limit=1000";
constexpr const char* kFullAnalysis = "PRAGMA analysis_limit=0";
// PRAGMA optimize with its debugging bit: lists the ANALYZE statements it
// would run, one a row, and runs none.
constexpr const char* kTablesDue = "PRAGMA optimize(3)";
constexpr std::string_view kDuePrefix = "ANALYZE \"main\".";

bool Run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string QuotedText(const std::string& text) { return "'" + Quote(text) + "'"; }

// "name" as SQLite quotes it (a doubled quote inside): the name, or empty.
std::string UnquotedName(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return "";
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    out += quoted[i];
    if (quoted[i] == '"') ++i;
  }
  return out;
}

// The first column of the first row of `sql`; nullopt when it fails.
std::optional<std::int64_t> Number(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::int64_t> n;
  if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// The tables of this database whose statistics PRAGMA optimize finds due.
std::vector<std::string> TablesDue(sqlite3* db) {
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kTablesDue, -1, &st, nullptr) != SQLITE_OK) return tables;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string_view line = text ? text : "";
    if (line.substr(0, kDuePrefix.size()) != kDuePrefix) continue;  // another schema
    std::string name = UnquotedName(line.substr(kDuePrefix.size()));
    if (!name.empty()) tables.push_back(std::move(name));
  }
  sqlite3_finalize(st);
  return tables;
}

bool HasStatisticsTable(sqlite3* db) {
  return Number(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'").value_or(0) > 0;
}

struct Step {
  std::string table;
  bool analyze;  // else: drop the statistics it has
};

// What is to be done for each table due: statistics taken from a table large
// enough, and none kept for a smaller one.
std::vector<Step> StepsDue(sqlite3* db) {
  std::vector<Step> steps;
  const std::vector<std::string> due = TablesDue(db);
  if (due.empty()) return steps;
  const bool hasStatistics = HasStatisticsTable(db);
  for (const std::string& table : due) {
    const auto rows = Number(db, "SELECT count(*) FROM " + QuotedName(table));
    if (!rows) continue;
    if (*rows >= PlannerStatistics::kFewestRowsForStatistics)
      steps.push_back({table, true});
    else if (hasStatistics &&
             Number(db, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = " + QuotedText(table)).value_or(0) > 0)
      steps.push_back({table, false});
  }
  return steps;
}

// The statistics of the table's indexes with no key said to be shared by
// more than a quarter of its rows. SQLite reads a table whole instead of
// searching an index whose key nearly every row shares; but a key that every
// row shared when the statistics were taken (a name not filled in yet, a
// single kind) is one of many once the table fills, and reading the whole
// table for each lookup would then make a transfer grow with the square of
// the table. Capped, the index is searched and still ranks below a selective
// one. Returns false when the table could not be read or written.
bool CapSharedKeys(sqlite3* db, const std::string& table, bool& changed) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT rowid, stat FROM sqlite_stat1 WHERE tbl = " + QuotedText(table)).c_str(), -1,
                         &st, nullptr) != SQLITE_OK)
    return false;
  std::vector<std::pair<std::int64_t, std::string>> capped;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    std::istringstream in(text ? text : "");
    std::string word, out;
    std::int64_t rows = -1;
    bool capping = false;
    while (in >> word) {
      // A word that is no whole number is a flag of the statistics ("unordered").
      std::int64_t n = 0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
      const bool number = error == std::errc() && end == word.data() + word.size();
      if (number && rows < 0) {
        rows = n;
      } else if (number && n > std::max<std::int64_t>(1, rows / 4)) {
        word = std::to_string(std::max<std::int64_t>(1, rows / 4));
        capping = true;
      }
      out += (out.empty() ? "" : " ") + word;
    }
    if (capping) capped.emplace_back(sqlite3_column_int64(st, 0), out);
  }
  sqlite3_finalize(st);
  for (const auto& [rowid, stat] : capped) {
    if (!Run(db, "UPDATE sqlite_stat1 SET stat = " + QuotedText(stat) + " WHERE rowid = " + std::to_string(rowid)))
      return false;
    changed = true;
  }
  return true;
}

// Empty when every step was taken; else the engine's message of the first
// that failed.
std::string Apply(sqlite3* db, const std::vector<Step>& steps) {
  std::string failure;
  auto take = [&](bool done) {
    if (failure.empty() && !done) failure = sqlite3_errmsg(db);
  };
  bool capped = false;
  take(Run(db, kSampledAnalysis));
  for (const Step& s : steps) {
    if (!failure.empty()) break;
    if (s.analyze) {
      take(Run(db, "ANALYZE " + QuotedName(s.table)));
      if (failure.empty()) take(CapSharedKeys(db, s.table, capped));
    } else {
      take(Run(db, "DELETE FROM sqlite_stat1 WHERE tbl = " + QuotedText(s.table)));
    }
  }
  Run(db, kFullAnalysis);
  // The planner reads the statistics as they now stand.
  if (failure.empty() && capped) take(Run(db, "ANALYZE sqlite_master"));
  return failure;
}

}  // namespace

PlannerStatistics::PlannerStatistics(sqlite3* db) : db_(db) {
  sqlite3_commit_hook(db_, &PlannerStatistics::OnCommit, this);
  sqlite3_rollback_hook(db_, &PlannerStatistics::OnRollback, this);
}

std::int64_t PlannerStatistics::Changes() const { return sqlite3_total_changes64(db_) - atLastEnd_ - undone_; }

int PlannerStatistics::OnCommit(void* self) noexcept {
  auto* s = static_cast<PlannerStatistics*>(self);
  if (s->Changes() > 0) s->committedChanges_ = true;
  s->atLastEnd_ = sqlite3_total_changes64(s->db_);
  s->undone_ = 0;
  return 0;  // the commit goes ahead
}

void PlannerStatistics::OnRollback(void* self) noexcept {
  auto* s = static_cast<PlannerStatistics*>(self);
  s->atLastEnd_ = sqlite3_total_changes64(s->db_);
  s->undone_ = 0;
}

void PlannerStatistics::SavepointBegan() { savepointStart_ = sqlite3_total_changes64(db_); }

void PlannerStatistics::SavepointUndone() { undone_ += sqlite3_total_changes64(db_) - savepointStart_; }

std::optional<std::string> PlannerStatistics::Refresh() {
  if (sqlite3_get_autocommit(db_) || Changes() <= 0) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (refreshed_ && now - lastRefresh_ < kRefreshEvery) return std::nullopt;
  refreshed_ = true;
  lastRefresh_ = now;
  const std::int64_t before = sqlite3_total_changes64(db_);
  const sqlite3_int64 lastRowid = sqlite3_last_insert_rowid(db_);
  // Its own savepoint, so that a failure takes back the statistics alone.
  if (!Run(db_, "SAVEPOINT statistics")) return std::nullopt;
  const std::string failure = Apply(db_, StepsDue(db_));
  std::optional<std::string> ended;
  if (sqlite3_get_autocommit(db_)) {
    ended = failure.empty() ? "the transaction was ended" : failure;
  } else if (failure.empty()) {
    Run(db_, "RELEASE statistics");
  } else {
    Run(db_, "ROLLBACK TO statistics");
    Run(db_, "RELEASE statistics");
  }
  // The statistics table's rows are no change of the transaction's own.
  undone_ += sqlite3_total_changes64(db_) - before;
  sqlite3_set_last_insert_rowid(db_, lastRowid);
  return ended;
}

void PlannerStatistics::AtClose() noexcept {
  if (!committedChanges_ || !sqlite3_get_autocommit(db_)) return;
  const std::vector<Step> steps = StepsDue(db_);
  if (steps.empty()) return;
  // Waiting for another writer would hold up the close; the statistics can
  // wait for a later run instead.
  sqlite3_busy_handler(db_, nullptr, nullptr);
  if (!Run(db_, "BEGIN IMMEDIATE")) return;
  if (!Apply(db_, steps).empty() || !Run(db_, "COMMIT")) Run(db_, "ROLLBACK");
}

}  // namespace ado::detail
