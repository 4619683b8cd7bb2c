// The price check after the first pass: which rows reach PriceListAll, in
// what form, and what the check shows while it runs.
#include <gtest/gtest.h>

#include <set>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "staging/staging.h"

using namespace fixtures;
using corrisel::CollectPriceDifferences;

namespace {

// Shorthand for a price-list row with the given kind, part number, price and sale; NamedPriceRow
// fills the rest, and the statement log further down shows such rows carrying generated English
// and Thai names built from the part number.
PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  return NamedPriceRow(kind, partNo, price, sale);
}

// Joins Kind and PartNO of every PriceListAll row as "kind|part", so a row with no kind reads
// "|500". A multiset keeps duplicates, so two equal rows count twice.
std::multiset<std::string> RecordedParts(const TransferFixture& t) {
  std::multiset<std::string> out;
  for (const auto& row : t.PriceList()->Rows("SELECT Kind, PartNO FROM PriceListAll"))
    out.insert(row[0].ToText() + "|" + row[1].ToText());
  return out;
}

// One row of the decision table. partExists adds a part with partPrice and partSale, and rowPrice
// and rowSale go into the price-list row. recorded is the expected outcome. The cases show the
// rule: a row with price and sale both zero is never recorded. A sale-only row is recorded only
// when there is no part, or when the part is unpriced and its sale differs. A priced row is
// recorded when there is no part, when the price differs, or when its nonzero sale differs.
struct PriceCase {
  const char* name;
  bool partExists;
  double partPrice, partSale;
  double rowPrice, rowSale;
  bool recorded;
};

// Each case stands on its own part number in one table, so one collection
// judges them all.
const PriceCase kPriceCases[] = {
    {"unpriced row without part", false, 0, 0, 0, 0, false},
    {"unpriced row with part", true, 100, 90, 0, 0, false},
    {"sale only, no part", false, 0, 0, 0, 50, true},
    {"sale only, part priced", true, 100, 40, 0, 50, false},
    {"sale only, part unpriced, same sale", true, 0, 50, 0, 50, false},
    {"sale only, part unpriced, other sale", true, 0, 40, 0, 50, true},
    {"same price, no sale in row", true, 100, 99, 100, 0, false},
    {"other price", true, 100, 90, 120, 90, true},
    {"other price, same sale", true, 100, 90, 120, 0, true},
    {"price differs in fourth decimal", true, 100, 90, 100.0001, 90, true},
    {"same price, other sale", true, 100, 90, 100, 95, true},
    {"same price and sale", true, 100, 90, 100, 90, false},
    {"priced row without part", false, 0, 0, 100, 90, true},
};

// Each case gets part number P<n> and part ID n, all in price table 1, and the expected multiset
// is built in the same loop.
TEST(CollectPriceDifferences, RecordsMissingAndDifferentlyPricedRowsOnly) {
  TransferFixture t;
  std::vector<PriceRow> rows;
  std::vector<PartRow> parts;
  std::multiset<std::string> expected;
  int id = 1;
  for (const PriceCase& c : kPriceCases) {
    const std::string partNo = "P" + std::to_string(id);
    rows.push_back(Row("G", partNo, c.rowPrice, c.rowSale));
    // Only cases with partExists get a part, so the lookup for the others finds nothing.
    if (c.partExists) parts.push_back({id, "G", partNo, c.partPrice, c.partSale});
    if (c.recorded) expected.insert("G|" + partNo);
    ++id;
  }
  BuildPriceList(t.priceListPath, {{1, rows}});
  AddParts(*t.Parvex(), t.options, parts);
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  const auto recorded = RecordedParts(t);
  // Resetting id makes the second loop regenerate the same keys in the same order as the first.
  id = 1;
  for (const PriceCase& c : kPriceCases) {
    const std::string key = "G|P" + std::to_string(id++);
    // Checks each case alone so a failure prints the case's name, and expects exactly one row, not
    // just at least one.
    EXPECT_EQ(recorded.count(key), c.recorded ? 1u : 0u) << c.name;
  }
  // The whole-set comparison also catches rows recorded under keys that no case produced.
  EXPECT_EQ(recorded, expected);
}

