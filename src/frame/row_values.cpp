// Values read from a row of a price-list table where a number or a text
// belongs, and how an error names the row, so that a staff member with a
// list of ten thousand rows finds the one to mend. The window's passes and
// the preparation tools read their rows through these.
#include <cmath>
#include <map>
#include <optional>

#include "frame/frame.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {

// The value as a message shows it: a text between quotes, a number as it is.
std::string Shown(const ado::Value& v) {
  if (v.IsText()) return "the text '" + v.ToText() + "'";
  if (v.IsNull()) return "Null";
  try {
    return v.ToText();
  } catch (const ado::Error&) {
    return v.Describe();
  }
}

// The value of `column` in the current row, or nothing when the read does not
// hold that column (matched as Fields matches names).
std::optional<ado::Value> Held(ado::Recordset& rs, const std::string& column) {
  const int index = rs.FieldIndex(column);
  if (index < 0) return std::nullopt;
  return rs.Fields(index).value();
}

bool Filled(const std::optional<ado::Value>& v) {
  return v && v->IsText() ? !Trim(v->ToText()).empty() : v && !v->IsNull() && !v->IsEmpty();
}

std::string Text(const std::optional<ado::Value>& v) {
  try {
    return v ? v->ToText() : std::string();
  } catch (const ado::Error&) {
    return v->Describe();
  }
}

// The raw tables PriceNew_<n> have an ID for each row; so has PriceNew_O,
// the list of PAD names, as it comes.
bool HasRowIds(const std::string& table) {
  if (table == "PriceNew_O") return true;
  return table.rfind("PriceNew_", 0) == 0 && table.size() > 9 &&
         table.find_first_not_of("0123456789", 9) == std::string::npos;
}

// "column Is Null" or "column = value".
std::string Equals(const std::string& column, const ado::Value& v) {
  if (v.IsNull()) return column + " Is Null";
  return column + " = " + ado::SqlLiteral(v);
}

// The IDs of the rows of `table` that hold the part number and kind of the
// current row and `value` in `column`, at most ten of them; empty when the
// table has no ID column or the lookup fails (it is only a help in a
// message that is on its way already).
std::vector<std::string> RowIds(ado::Recordset& rs, ado::Connection& cn, const std::string& table,
                                const std::string& column, const ado::Value& value) {
  if (!HasRowIds(table)) return {};
  std::map<std::string, ado::Value> where;
  for (const char* key : {"PartNO", "Kind"})
    if (const auto v = Held(rs, key)) where[key] = *v;
  if (!column.empty()) where[column] = value;
  std::string sql = "Select ID From " + table;
  const char* joint = " Where ";
  for (const auto& [name, v] : where) {
    sql += joint + Equals(name, v);
    joint = " And ";
  }
  std::vector<std::string> ids;
  try {
    ado::Recordset ids_rs;
    ids_rs.Open(sql + " Order By ID", cn);
    for (; !ids_rs.Eof() && ids.size() <= 10; ids_rs.MoveNext()) ids.push_back(ids_rs.Fields("ID").value().Describe());
    ids_rs.Close();
  } catch (const ado::Error&) {
    return {};
  }
  return ids;
}

std::string IdList(const std::vector<std::string>& ids) {
  std::string list;
  for (std::size_t i = 0; i < ids.size() && i < 10; ++i) list += (i ? ", " : "") + ids[i];
  if (ids.size() > 10) list += ", ...";
  return list;
}

// What a message says a value of `column` should be.
std::string Expected(const std::string& column, const std::string& cause) {
  if (cause == "Overflow") return "which is out of range";
  if (column == "Price" || column == "Sale")
    return "which is no amount; write it as a plain number, with a point before any decimals and no thousands "
           "separator (such as 1250.5)";
  return "which is no whole number";
}

}  // namespace

