// The indexes that the per-row lookups of a transfer need. A shop's database
// may index little more than its parts tables' ids: every lookup on a column
// without an index reads the whole table, and a transfer then grows with the
// square of the shop's size. Before the first pass the transfer makes sure
// that an index covers each column set that its label's lookups filter on,
// and creates the missing ones. Only on the embedded engine: a server's
// schema is its administrator's (the README lists the indexes for them).
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ado/sql_literal.h"
#include "ado/sql_text.h"
#include "frame/frame.h"
#include "frame/schema_routines.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {

// Names of the schema are compared as SQLite compares them: case aside.
using ado::detail::EqualsIgnoringCase;
using ado::detail::Lower;

// An index as a lookup sees it: the column it begins with, the collation it
// orders that column by, and whether it holds every row of its table.
struct IndexShape {
  std::string name;
  std::string leading;    // lower case; empty when the index begins with an expression
  std::string collation;
  bool partial = false;
};

struct TableShape {
  std::string name;                 // as the database writes it
  std::set<std::string> columns;    // lower case
  std::string rowidKey;             // lower case: the column that is the table's rowid, if one is
  std::vector<IndexShape> indexes;
};

struct Schema {
  std::map<std::string, TableShape> tables;  // by lower-case name
  std::set<std::string> indexNames;          // lower case, of every table
};

// The indexes of the database's tables (`table`: of that one alone), each
// with its table's name.
std::vector<std::pair<std::string, IndexShape>> ReadIndexes(ado::Connection& cn, const std::string& table = {}) {
  std::string sql =
      "Select m.name As TableName, i.name As IndexName, i.partial As IsPartial, x.name As ColumnName, "
      "x.coll As CollationName From sqlite_master As m, pragma_index_list(m.name) As i, "
      "pragma_index_xinfo(i.name) As x Where m.type = 'table' And x.seqno = 0";
  if (!table.empty()) sql += " And m.name = '" + ado::Quote(table) + "'";
  std::vector<std::pair<std::string, IndexShape>> indexes;
  for (const auto& row : cn.Query(sql, false).rows)
    indexes.push_back({row[0].ToText(), IndexShape{row[1].ToText(), row[3].IsNull() ? "" : Lower(row[3].ToText()),
                                                   row[4].ToText(), row[2].ToLong() != 0}});
  return indexes;
}

// The tables of the database, their columns and their indexes.
Schema ReadSchema(ado::Connection& cn) {
  Schema schema;
  std::map<std::string, std::vector<std::string>> integerKeys;  // a table's key columns declared INTEGER
  std::map<std::string, int> keyColumns;
  const ado::ResultSet columns = cn.Query(
      "Select m.name As TableName, p.name As ColumnName, p.type As ColumnType, p.pk As KeyPart "
      "From sqlite_master As m, pragma_table_info(m.name) As p Where m.type = 'table'",
      false);
  for (const auto& row : columns.rows) {
    const std::string table = row[0].ToText();
    TableShape& shape = schema.tables[Lower(table)];
    shape.name = table;
    shape.columns.insert(Lower(row[1].ToText()));
    if (row[3].ToText() != "0") {
      ++keyColumns[Lower(table)];
      if (EqualsIgnoringCase(row[2].ToText(), "integer")) integerKeys[Lower(table)].push_back(Lower(row[1].ToText()));
    }
  }
  // A lone INTEGER PRIMARY KEY is the table's rowid: a lookup by it is a seek.
  for (const auto& [table, keys] : integerKeys)
    if (keyColumns[table] == 1 && keys.size() == 1) schema.tables[table].rowidKey = keys.front();
  for (auto& [table, index] : ReadIndexes(cn)) {
    schema.indexNames.insert(Lower(index.name));
    schema.tables[Lower(table)].indexes.push_back(std::move(index));
  }
  return schema;
}

// The collation a lookup compares `column` by: the one the column is
// declared with. No pragma names it, but a column of a subquery keeps the
// collation of the table column it selects, and a union takes it from its
// first select: one text compared through such a column (the table gives
// it no row) tells SQLite's own collations apart.
std::string CollationOf(ado::Connection& cn, const std::string& table, const std::string& column) {
  const ado::ResultSet probe =
      cn.Query("Select v = 'a' As FoldsCase, v = 'A ' As TrimsBlanks From (Select * From (Select " + column +
                   " As v From " + table + " Limit 0) Union All Select 'A')",
               false);
  if (probe.rows.empty()) return "BINARY";
  if (probe.rows[0][0].ToLong() != 0) return "NOCASE";
  if (probe.rows[0][1].ToLong() != 0) return "RTRIM";
  return "BINARY";
}

