// Reading a row of a price table into the window's price-row record.
#include <map>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

using TextMember = std::string PriceRow::*;

// Maps each text column name to the PriceRow member it fills, built once on first call; a column
// name missing here makes .at() throw std::out_of_range in ReadPriceRowFields, so a new text
// column needs an entry.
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

void ReadPriceRowFields(frmBrisvale& f, PriceRow& row, const std::vector<std::string>& columns,
                        const std::string& table) {
  // The reads run inside ReadRowOf, which is given rsList, cnADO1, the table and strSQL, so a
  // failing field can be reported against that table's current row.
  ReadRowOf(f, {*f.rsList, *f.cnADO1, table, f.strSQL}, [&] {
    for (const std::string& column : columns) {
      // Only ID, Price and Sale are numeric; every other name goes through TextMembers, so
      // "Model_3" fills row.Model_3 as read, untrimmed.
      if (column == "ID")
        row.ID = WholeNumberField(*f.rsList, column);
      else if (column == "Price")
        row.Price = AmountField(*f.rsList, column);
      else if (column == "Sale")
        row.Sale = AmountField(*f.rsList, column);
      else
        row.*TextMembers().at(column) = TextField(*f.rsList, column);
    }
  });
}

// Passes the twelve model fields in order, Model_1 first.
std::string RowModelText(const PriceRow& r) {
  return MakeModelText(r.Model_1, r.Model_2, r.Model_3, r.Model_4, r.Model_5, r.Model_6, r.Model_7,
                       r.Model_8, r.Model_9, r.Model_10, r.Model_11, r.Model_12);
}

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string s;
  // The separator goes only before later items: {"Kind", "PartNO"} gives "Kind, PartNO"; an empty
  // list gives the empty text.
  for (const auto& c : columns) s += (s.empty() ? "" : ", ") + c;
  return s;
}

}  // namespace corrisel