// Row 500 has no kind and matches parts of kinds A (price 100) and B (price 70). It is not
// recorded because the part returned first, A, has its price. Row G/600 only meets a part of kind
// H, so it finds no part and is recorded.
TEST(CollectPriceDifferences, ComparesWithFirstPartOnlyAndMatchesEveryKindWhenRowHasNone) {
  TransferFixture t;
  // An empty kind looks the part number up under every kind: the first part
  // returned decides.
  BuildPriceList(t.priceListPath, {{1, {Row("", "500", 100, 0), Row("G", "600", 100, 0)}}});
  // Part A is inserted first with ID 1; the test expects it to be the part the lookup returns
  // first.
  AddParts(*t.Parvex(), t.options, {{1, "A", "500", 100, 0}, {2, "B", "500", 70, 0}, {3, "H", "600", 100, 0}});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  // 500 equals its first part; 600 has no part of kind G.
  EXPECT_EQ(RecordedParts(t), (std::multiset<std::string>{"G|600"}));
}

// Every text is padded with spaces so the trimming of each of the 34 columns shows.
TEST(CollectPriceDifferences, WritesTheTableRowTrimmedWithEveryColumn) {
  TransferFixture t;
  PriceRow r;
  r.Kind = " G ";
  r.PartNO = "  12-34 ";
  r.PartNew = " NEW1 ";
  r.FPartNew = "1234 ";
  // Five alternate pairs: kinds padded in front, numbers padded behind.
  for (int k = 0; k < 5; ++k) {
    r.AKind[k] = " K" + std::to_string(k);
    r.AltNO[k] = "A" + std::to_string(k) + " ";
  }
  r.EName = " O'RING ";
  r.TName = " โอริง ";
  for (int m = 0; m < 12; ++m) r.Model[m] = "M" + std::to_string(m + 1);
  r.Description = " desc ";
  r.Import = " J ";
  r.Price = 150.25;
  // A zero sale with DisSale of one space: the number must stay zero and the text trims to empty.
  r.DisPrice = " 150.- ";
  r.Sale = 0;
  r.DisSale = " ";
  BuildPriceList(t.priceListPath, {{1, {r}}});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  // Column order of SELECT *: indexes 0 to 3 hold Kind, PartNO, PartNew and FPartNew, 4 to 13 the
  // alternate pairs, then EName and TName at 14 and 15, models at 16 to 27, Description and Import
  // at 28 and 29, and Price, DisPrice, Sale and DisSale at 30 to 33.
  const auto rows = t.PriceList()->Rows("SELECT * FROM PriceListAll");
  ASSERT_EQ(rows.size(), 1u);
  // Covers only the text columns 0 to 29; the four price columns are checked one by one below.
  std::vector<std::string> expected = {"G", "12-34", "NEW1", "1234"};
  for (int k = 0; k < 5; ++k) {
    expected.push_back("K" + std::to_string(k));
    expected.push_back("A" + std::to_string(k));
  }
  expected.push_back("O'RING");
  expected.push_back("โอริง");
  for (int m = 0; m < 12; ++m) expected.push_back("M" + std::to_string(m + 1));
  expected.push_back("desc");
  expected.push_back("J");
  ASSERT_EQ(rows[0].size(), 34u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[0][i].ToText(), expected[i]) << i;
  // Compared as currency, so 150.25 must survive the write as a number and not as text.
  EXPECT_EQ(rows[0][30].ToCurrency(), ado::Currency::FromDouble(150.25));
  EXPECT_EQ(rows[0][31].ToText(), "150.-");
  EXPECT_EQ(rows[0][32].ToCurrency(), ado::Currency{});  // a zero sale stays zero
  EXPECT_EQ(rows[0][33].ToText(), "");
}

// O'1 has a part with the same price, so it is not recorded only if the quoted lookup really finds
// it. X'Y under kind ' has no part, so it must be written and read back despite its quotes.
TEST(CollectPriceDifferences, QuotesInTextsNeitherBreakTheLookupNorTheReadBack) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "O'1", 10, 0), Row("'", "X'Y", 20, 0)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "O'1", 10, 0}});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_EQ(RecordedParts(t), (std::multiset<std::string>{"'|X'Y"}));
}

// The third argument seeds PriceListAll with an older row Z|OLD, which must be gone afterwards.
// Tables 1 and 2 both hold G/700 with no part, and each table adds its own copy.
TEST(CollectPriceDifferences, EmptiesEarlierRowsAndKeepsDuplicatesFromSeveralTables) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "700", 10, 0)}}, {2, {Row("G", "700", 10, 0)}}},
                 {Row("Z", "OLD", 1, 1)});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_EQ(RecordedParts(t), (std::multiset<std::string>{"G|700", "G|700"}));
}

// Nothing differs here, yet the old Z|OLD row still disappears: the table is emptied even when no
// row is inserted.
TEST(CollectPriceDifferences, ACollectionThatFindsNothingLeavesTheTableEmpty) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "700", 10, 5)}}}, {Row("Z", "OLD", 1, 1)});
  AddParts(*t.Parvex(), t.options, {{1, "G", "700", 10, 5}});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_TRUE(RecordedParts(t).empty());
}

