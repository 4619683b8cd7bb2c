#pragma once
// A shop's Parvex database as a new user brings it: its side tables (stock,
// price and sale copies, documents, model links, groups) of a few rows, every
// index dropped but those of the parts table's PartID and FPartNO (the
// staging table's and the counters' included), and no planner statistics.
#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/parvex_db.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_parts.h"

namespace bench {

// Keeps the first three rows of every side table: every table but the parts
// table, its price rows, the staging table and the tables of the label,
// brand and counters.
inline void KeepFewSideRows(const std::string& parvexPath, const fixtures::ParvexOptions& o) {
  fixtures::SqliteFile db(parvexPath, false);
  const std::string suffix = fixtures::BrandSuffix(o);
  const std::vector<std::string> kept = {fixtures::PartsTable(o), "Alt" + suffix, "Pta_Alt_" + suffix, "PriceList",
                                         "System", "Brand", "Pta_BrandID", "LastID"};
  std::vector<std::string> side;
  for (const auto& row : db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
    const std::string table = row[0].ToText();
    if (std::find(kept.begin(), kept.end(), table) == kept.end()) side.push_back(table);
  }
  for (const std::string& table : side)
    db.Exec("DELETE FROM \"" + table + "\" WHERE rowid NOT IN (SELECT rowid FROM \"" + table +
            "\" ORDER BY rowid LIMIT 3)");
}

// Drops every index but the parts table's PartID and FPartNO, and the
// planner statistics.
inline void StripToShopIndexes(const std::string& parvexPath, const fixtures::ParvexOptions& o) {
  fixtures::SqliteFile db(parvexPath, false);
  const std::string parts = fixtures::PartsTable(o);
  std::vector<std::string> drop;
  for (const auto& row : db.Rows("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")) {
    const std::string index = row[0].ToText();
    if (row[1].ToText() == parts && (index == parts + "_PartID" || index == parts + "_FPartNO")) continue;
    drop.push_back(index);
  }
  for (const std::string& index : drop) db.Exec("DROP INDEX \"" + index + "\"");
  if (db.HasTable("sqlite_stat1")) db.Exec("DELETE FROM sqlite_stat1");
}

}  // namespace bench
