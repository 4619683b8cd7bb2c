#pragma once
// Whether two databases hold the same rows: every table of either, compared
// as a multiset of rows (the order of rows is not part of the end state).
// Values are compared with their storage class, so 150 and 150.0 differ.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace bench {

// The tables of the database, without the engine's planner statistics, which
// are no part of the end state.
inline std::vector<std::string> TableNames(sqlite3* db) {
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_stat%' ESCAPE '!' "
                     "ORDER BY name",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return names;
}

// Every row of the table as one text (storage class and value of each
// column), sorted.
inline std::vector<std::string> SortedRows(sqlite3* db, const std::string& table) {
  std::vector<std::string> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return {"(unreadable)"};
  }
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < n; ++i) {
      const int type = sqlite3_column_type(st, i);
      row += static_cast<char>('0' + type);
      if (type == SQLITE_INTEGER) {
        row += std::to_string(sqlite3_column_int64(st, i));
      } else if (type == SQLITE_FLOAT) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(st, i));
        row += buf;
      } else if (type != SQLITE_NULL) {
        row.append(static_cast<const char*>(sqlite3_column_blob(st, i)),
                   static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
      }
      row += '\x1f';
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// True when both hold the same tables with the same rows; the tables that
// differ are printed.
inline bool SameRows(sqlite3* a, sqlite3* b, const char* what) {
  const auto namesA = TableNames(a), namesB = TableNames(b);
  std::set<std::string> all(namesA.begin(), namesA.end());
  all.insert(namesB.begin(), namesB.end());
  bool same = true;
  for (const auto& t : all) {
    const bool inA = std::find(namesA.begin(), namesA.end(), t) != namesA.end();
    const bool inB = std::find(namesB.begin(), namesB.end(), t) != namesB.end();
    if (!inA || !inB) {
      std::printf("  %s: table %s only in the %s\n", what, t.c_str(), inA ? "port's end state" : "baseline");
      same = false;
      continue;
    }
    const auto ra = SortedRows(a, t), rb = SortedRows(b, t);
    if (ra != rb) {
      std::size_t onlyA = 0, onlyB = 0;
      std::vector<std::string> d;
      std::set_difference(ra.begin(), ra.end(), rb.begin(), rb.end(), std::back_inserter(d));
      onlyA = d.size();
      d.clear();
      std::set_difference(rb.begin(), rb.end(), ra.begin(), ra.end(), std::back_inserter(d));
      onlyB = d.size();
      std::printf("  %s: table %s differs (%zu rows vs %zu; %zu only in the port's, %zu only in the baseline's)\n",
                  what, t.c_str(), ra.size(), rb.size(), onlyA, onlyB);
      same = false;
    }
  }
  return same;
}

}  // namespace bench