// Table 1 has two rows, table 2 none and table 3 one. The unpriced row 2 is never recorded but
// still shows in the progress.
TEST(CollectPriceDifferences, ShowsProgressPerRowAndSkipsEmptyTables) {
  TransferFixture t;
  BuildPriceList(t.priceListPath,
                 {{1, {Row("G", "1", 10, 0), Row("", "2", 0, 0)}}, {2, {}}, {3, {Row("G", "3", 10, 0)}}});
  t.OpenConnections();
  // Drops the progress recorded while the connections opened, so only the collection's events are
  // compared.
  t.host.progress.clear();

  CollectPriceDifferences(*t.form);

  std::vector<std::string> qty, partNo;
  for (const auto& p : t.host.progress) {
    qty.push_back(p.qty);
    partNo.push_back(p.partNo);
  }
  // After the start text, each row reports the rows left in its table and the share done: after
  // row 1 of 2, one is left and 1/2 is 50 %. Empty table 2 reports nothing.
  const std::vector<std::string> expectedQty = {
      "กำลังครวจสอบข้อมูล  SUBARU",
      "กำลังตรวจสอบข้อมูล  SUBARU_1 (1)  50 %",
      "กำลังตรวจสอบข้อมูล  SUBARU_1 (0)  100 %",
      "กำลังตรวจสอบข้อมูล  SUBARU_3 (0)  100 %",
      "กำลังตรวจสอบข้อมูล  SUBARU_3 (0)  100 %",  // the events before the end text
  };
  EXPECT_EQ(qty, expectedQty);
  // Index 0 is the start event, so index 1 is the first row. A row with a kind shows "kind-part";
  // the row with no kind below shows the part number alone.
  EXPECT_EQ(partNo[1], "G-1 - ชื่อ 1   ");
  EXPECT_EQ(partNo[2], "2 - ชื่อ 2   ");
  // The end text replaces the last table's text only after the last event.
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังตรวจสอบข้อมูล  SUBARU  100 %");
}

// With no tables listed, the old row is still removed and the end text still set.
TEST(CollectPriceDifferences, AnEmptyTableListOnlyEmptiesPriceListAll) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {}, {Row("Z", "OLD", 1, 1)});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_TRUE(RecordedParts(t).empty());
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังตรวจสอบข้อมูล  SUBARU  100 %");
}

// A trigger deletes each inserted row at once, so the read-back that follows every insert never
// finds it.
TEST(CollectPriceDifferences, ARowThatNeverReadsBackEndsWithAnErrorNamingTableAndPart) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "LOST-1", 10, 0)}}});
  // Every row written is taken away again at once.
  t.PriceList()->Exec(
      "CREATE TRIGGER vanish AFTER INSERT ON PriceListAll BEGIN "
      "DELETE FROM PriceListAll WHERE rowid = NEW.rowid; END");
  int inserts = 0;
  // Counts statements that begin with the insert; rfind at position 0 is a prefix test.
  t.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (sql.rfind("Insert Into PriceListAll", 0) == 0) ++inserts;
  };
  t.OpenConnections();

  try {
    CollectPriceDifferences(*t.form);
    // Reaching this line means no error was thrown.
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("PriceListAll"), std::string::npos) << what;
    EXPECT_NE(what.find("LOST-1"), std::string::npos) << what;
  }
  // Three inserts in all happen before the error, which names PriceListAll and the part number.
  EXPECT_EQ(inserts, 3);
}

// With brandId 12 the parts table is Pta12 and not the Pta7 of the default fixture. G/1 matches
// its part and G/2 has none, so only G/2 is recorded, after one lookup per row.
TEST(CollectPriceDifferences, RecordsAgainstTheBrandsOwnPartsTable) {
  ParvexOptions o;
  o.brandId = 12;
  TransferFixture t(o);
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 10, 0), Row("G", "2", 10, 0)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "1", 10, 0}});
  std::vector<std::string> lookups;
  t.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (sql.rfind("Select Price", 0) == 0) lookups.push_back(sql);
  };
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_EQ(RecordedParts(t), (std::multiset<std::string>{"G|2"}));
  ASSERT_EQ(lookups.size(), 2u);
  EXPECT_EQ(lookups[0], "Select Price, Sale From Pta12 Where Kind = 'G' And PartNO = '1'");
}

// The lookup of each label: which column holds the key and which prices count.
struct LabelCase {
  const char* label;
  std::string partNoInTable;  // the part's stored part number
  std::string fPartNo;        // the stored key (empty: the fixture's own)
  std::string rowPartNo;
  bool recorded;  // the row and the part have equal prices when they match
};

