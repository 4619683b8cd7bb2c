#include "ado/sqlite_statistics.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

#include "ado/sql_literal.h"
#include "ado/sqlite_statements.h"

namespace ado::detail {

namespace {

// Rows looked at per index: enough to tell "about one row per key" from
// "thousands per key", and cheap on a table of any size. Every ANALYZE of the
// connection is one of the statistics'.
constexpr const char* kSampledAnalysis = "PRAGMA analysis_limit=1000";
// Makes the planner read the statistics as they now stand (and compile the
// statements it keeps again, with them).
constexpr const char* kReload = "ANALYZE sqlite_master";
// The word that ends each line of sqlite_stat1 this program wrote. SQLite
// reads a line's numbers and ignores the words after them that it does not
// know (it knows "unordered", "sz=", "noskipscan").
constexpr const char* kOwnMark = "corrisel";

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool TableExists(sqlite3* db, const std::string& table) {
  return sqlite3_table_column_metadata(db, "main", table.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
}

// Whether the table has rowids (or an integer primary key, which they are).
bool HasRowids(sqlite3* db, const std::string& table) {
  int primaryKey = 0;
  return sqlite3_table_column_metadata(db, "main", table.c_str(), "_rowid_", nullptr, nullptr, nullptr, &primaryKey,
                                       nullptr) == SQLITE_OK &&
         primaryKey;
}

// The whole numbers of a line of sqlite_stat1 ("rows keys-per-prefix...");
// a word that is no whole number is a flag of the statistics ("unordered").
std::optional<std::int64_t> WholeNumber(const std::string& word) {
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return n;
}

// What a line of sqlite_stat1 says: the rows (its first number), whether
// this program wrote it, and whether it says a key is shared by more than a
// quarter of those rows.
struct StatLine {
  std::int64_t rows = 0;
  bool own = false;
  bool overQuarter = false;
};

StatLine ReadStatLine(const std::string& stat) {
  std::istringstream in(stat);
  std::string word;
  StatLine line;
  bool first = true;
  while (in >> word) {
    if (word == kOwnMark) {
      line.own = true;
      continue;
    }
    const auto n = WholeNumber(word);
    if (!n) continue;
    if (first) {
      line.rows = *n;
      first = false;
    } else if (*n > std::max<std::int64_t>(1, line.rows / 4)) {
      line.overQuarter = true;
    }
  }
  return line;
}

// The line with `rows` as its first number (unless `keepRows`), its other
// numbers and flags kept, marked as this program's.
std::string OwnLine(const std::string& stat, std::int64_t rows, bool keepRows) {
  std::istringstream in(stat);
  std::string word, out;
  bool first = true;
  while (in >> word) {
    if (word == kOwnMark) continue;
    if (first && !keepRows && WholeNumber(word)) word = std::to_string(rows);
    first = false;
    out += word + " ";
  }
  return out + kOwnMark;
}

}  // namespace

// The statements of one bringing up to date, run one at a time; the one that
// failed is named in the failure.
class PlannerStatistics::Run {
 public:
  explicit Run(sqlite3* db) : db_(db) {}

  void Exec(const std::string& sql) {
    auto st = Begin(sql);
    while (st.Step()) {
    }
  }

  // Calls `row` with each row's statement, positioned on it.
  template <typename F>
  void Rows(const std::string& sql, F row) {
    auto st = Begin(sql);
    while (st.Step()) row(st.get());
  }