BadFieldValue::BadFieldValue(const std::string& column, const ado::Value& value, const std::string& cause)
    : ado::Error(value.IsNull() ? column + " is Null (" + cause + ")"
                                : column + " holds " + Shown(value) + ", " + Expected(column, cause) + " (" +
                                      cause + ")"),
      column_(column),
      value_(value),
      cause_(cause) {}

std::string BadFieldValue::InRow(const std::string& table, const std::string& row) const {
  if (value_.IsNull())
    return table + ": " + column_ + " is Null in " + row + " (" + cause_ + "); give it a value, or '' for a text";
  return table + ": " + column_ + " holds " + Shown(value_) + " in " + row + ", " + Expected(column_, cause_) +
         " (" + cause_ + ")";
}

namespace {

template <class Convert>
auto Converted(ado::Recordset& rs, const std::string& column, Convert convert) {
  const ado::Value v = rs.Fields(column).value();
  try {
    return convert(v);
  } catch (const ado::Error& e) {
    throw BadFieldValue(column, v, e.what());
  }
}

}  // namespace

ado::Currency AmountField(ado::Recordset& rs, const std::string& column) {
  return Converted(rs, column, [](const ado::Value& v) { return v.ToCurrency(); });
}

std::int32_t WholeNumberField(ado::Recordset& rs, const std::string& column) {
  return Converted(rs, column, [](const ado::Value& v) { return v.ToLong(); });
}

std::string TextField(ado::Recordset& rs, const std::string& column) {
  return Converted(rs, column, [](const ado::Value& v) { return v.ToText(); });
}

std::string RowOfRead(ado::Recordset& rs, ado::Connection& cn, const std::string& table, const std::string& column,
                      const ado::Value& value) {
  const auto partNo = Held(rs, "PartNO");
  const auto kind = Held(rs, "Kind");
  std::string part;
  if (Filled(partNo)) {
    part = "part number " + Text(partNo);
    if (Filled(kind)) part += ", Kind " + Text(kind);
  }
  std::vector<std::string> ids;
  if (const auto id = Held(rs, "ID"); Filled(id))
    ids.push_back(Text(id));
  else
    ids = RowIds(rs, cn, table, column, value);
  if (!ids.empty()) {
    const std::string which = ids.size() == 1 ? "the row of ID " : "one of the rows of ID ";
    if (!part.empty()) return which + IdList(ids) + " (" + part + ")";
    return which + IdList(ids) + (column == "PartNO" ? "" : " (it has no part number)");
  }
  if (!part.empty()) return "the row of " + part;
  std::string named;
  for (const char* name : {"Kind", "EName", "TName"}) {
    const auto v = Held(rs, name);
    if (v && v->IsText() && !v->ToText().empty()) named += (named.empty() ? "" : ", ") + std::string(name) + " '" + v->ToText() + "'";
  }
  const std::string what = "a row without part number";
  return named.empty() ? what : what + " (" + named + ")";
}

void ReadRowOf(frmBrisvale& f, const RowSource& source, const std::function<void()>& read) {
  try {
    read();
  } catch (const BadFieldValue& bad) {
    // The statement that gave the value, not the last one the row before ran.
    f.strSQL = source.statement;
    throw ado::Error(bad.InRow(source.table, RowOfRead(source.rs, source.cn, source.table, bad.column(), bad.value())));
  }
}

std::int16_t TableNumberOf(const ado::Value& count, const std::string& countTable) {
  if (count.IsNull())
    throw ado::Error(countTable + ": a row holds Null in Count, where the number of a table belongs; give it the "
                                  "number or delete the row");
  const bool whole = count.IsNumeric() && std::floor(count.ToDouble()) == count.ToDouble() &&
                     count.ToDouble() >= 0 && count.ToDouble() <= 32767;
  if (!whole)
    throw ado::Error(countTable + ": Count holds " + Shown(count) +
                     ", which is no table number (a whole number, such as 3 for the table numbered 3)");
  return count.ToInteger();
}

}  // namespace corrisel