// Lets gtest print a case as its label and row part number in failure messages.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label << " " << c.rowPartNo; }

class CollectLookupByLabel : public ::testing::TestWithParam<LabelCase> {};

// The row and the part both carry 100/90, so the row is recorded only when the lookup misses the
// part. For example, under V.31 a stored "12-34" is found and the row is dropped, while a stored
// "1234" is missed and the row is recorded.
TEST_P(CollectLookupByLabel, MatchesThePartByTheLabelsKey) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture t(o);
  BuildPriceList(t.priceListPath, {{1, {Row("G", c.rowPartNo, 100, 90)}}});
  PartRow part{1, "G", c.partNoInTable, 100, 90};
  // Set after the braces; left empty, the fixture's own key stays.
  part.FPartNO = c.fPartNo;
  AddParts(*t.Parvex(), t.options, {part});
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  // There is one row, so the table holds one row or none.
  EXPECT_EQ(RecordedParts(t).size(), c.recorded ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, CollectLookupByLabel,
    ::testing::Values(
        // Part numbers with separators match only themselves under V.31 ...
        LabelCase{"V.31", "12-34", "", "12-34", false}, LabelCase{"V.31", "1234", "", "12-34", true},
        // ... and their stripped form under the FPartNO labels.
        LabelCase{"P.48 (Bar)", "X", "1234", "12 - 34", false},
        LabelCase{"P.64 (Bar)", "X", "1234", "12/34", false},
        LabelCase{"P.65 (Bar)", "X", "9999", "12/34", true},
        // Part number and kind make one key in the Pta_ tables.
        LabelCase{"P.66 (Bar)", "X", "1234G", "12-34", false},
        LabelCase{"P.68 (Bar)", "X", "1234", "12-34", true}),
    [](const ::testing::TestParamInfo<LabelCase>& info) {
      // gtest test names may only hold letters, digits and underscores, so the label with its
      // dots, spaces and parentheses goes through LabelTestName.
      return LabelTestName(std::to_string(info.index), info.param.label);
    });

// Both rows equal their parts on Price and Sale.
TEST(CollectPriceDifferences, UnderP45ComparesPrice1AndSale1) {
  ParvexOptions o;
  o.label = "P.45 (Bar)";
  TransferFixture t(o);
  BuildPriceList(t.priceListPath, {{1, {Row("G", "1", 100, 90), Row("G", "2", 100, 90)}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "1", 100, 90}, {2, "G", "2", 100, 90}});
  // Only Price1 of part 2 changes. A comparison on Price would see no difference, so recording G|2
  // proves that Price1 is used.
  t.Parvex()->Exec("UPDATE Pta7 SET Price1 = 80 WHERE PartID = 2");
  t.OpenConnections();

  CollectPriceDifferences(*t.form);

  EXPECT_EQ(RecordedParts(t), (std::multiset<std::string>{"G|2"}));
}

using corrisel::staging::LookUpPartPrices_Default;
using corrisel::staging::LookUpPartPrices_P66Bar;
using corrisel::staging::P66BarTableCode;
using corrisel::staging::PriceCheckRow;

