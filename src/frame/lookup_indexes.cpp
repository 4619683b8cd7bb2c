// The indexes that the per-row lookups of a transfer need. A shop's database
// may index little more than its parts tables' ids: every lookup on a column
// without an index reads the whole table, and a transfer then grows with the
// square of the shop's size. Before the first pass the transfer makes sure
// that an index covers each column set that its label's lookups filter on,
// and creates the missing ones. Only on the embedded engine: a server's
// schema is its administrator's (the README lists the indexes for them).
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/schema_routines.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {

// Names of the schema compared as SQLite compares them: case aside.
std::string Folded(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct TableShape {
  std::string name;                 // as the database writes it
  std::set<std::string> columns;    // folded
  std::set<std::string> leading;    // folded: the first column of each index, and the rowid's alias
};

// The tables of the database, their columns and what their indexes begin with.
std::map<std::string, TableShape> ReadSchema(ado::Connection& cn) {
  std::map<std::string, TableShape> tables;
  std::map<std::string, std::vector<std::string>> integerKeys;  // a table's key columns declared INTEGER
  std::map<std::string, int> keyColumns;
  const ado::ResultSet columns = cn.Query(
      "Select m.name As TableName, p.name As ColumnName, p.type As ColumnType, p.pk As KeyPart "
      "From sqlite_master As m, pragma_table_info(m.name) As p Where m.type = 'table'",
      false);
  for (const auto& row : columns.rows) {
    const std::string table = row[0].ToText();
    TableShape& shape = tables[Folded(table)];
    shape.name = table;
    shape.columns.insert(Folded(row[1].ToText()));
    if (row[3].ToText() != "0") {
      ++keyColumns[Folded(table)];
      if (Folded(row[2].ToText()) == "integer") integerKeys[Folded(table)].push_back(Folded(row[1].ToText()));
    }
  }
  // A lone INTEGER PRIMARY KEY is the table's rowid: a lookup by it is a seek.
  for (const auto& [table, keys] : integerKeys)
    if (keyColumns[table] == 1 && keys.size() == 1) tables[table].leading.insert(keys.front());
  const ado::ResultSet indexes = cn.Query(
      "Select m.name As TableName, c.name As ColumnName From sqlite_master As m, "
      "pragma_index_list(m.name) As i, pragma_index_info(i.name) As c "
      "Where m.type = 'table' And c.seqno = 0",
      false);
  for (const auto& row : indexes.rows)
    if (!row[1].IsNull()) tables[Folded(row[0].ToText())].leading.insert(Folded(row[1].ToText()));
  return tables;
}

// The table of a pattern: "#" the brand number, "@" the brand number with
// the label's number of digits.
std::string TableOf(const frmBrisvale& f, const std::string& pattern, int codeDigits) {
  std::string out;
  for (char c : pattern) {
    if (c == '#')
      out += std::to_string(f.lngBrandID);
    else if (c == '@')
      out += codeDigits == 3 ? Pad3(f.lngBrandID) : Pad2(f.lngBrandID);
    else
      out += c;
  }
  return out;
}

std::vector<std::string> ColumnsOf(const std::string& list) {
  std::vector<std::string> columns;
  std::string current;
  for (char c : list + ",") {
    if (c == ',') {
      columns.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  return columns;
}

// Creates on `cn` the indexes that the lookups of its database lack.
void EnsureOn(frmBrisvale& f, ado::Connection& cn, const LookupTables& lookups, bool priceList) {
  if (cn.State() != 1 || !cn.Embedded()) return;
  // Outside any entry, each index in a transaction of its own.
  cn.CommitBatch();
  std::map<std::string, TableShape> schema = ReadSchema(cn);
  for (const auto& set : {lookups.parts, lookups.others}) {
    for (const LookupColumns& lookup : set) {
      if (lookup.inPriceList != priceList) continue;
      const std::string table = TableOf(f, lookup.table, lookups.codeDigits);
      const auto found = schema.find(Folded(table));
      // A table that is missing, or lacks a column, is the lookup's own
      // statement's error to report.
      if (found == schema.end()) continue;
      TableShape& shape = found->second;
      const std::vector<std::string> columns = ColumnsOf(lookup.columns);
      const bool complete = std::all_of(columns.begin(), columns.end(),
                                        [&](const std::string& c) { return shape.columns.count(Folded(c)) > 0; });
      if (!complete || shape.leading.count(Folded(columns.front()))) continue;
      std::string suffix;
      for (const std::string& c : columns) suffix += "_" + c;
      f.txtQTY.Text = "กำลังสร้างดัชนี  " + shape.name + " (" + lookup.columns + ")";
      DoEvents(f);
      f.strSQL = "Create Index Corrisel_" + shape.name + suffix + " On " + shape.name + " (" + lookup.columns + ")";
      cn.Execute(f.strSQL);
      shape.leading.insert(Folded(columns.front()));
    }
  }
}

}  // namespace

void EnsureLookupIndexes(frmBrisvale& f) {
  const LookupTables& lookups = CheckedRoutines(f).lookups;
  EnsureOn(f, *f.cnADO2, lookups, false);
  EnsureOn(f, *f.cnADO1, lookups, true);
}

}  // namespace corrisel
