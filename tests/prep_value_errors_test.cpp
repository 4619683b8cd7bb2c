// A value a tool cannot read as its column requires (a price that is no
// number, a Null where a value belongs): the tool stops with an error that
// names the table, the row, the column and the value, its last statement is
// the read that gave the value, and nothing is changed.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/prep_fixture.h"
#include "prep/prep.h"
#include "prep/tools.h"

namespace {

using corrisel::ToolRunResult;
using fixtures::PrepFixture;
using fixtures::RowValues;
using fixtures::SqliteFile;

RowValues Row(const std::string& kind, const std::string& partNo, const ado::Value& price) {
  return {{"Kind", kind}, {"PartNO", partNo}, {"EName", "NAME " + partNo}, {"Price", price}, {"Sale", price}};
}

// One price row of PriceList_New, with all 34 columns filled.
RowValues NewRow(const std::string& partNo, const ado::Value& price, const ado::Value& sale) {
  RowValues v;
  for (const std::string& c : fixtures::PriceColumnNames()) v[c] = std::string();
  v["Kind"] = std::string("G");
  v["PartNO"] = partNo;
  v["PartNew"] = partNo;
  v["FPartNew"] = partNo;
  v["Price"] = price;
  v["Sale"] = sale;
  return v;
}

const char* const kNoAmount =
    ", which is no amount; write it as a plain number, with a point before any decimals and no thousands "
    "separator (such as 1250.5) (Type mismatch)";

struct ValueCase {
  const char* name;
  const char* tool;
  fixtures::PrepPriceListOptions layout;
  std::function<void(SqliteFile&)> setUp;
  std::string message;    // in the error
  std::string statement;  // the start of the last statement
  std::string read;       // the table the last statement reads
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ToolValueError : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ToolValueError, NamesTheTableRowColumnAndValueAndChangesNothing) {
  const ValueCase& c = GetParam();
  PrepFixture fx(c.layout);
  const ToolRunResult r = fixtures::RunFailingTool(fx, c.setUp, c.tool, c.message);
  // The read that gave the value, not the read-back of the row before it.
  EXPECT_EQ(r.statement.rfind(c.statement, 0), 0u) << r.statement;
  EXPECT_NE(r.statement.find(" From " + c.read), std::string::npos) << r.statement;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolValueError,
    ::testing::Values(
        // The raw tables have an ID for each row: the row is named by it,
        // found by the part number, kind and the value itself, so the row of
        // the same part number with a good price is not taken for it.
        ValueCase{"ATextPriceInARawTable", "build-chunk-tables", {.chunksListed = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", Row("K", "P1", 10));
                    fixtures::InsertValues(db, "PriceNew_1", Row("K", "P2", 20));
                    fixtures::InsertValues(db, "PriceNew_1", Row("K", "P2", "ten"));
                  },
                  std::string("PriceNew_1: Price holds the text 'ten' in the row of ID 3 (part number P2, Kind K)") +
                      kNoAmount,
                  "Select Kind, PartNO, AKind_1", "PriceNew_1"},
        ValueCase{"TheSameTextPriceInTwoRows", "build-chunk-tables", {.priceNew = {1, 2}, .chunksListed = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_2", Row("", "Q1", 10));
                    fixtures::InsertValues(db, "PriceNew_2", Row("", "Q2", "1,250.00"));
                    fixtures::InsertValues(db, "PriceNew_2", Row("", "Q2", "1,250.00"));
                  },
                  "PriceNew_2: Price holds the text '1,250.00' in one of the rows of ID 2, 3 (part number Q2)",
                  "Select Kind, PartNO, AKind_1", "PriceNew_2"},
        ValueCase{"ADecimalCommaInPriceListNew", "merge-pricelist-new", {},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceList_New", NewRow("N-1", 5, 5));
                    fixtures::InsertValues(db, "PriceList_New", NewRow("N-2", 5, "12,50"));
                  },
                  std::string("PriceList_New: Sale holds the text '12,50' in the row of part number N-2, Kind G") +
                      kNoAmount,
                  "Select Kind, PartNO", "PriceList_New"},
        ValueCase{"AThousandsSeparatorForTheNumberedTables", "merge-pricelist-new-chunks", {.chunksListed = {1}},
                  [](SqliteFile& db) { fixtures::InsertValues(db, "PriceList_New", NewRow("N-1", "1,250.00", 5)); },
                  "PriceList_New: Price holds the text '1,250.00' in the row of part number N-1, Kind G",
                  "Select Kind, PartNO, PartNew", "PriceList_New"},
        ValueCase{"AWordInAFordList", "merge-pricelast-ford", {.priceLast = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceLast_1", Row("", "12-34", 10));
                    fixtures::InsertValues(db, "PriceLast_1", Row("", "56-78", "ten"));
                  },
                  "PriceLast_1: Price holds the text 'ten' in the row of part number 56-78", "Select Kind, PartNO",
                  "PriceLast_1"},
        // A Null part number of the PAD names is named by its row's ID ...
        ValueCase{"ANullPadPartNumber", "copy-pad-enames", {},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", {{"PartNO", "P1"}, {"EName", "OLD"}});
                    fixtures::InsertValues(db, "PriceNew_O", {{"ID", 4}, {"PartNO", "P1"}, {"EName", "PAD A"}});
                    fixtures::InsertValues(db, "PriceNew_O", {{"ID", 9}, {"EName", "PAD B"}});
                  },
                  "PriceNew_O: PartNO is Null in the row of ID 9 (Invalid use of Null)", "Select PartNO, EName",
                  "PriceNew_O"},
        // ... and by the names it holds where the list has no IDs.
        ValueCase{"ANullPadPartNumberWithoutIds", "copy-pad-enames", {},
                  [](SqliteFile& db) {
                    db.Exec("DROP TABLE PriceNew_O");
                    db.Exec("CREATE TABLE PriceNew_O (PartNO Text(255), EName Text(255))");
                    fixtures::InsertValues(db, "PriceNew_O", {{"EName", "PAD B"}});
                  },
                  "PriceNew_O: PartNO is Null in a row without part number (EName 'PAD B') (Invalid use of Null)",
                  "Select PartNO, EName", "PriceNew_O"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