// The hook is set after the connections open, so the log holds only the collection's own
// statements.
TEST(CollectPriceDifferences, RunsItsStatementsInOrderAndClosesItsRecordsets) {
  TransferFixture t;
  // A row with no kind, a model and a price text, and with no part, so it is recorded.
  PriceRow noKind = Row("", "9/9", 20, 5);
  noKind.Model[0] = "M";
  noKind.DisPrice = "20.-";
  // Table 2 is read ordered by PartNO, and "9/9" sorts before "O'1", so the row without a kind
  // comes first in the log.
  BuildPriceList(t.priceListPath, {{2, {Row("G", "O'1", 10.5, 0), noKind}}});
  t.OpenConnections();
  std::vector<std::string> log;
  t.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { log.push_back(sql); };

  CollectPriceDifferences(*t.form);

  // Ten empty strings for AKind_1 to AltNO_5.
  const std::string tail = "'', '', '', '', '', '', '', '', '', '', ";  // the five empty alternate pairs
  // The table list comes first, then the rows of each table. Each row's lookup leaves out Kind
  // when the row has none. The insert carries prices unquoted and texts with quotes doubled. The
  // read-back select follows each insert.
  const std::vector<std::string> expected = {
      "Delete From PriceListAll",
      "Select Count From PriceList_Count Order By Count",
      "Select Kind, PartNO, PartNew, FPartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, "
      "AKind_4, AltNO_4, AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, "
      "Model_6, Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, "
      "DisPrice, Sale, DisSale From PriceList_2 Order By PartNO",
      "Select Price, Sale From Pta7 Where PartNO = '9/9'",
      "Insert Into PriceListAll Values( '', '9/9', '', '', " + tail +
          "'NAME 9/9', 'ชื่อ 9/9', 'M', '', '', '', '', '', '', '', '', '', '', '', '', '', 20, '20.-', 5, '' )",
      "Select PartNO From PriceListAll Where PartNO = '9/9'",
      "Select Price, Sale From Pta7 Where Kind = 'G' And PartNO = 'O''1'",
      "Insert Into PriceListAll Values( 'G', 'O''1', '', '', " + tail +
          "'NAME O''1', 'ชื่อ O''1', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 10.5, '', 0, '' )",
      "Select PartNO From PriceListAll Where Kind = 'G' And PartNO = 'O''1'",
  };
  EXPECT_EQ(log, expected);
  // State 0 is closed and 1 is open, as in ADO's object states: the three recordsets are closed
  // again and both connections stay open.
  EXPECT_EQ(t.form->rsList->State(), 0);
  EXPECT_EQ(t.form->rsFind->State(), 0);
  EXPECT_EQ(t.form->rsCheck->State(), 0);
  EXPECT_EQ(t.form->cnADO1->State(), 1);
  EXPECT_EQ(t.form->cnADO2->State(), 1);
}

// The lookup of each label, with and without a kind; texts have their quotes doubled.
struct LookupCase {
  const char* label;
  const char* kind;
  const char* partNo;
  const char* statement;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label << " [" << c.kind << "]"; }

class PriceCheckLookup : public ::testing::TestWithParam<LookupCase> {};

// Calls the lookup helpers directly and checks the statement each builds. P.66 and P.68 take the
// table name from P66BarTableCode.
TEST_P(PriceCheckLookup, BuildsTheStatementOfTheLabel) {
  const LookupCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture t(o);
  t.OpenConnections();
  PriceCheckRow row;
  row.Kind = c.kind;
  row.PartNO = c.partNo;

  const std::string label = c.label;
  if (label == "P.66 (Bar)" || label == "P.68 (Bar)")
    LookUpPartPrices_P66Bar(*t.form, P66BarTableCode(*t.form), row);
  else
    LookUpPartPrices_Default(*t.form, row);

  // strSQL keeps the statement the lookup last built.
  EXPECT_EQ(t.form->strSQL, c.statement);
  // The lookup leaves rsFind closed.
  EXPECT_EQ(t.form->rsFind->State(), 0);
}

// FPartNO labels strip spaces, hyphens and slashes ("12-3 4" gives "1234"). V.31 and P.61 query
// PartNO as given. P.45 reads Price1 and Sale1. P.66 appends the kind to the key ("1234G") instead
// of querying Kind.
INSTANTIATE_TEST_SUITE_P(
    Labels, PriceCheckLookup,
    ::testing::Values(
        LookupCase{"P.45 (Bar)", "G", "12-3 4", "Select Price1, Sale1 From Pta7 Where Kind = 'G' And FPartNO = '1234'"},
        LookupCase{"P.45 (Bar)", "", "12/34", "Select Price1, Sale1 From Pta7 Where FPartNO = '1234'"},
        LookupCase{"P.48 (Bar)", "G", "12-34", "Select Price, Sale From Pta7 Where Kind = 'G' And FPartNO = '1234'"},
        LookupCase{"P.49 (Bar)", "", "12-34", "Select Price, Sale From Pta7 Where FPartNO = '1234'"},
        LookupCase{"P.64 (Bar)", "K'", "1'2", "Select Price, Sale From Pta7 Where Kind = 'K''' And FPartNO = '1''2'"},
        LookupCase{"P.65 (Bar)", "", "12 34", "Select Price, Sale From Pta7 Where FPartNO = '1234'"},
        LookupCase{"V.31", "G", "12-34", "Select Price, Sale From Pta7 Where Kind = 'G' And PartNO = '12-34'"},
        LookupCase{"P.61 (Bar)", "", "O'1", "Select Price, Sale From Pta7 Where PartNO = 'O''1'"},
        LookupCase{"P.66 (Bar)", "G", "12-34", "Select Price, Sale From Pta_07 Where FPartNO = '1234G'"},
        LookupCase{"P.68 (Bar)", "", "12 - 34", "Select Price, Sale From Pta_007 Where FPartNO = '1234'"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
      return LabelTestName(std::to_string(info.index), info.param.label);
    });

}  // namespace
