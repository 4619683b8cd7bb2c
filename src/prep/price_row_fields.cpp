// Reading a row of a price table into the window's price-row record.
#include <map>

#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

using TextMember = std::string PriceRow::*;

const std::map<std::string, TextMember>& TextMembers() {
  static const std::map<std::string, TextMember> members = {
      {"Kind", &PriceRow::Kind},       {"PartNO", &PriceRow::PartNO},
      {"PartNew", &PriceRow::PartNew}, {"FPartNew", &PriceRow::FPartNew},
      {"AKind_1", &PriceRow::AKind_1}, {"AltNO_1", &PriceRow::AltNO_1},
      {"AKind_2", &PriceRow::AKind_2}, {"AltNO_2", &PriceRow::AltNO_2},
      {"AKind_3", &PriceRow::AKind_3}, {"AltNO_3", &PriceRow::AltNO_3},
      {"AKind_4", &PriceRow::AKind_4}, {"AltNO_4", &PriceRow::AltNO_4},
      {"AKind_5", &PriceRow::AKind_5}, {"AltNO_5", &PriceRow::AltNO_5},
      {"EName", &PriceRow::EName},     {"TName", &PriceRow::TName},
      {"Model_1", &PriceRow::Model_1}, {"Model_2", &PriceRow::Model_2},
      {"Model_3", &PriceRow::Model_3}, {"Model_4", &PriceRow::Model_4},
      {"Model_5", &PriceRow::Model_5}, {"Model_6", &PriceRow::Model_6},
      {"Model_7", &PriceRow::Model_7}, {"Model_8", &PriceRow::Model_8},
      {"Model_9", &PriceRow::Model_9}, {"Model_10", &PriceRow::Model_10},
      {"Model_11", &PriceRow::Model_11}, {"Model_12", &PriceRow::Model_12},
      {"Description", &PriceRow::Description}, {"Import", &PriceRow::Import},
      {"DisPrice", &PriceRow::DisPrice}, {"DisSale", &PriceRow::DisSale},
  };
  return members;
}

}  // namespace

namespace {

// The value of a column of the current row of rsList; Empty when the read
// does not hold that column.
ado::Value ReadValue(frmBrisvale& f, const std::string& column) {
  try {
    return f.rsList->Fields(column).value();
  } catch (const ado::Error&) {
    return ado::Value();
  }
}

// The IDs of the rows of `table` without a part number, for a table of the
// raw family PriceNew_<n>, whose rows have an ID; empty for any other table.
std::string IdsOfRowsWithoutPartNo(frmBrisvale& f, const std::string& table) {
  const bool raw = table.rfind("PriceNew_", 0) == 0 && table.size() > 9 &&
                   table.find_first_not_of("0123456789", 9) == std::string::npos;
  if (!raw) return "";
  std::string ids;
  try {
    f.strSQL = "Select ID From " + table + " Where PartNO Is Null Order By ID";
    f.rsCheck->Open(f.strSQL, *f.cnADO1);
    for (int n = 0; !f.rsCheck->Eof() && n < 10; ++n, f.rsCheck->MoveNext())
      ids += (ids.empty() ? "" : ", ") + f.rsCheck->Fields("ID").value().Describe();
    f.rsCheck->Close();
  } catch (const ado::Error&) {
    try {
      if (f.rsCheck->State() == 1) f.rsCheck->Close();
    } catch (const ado::Error&) {
    }
    return "";
  }
  return ids;
}

// The row of rsList as an error names it: by its part number; without one,
// by its ID (read with it, or else looked up), or else by the names read with it.
std::string RowName(frmBrisvale& f, const std::string& table) {
  const ado::Value partNo = ReadValue(f, "PartNO");
  if (!partNo.IsNull() && !partNo.IsEmpty() && !Trim(partNo.ToText()).empty())
    return "the row of part number " + partNo.ToText();
  const ado::Value id = ReadValue(f, "ID");
  if (!id.IsNull() && !id.IsEmpty()) return "the row of ID " + id.ToText();
  const std::string what = "a row without part number";
  if (partNo.IsNull())
    if (const std::string ids = IdsOfRowsWithoutPartNo(f, table); !ids.empty())
      return what + " (the rows of ID " + ids + " have a Null PartNO)";
  std::string named;
  for (const char* column : {"Kind", "EName", "TName"}) {
    const ado::Value v = ReadValue(f, column);
    if (v.IsText() && !v.ToText().empty()) named += (named.empty() ? "" : ", ") + std::string(column) + " '" + v.ToText() + "'";
  }
  return named.empty() ? what : what + " (" + named + ")";
}

}  // namespace

void ReadPriceRowFields(frmBrisvale& f, PriceRow& row, const std::vector<std::string>& columns,
                        const std::string& table) {
  for (const std::string& column : columns) {
    const ado::Value v = f.rsList->Fields(column).value();
    if (v.IsNull())
      throw ado::Error(table + ": " + column + " is Null in " + RowName(f, table) +
                       " (Invalid use of Null); give it a value, or '' for a text, and run the tool again");
    if (column == "ID")
      row.ID = v.ToLong();
    else if (column == "Price")
      row.Price = v.ToCurrency();
    else if (column == "Sale")
      row.Sale = v.ToCurrency();
    else
      row.*TextMembers().at(column) = v.ToText();
  }
}

std::string RowModelText(const PriceRow& r) {
  return MakeModelText(r.Model_1, r.Model_2, r.Model_3, r.Model_4, r.Model_5, r.Model_6, r.Model_7,
                       r.Model_8, r.Model_9, r.Model_10, r.Model_11, r.Model_12);
}

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string s;
  for (const auto& c : columns) s += (s.empty() ? "" : ", ") + c;
  return s;
}

}  // namespace corrisel