  std::int64_t Number(const std::string& sql) {
    std::int64_t n = 0;
    Rows(sql, [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
    return n;
  }

  // The error of a failed statement, naming it, with the engine's codes.
  DatabaseFailure Failure(const Error& e) const {
    return DatabaseFailure("Taking the planner statistics failed at " + statement_ + ": " + e.what(), e.codes());
  }

 private:
  Statement Begin(const std::string& sql) {
    statement_ = sql;
    return Statement(db_, sql);
  }

  sqlite3* db_;
  std::string statement_;  // the one running, or the last
};

struct PlannerStatistics::Step {
  enum class Kind { Analyze, Drop } kind;
  std::string table;
};

PlannerStatistics::PlannerStatistics(sqlite3* db) : db_(db) {
  sqlite3_exec(db_, kSampledAnalysis, nullptr, nullptr, nullptr);
  sqlite3_commit_hook(db_, &PlannerStatistics::OnCommit, this);
  sqlite3_rollback_hook(db_, &PlannerStatistics::OnRollback, this);
  sqlite3_set_authorizer(db_, &PlannerStatistics::OnAuthorize, this);
  sqlite3_update_hook(db_, &PlannerStatistics::OnRowChanged, this);
  changesAtCheck_ = sqlite3_total_changes64(db_);
}

std::int64_t PlannerStatistics::Changes() const { return sqlite3_total_changes64(db_) - atLastEnd_ - undone_; }

int PlannerStatistics::OnCommit(void* self) noexcept {
  auto* s = static_cast<PlannerStatistics*>(self);
  s->committing_ = s->Changes() > 0;
  s->atLastEnd_ = sqlite3_total_changes64(s->db_);
  s->undone_ = 0;
  return 0;  // the commit goes ahead
}

void PlannerStatistics::OnRollback(void* self) noexcept {
  auto* s = static_cast<PlannerStatistics*>(self);
  s->committing_ = false;
  s->atLastEnd_ = sqlite3_total_changes64(s->db_);
  s->undone_ = 0;
  // The rows counted may have gone with the transaction (a savepoint rolled
  // back takes away only rows reported after they were counted).
  for (auto& [name, t] : s->tables_) t.checked.known = false;
}

// Called as statements are compiled (once per statement shape, and again
// after the engine compiles one anew): notes the tables they read or write.
int PlannerStatistics::OnAuthorize(void* self, int action, const char* table, const char*, const char* schema,
                                   const char*) noexcept {
  if (action != SQLITE_READ && action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
    return SQLITE_OK;
  if (!table || (schema && std::string_view(schema) != "main") || sqlite3_strnicmp(table, "sqlite_", 7) == 0)
    return SQLITE_OK;
  auto& tables = static_cast<PlannerStatistics*>(self)->tables_;
  try {
    if (tables.find(std::string_view(table)) == tables.end()) tables.emplace(table, Table{});
  } catch (...) {
    // Without memory to note it, the table goes without statistics.
  }
  return SQLITE_OK;
}

// Called for each row a statement inserts, updates or deletes in a table
// with rowids.
void PlannerStatistics::OnRowChanged(void* self, int action, const char* schema, const char* table,
                                     sqlite3_int64) noexcept {
  auto* s = static_cast<PlannerStatistics*>(self);
  ++s->reported_;
  if (!table || !schema || std::string_view(schema) != "main") return;
  const auto it = s->tables_.find(std::string_view(table));
  if (it == s->tables_.end()) return;
  ++it->second.changed;
  if (action != SQLITE_UPDATE) ++(action == SQLITE_INSERT ? it->second.checked.inserted : it->second.checked.deleted);
}

void PlannerStatistics::SavepointBegan() { savepointStart_ = sqlite3_total_changes64(db_); }

void PlannerStatistics::SavepointUndone() { undone_ += sqlite3_total_changes64(db_) - savepointStart_; }

void PlannerStatistics::Committed() {
  committedChanges_ = committedChanges_ || committing_;
  committing_ = false;
}

// What is to be done for each table the connection read or wrote.
std::vector<PlannerStatistics::Step> PlannerStatistics::StepsDue(Run& run) {
  const std::int64_t changes = sqlite3_total_changes64(db_);
  if (changes - changesAtCheck_ > reported_ - reportedAtCheck_)
    for (auto& [table, t] : tables_) t.checked.known = false;
  changesAtCheck_ = changes;
  reportedAtCheck_ = reported_;
  std::vector<std::pair<const std::string, Table>*> doubtful;
  for (auto& entry : tables_) {
    const Checked& c = entry.second.checked;
    if (!c.known || (c.low > 0 && c.least - c.deleted < c.low) || c.most + c.inserted >= c.high ||
        (entry.second.refill > 0 && entry.second.changed >= entry.second.refill))
      doubtful.push_back(&entry);
  }
  std::vector<Step> steps;
  if (doubtful.empty()) return steps;
  // What the statistics in the file say of each table: the rows this program
  // measured when it took them (0: it took none of them), the most rows said
  // by lines of others, and whether a line of others, or of its own, says a
  // key is shared by more than a quarter of the rows.
  struct Said {
    std::int64_t measured = 0, others = 0;
    bool overQuarter = false, ownOverQuarter = false;
  };
  std::map<std::string, Said, std::less<>> said;
  if (TableExists(db_, "sqlite_stat1"))
    run.Rows("SELECT tbl, stat FROM sqlite_stat1", [&](sqlite3_stmt* st) {
      const auto* tbl = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* stat = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (!tbl || !stat) return;
      Said& s = said[tbl];
      const StatLine line = ReadStatLine(stat);
      if (line.own) {
        s.measured = std::max(s.measured, line.rows);
        s.ownOverQuarter = s.ownOverQuarter || line.overQuarter;
      } else {
        s.others = std::max(s.others, line.rows);
        s.overQuarter = s.overQuarter || line.overQuarter;
      }
    });
  for (auto* entry : doubtful) {
    const std::string& table = entry->first;
    Table& t = entry->second;
    Checked& checked = t.checked;
    if (!TableExists(db_, table)) continue;
    const auto s = said.find(table);
    const bool has = s != said.end();
    const std::int64_t base = has ? (s->second.measured > 0 ? s->second.measured : s->second.others) : 0;
    const std::int64_t high = std::max(kFewestRowsForStatistics, kGrowthForStatistics * base);
    const std::string name = QuotedName(table);
    // Rows counted no further than `bound`.
    auto count = [&](std::int64_t bound) {
      return run.Number("SELECT count(*) FROM (SELECT 1 FROM " + name + " LIMIT " + std::to_string(bound) + ")");
    };
    // A table holds no more rows than the span of its rowids, read from the
    // two ends of its b-tree: where that is short of `high`, a count of the
    // fewest rows that deserve statistics tells all. Else the rows are
    // counted no further than the rows that make the table due.
    std::int64_t least = 0, most = 0;
    if (has && HasRowids(db_, table) &&
        (most = run.Number("SELECT (SELECT max(_rowid_) FROM " + name + ") - (SELECT min(_rowid_) FROM " + name +
                           ") + 1")) < high) {
      least = count(kFewestRowsForStatistics);
    } else {
      least = most = count(high);
    }
    checked = {};
    // A key of the program's own lines shared by most rows: the first time
    // the connection looks, a quarter of the rows it counted then.
    if (!has || !s->second.ownOverQuarter)
      t.refill = 0;
    else if (t.refill == 0)
      t.refill = std::max<std::int64_t>(1, (base + 3) / 4);
    const bool refilled = t.refill > 0 && t.changed >= t.refill;
    if (least >= high || (least >= kFewestRowsForStatistics && has && (s->second.overQuarter || refilled))) {
      steps.push_back({Step::Kind::Analyze, table});
    } else if (least < kFewestRowsForStatistics && has) {
      steps.push_back({Step::Kind::Drop, table});
    } else {
      checked = {true, has ? kFewestRowsForStatistics : 0, high, least, most, 0, 0};
    }
  }
  return steps;
}

namespace {

// The indexes of the table that hold only some of its rows: the first number
// of their lines counts their own entries.
template <typename Run>
std::vector<std::string> PartialIndexes(Run& run, const std::string& table) {
  std::vector<std::string> names;
  run.Rows("SELECT name FROM pragma_index_list(" + SqlLiteral(Value(table)) + ") WHERE partial",
           [&](sqlite3_stmt* st) {
             const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
             if (name) names.emplace_back(name);
           });
  return names;
}

}  // namespace

// A fresh, sampled analysis of the table. Under an analysis limit SQLite
// estimates the rows from one path down an index's b-tree, which can fall far
// short of them (a table whose first pages were thinned out); the count
// measured here goes in its place as the first number of the table's lines
// (those of partial indexes aside), so that the planner reads the true size,
// and each line is marked as this program's, so that a later check compares
// the table with this count and takes a key that its own analysis found
// shared by most rows (one kind in a small table) for the truth it is.
std::pair<std::int64_t, bool> PlannerStatistics::Analyze(Run& run, const std::string& table) {
  const std::string name = QuotedName(table);
  const std::int64_t rows = run.Number("SELECT count(*) FROM " + name);
  run.Exec("ANALYZE " + name);
  const std::vector<std::string> partial = PartialIndexes(run, table);
  std::vector<std::pair<std::int64_t, std::string>> lines;
  run.Rows("SELECT rowid, idx, stat FROM sqlite_stat1 WHERE tbl = " + SqlLiteral(Value(table)),
           [&](sqlite3_stmt* st) {
             const auto* idx = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
             const auto* stat = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
             const bool keepRows =
                 idx && std::any_of(partial.begin(), partial.end(),
                                    [&](const std::string& p) { return sqlite3_stricmp(p.c_str(), idx) == 0; });
             lines.emplace_back(sqlite3_column_int64(st, 0), OwnLine(stat ? stat : "", rows, keepRows));
           });
  bool shared = false;
  for (const auto& [rowid, stat] : lines) {
    run.Exec("UPDATE sqlite_stat1 SET stat = " + SqlLiteral(Value(stat)) + " WHERE rowid = " + std::to_string(rowid));
    shared = shared || ReadStatLine(stat).overQuarter;
  }
  return {rows, shared};
}

void PlannerStatistics::Apply(Run& run, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Kind::Analyze: {
        const auto [rows, shared] = Analyze(run, s.table);
        // Known from here on, without another count.
        if (const auto it = tables_.find(s.table); it != tables_.end()) {
          Table& t = it->second;
          t.checked = {true, kFewestRowsForStatistics, kGrowthForStatistics * rows, rows, rows, 0, 0};
          t.refill = shared ? std::max<std::int64_t>((rows + 3) / 4, 2 * t.refill) : 0;
          t.changed = 0;
        }
        break;
      }
      case Step::Kind::Drop:
        run.Exec("DELETE FROM sqlite_stat1 WHERE tbl = " + SqlLiteral(Value(s.table)));
        break;
    }
  }
  if (!steps.empty()) run.Exec(kReload);
}

std::optional<DatabaseFailure> PlannerStatistics::Refresh() {
  if (sqlite3_get_autocommit(db_) || Changes() <= 0) return std::nullopt;
  const auto now = std::chrono::steady_clock::now();
  if (refreshed_ && now - lastRefresh_ < kRefreshEvery) return std::nullopt;
  refreshed_ = true;
  lastRefresh_ = now;
  const std::int64_t before = sqlite3_total_changes64(db_);
  const sqlite3_int64 lastRowid = sqlite3_last_insert_rowid(db_);
  Run run(db_);
  std::optional<DatabaseFailure> failure;
  bool inSavepoint = false;
  // Written in a savepoint of their own, so that a failure takes back the
  // statistics alone.
  try {
    const std::vector<Step> steps = StepsDue(run);
    if (!steps.empty()) {
      run.Exec("SAVEPOINT statistics");
      inSavepoint = true;
      Apply(run, steps);
      run.Exec("RELEASE statistics");
    }
  } catch (const Error& e) {
    failure = run.Failure(e);
    // What an analysis taken back found is no longer so.
    for (auto& [table, t] : tables_) t.checked.known = false;
  }
  const bool ended = sqlite3_get_autocommit(db_);
  if (failure && !ended && inSavepoint) {
    try {
      run.Exec("ROLLBACK TO statistics");
      run.Exec("RELEASE statistics");
      // The planner forgets what it read of the statistics taken back.
      if (TableExists(db_, "sqlite_stat1")) run.Exec(kReload);
    } catch (const Error&) {
      // The transaction goes on; its own next step meets what went wrong.
    }
  }
  // The statistics table's rows are no change of the transaction's own.
  undone_ += sqlite3_total_changes64(db_) - before;
  sqlite3_set_last_insert_rowid(db_, lastRowid);
  if (failure && ended) return failure;
  return std::nullopt;
}

void PlannerStatistics::AtClose() noexcept {
  if (!committedChanges_ || !sqlite3_get_autocommit(db_)) return;
  // Waiting for another writer would hold up the close; the statistics can
  // wait for a later run instead.
  sqlite3_busy_handler(db_, nullptr, nullptr);
  try {
    Run run(db_);
    const std::vector<Step> steps = StepsDue(run);
    if (steps.empty()) return;
    run.Exec("BEGIN IMMEDIATE");
    Apply(run, steps);
    run.Exec("COMMIT");
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace ado::detail