// Whether a lookup that filters on `column` (lower case) with `=` can seek
// through the index: it begins with the column, compares it as the column
// does, and is not partial (a lookup's filter never implies its condition).
bool Serves(const IndexShape& index, const std::string& column, const std::string& collation) {
  return !index.partial && index.leading == column && EqualsIgnoringCase(index.collation, collation);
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

// Makes sure an index serves the lookup on `columnList` of `shape`'s table.
void CoverLookup(frmBrisvale& f, ado::Connection& cn, Schema& schema, TableShape& shape,
                 const std::string& columnList) {
  const std::vector<std::string> columns = ColumnsOf(columnList);
  const std::string first = Lower(columns.front());
  if (first == shape.rowidKey) return;
  const std::string collation = CollationOf(cn, shape.name, columns.front());
  if (std::any_of(shape.indexes.begin(), shape.indexes.end(),
                  [&](const IndexShape& index) { return Serves(index, first, collation); }))
    return;
  std::string name = "Corrisel_" + shape.name;
  for (const std::string& c : columns) name += "_" + c;
  if (!schema.indexNames.count(Lower(name))) {
    f.txtQTY.Text = "กำลังสร้างดัชนี  " + shape.name + " (" + columnList + ")";
    DoEvents(f);
    // Another program, or another transfer, may have made it since the
    // schema was read.
    f.strSQL = "Create Index If Not Exists " + name + " On " + shape.name + " (" + columnList + ")";
    cn.Execute(f.strSQL);
    schema.indexNames.insert(Lower(name));
  }
  // The index of that name is this one, or one of the same name that was
  // there already, maybe over other columns or on another table.
  for (auto& [table, index] : ReadIndexes(cn, shape.name)) {
    if (!EqualsIgnoringCase(index.name, name)) continue;
    if (Serves(index, first, collation)) {
      shape.indexes.push_back(std::move(index));
      return;
    }
  }
  f.txtQTY.Text = "ข้ามดัชนี  " + name + "  ที่มีอยู่แล้วแต่ไม่ครอบคลุม  " + shape.name + " (" + columnList + ")";
  DoEvents(f);
}

// Whether `table` (lower case) is the pattern's table of some brand: "@"
// stands for a code of `digits` digits.
bool OfSomeBrand(const std::string& table, const std::string& pattern, int digits) {
  const std::string lower = Lower(pattern);
  const std::size_t at = lower.find('@');
  if (at == std::string::npos || table.size() != lower.size() - 1 + static_cast<std::size_t>(digits)) return false;
  if (table.compare(0, at, lower, 0, at) != 0 || table.compare(at + digits, std::string::npos, lower, at + 1) != 0)
    return false;
  return std::all_of(table.begin() + static_cast<std::ptrdiff_t>(at),
                     table.begin() + static_cast<std::ptrdiff_t>(at) + digits,
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Makes sure an index serves the lookup in the table, when the table has
// every column of it. A table that lacks one is the lookup's own statement's
// error to report.
void CoverIfComplete(frmBrisvale& f, ado::Connection& cn, Schema& schema, TableShape& shape,
                     const LookupColumns& lookup) {
  const std::vector<std::string> columns = ColumnsOf(lookup.columns);
  if (std::all_of(columns.begin(), columns.end(),
                  [&](const std::string& c) { return shape.columns.count(Lower(c)) > 0; }))
    CoverLookup(f, cn, schema, shape, lookup.columns);
}

// Creates on `cn` the indexes that the lookups of its database lack.
void EnsureOn(frmBrisvale& f, ado::Connection& cn, const LookupTables& lookups, bool priceList) {
  if (cn.State() != 1 || !cn.Embedded()) return;
  // Outside any entry, each index in a transaction of its own.
  cn.CommitBatch();
  Schema schema = ReadSchema(cn);
  for (const auto& set : {lookups.parts, lookups.others}) {
    for (const LookupColumns& lookup : set) {
      if (lookup.inPriceList != priceList) continue;
      // A table that is missing is the lookup's own statement's error to report.
      const auto found = schema.tables.find(Lower(TableOf(f, lookup.table, lookups.codeDigits)));
      if (found != schema.tables.end()) CoverIfComplete(f, cn, schema, found->second, lookup);
    }
  }
  for (const LookupColumns& lookup : lookups.everyBrand) {
    if (lookup.inPriceList != priceList) continue;
    for (auto& [table, shape] : schema.tables)
      if (OfSomeBrand(table, lookup.table, lookups.codeDigits)) CoverIfComplete(f, cn, schema, shape, lookup);
  }
}

}  // namespace

void EnsureLookupIndexes(frmBrisvale& f) {
  const LookupTables& lookups = CheckedRoutines(f).lookups;
  EnsureOn(f, *f.cnADO2, lookups, false);
  EnsureOn(f, *f.cnADO1, lookups, true);
}

}  // namespace corrisel
