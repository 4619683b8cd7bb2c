// The first pass: the numbered tables in order, each row and its usable
// alternates handed to the update, the staging rows cleared per table, and
// the progress it shows.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "staging/staging.h"

using namespace fixtures;
using corrisel::TransferChunkTables;

namespace {

// Builds on NamedPriceRow and fills in the name and first model, so that 'NAME' shows up in the
// queued statements and "NAME   M1" or "ชื่อ   M1" in the progress texts.
PriceRow Row(const std::string& kind, const std::string& partNo, double price, double sale) {
  PriceRow r = NamedPriceRow(kind, partNo, price, sale);
  r.EName = "NAME";
  r.TName = "ชื่อ";
  r.Model[0] = "M1";
  return r;
}

// Statements run on the Parvex database, in order.
struct ParvexLog : ParvexStatements {
  // Collects the statements run on the Parvex file for this fixture's form. Tests create it after
  // OpenConnections and read them back in order through `statements` or StartingWith.
  explicit ParvexLog(TransferFixture& t) : ParvexStatements(*t.form, t.parvexPath) {}
};

// The start of a staging insert for the fixture's brand number 7. Tests compare only this prefix
// because the columns after it vary; for example, Queued("'BZ-1', ''") gives "Insert Into
// PriceList Values( 7, 'BZ-1', ''".
std::string Queued(const std::string& values) { return "Insert Into PriceList Values( 7, " + values; }

// rfind anchored at position 0 matches only at the start of `s`.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Seven inserts are expected. Row a gives its own entry plus A, B and C, which makes four. Row b
// gives its own entry plus Y and Z, which makes three. X shares b's kind, P2 is b's own number,
// and Q has no number.
TEST(TransferChunkTables, SendsTheRowWithPackedAlternatesThenEachUsableAlternate) {
  TransferFixture t;
  PriceRow a = Row("G", "P1", 10, 0);
  a.AKind[1] = "K", a.AltNO[1] = "A";
  a.AltNO[3] = "B";
  a.AKind[4] = "L", a.AltNO[4] = "C";
  PriceRow b = Row("G", "P2", 10, 0);
  b.AKind[0] = "G", b.AltNO[0] = "X";   // its own kind: not sent
  b.AKind[1] = "H", b.AltNO[1] = "Y";
  b.AltNO[2] = "Z";
  b.AltNO[3] = "P2";                    // its own number: not sent
  b.AKind[4] = "Q";                     // a kind without a number
  BuildPriceList(t.priceListPath, {{1, {a, b}}});
  t.OpenConnections();
  ParvexLog log(t);

  TransferChunkTables(*t.form);

  const auto queued = log.StartingWith("Insert Into PriceList Values(");
  ASSERT_EQ(queued.size(), 7u);
  const std::string tenEmpty = "'', '', '', '', '', '', '', '', '', '', ";
  // In the row entry, each pair is written number first, then kind. After packing, a's slots run
  // A/K, B/empty, C/L, and the two last slots stay empty.
  EXPECT_TRUE(StartsWith(queued[0], Queued("'P1', 'G', 'A', 'K', 'B', '', 'C', 'L', '', '', '', '', 'NAME'")))
      << queued[0];
  // Each alternate entry carries its own number and kind, then ten empty strings where the five
  // pair slots go, then the row's name.
  EXPECT_TRUE(StartsWith(queued[1], Queued("'A', 'K', " + tenEmpty + "'NAME'"))) << queued[1];
  EXPECT_TRUE(StartsWith(queued[2], Queued("'B', '', " + tenEmpty + "'NAME'"))) << queued[2];
  EXPECT_TRUE(StartsWith(queued[3], Queued("'C', 'L', " + tenEmpty + "'NAME'"))) << queued[3];
  // The pairs travel packed in the row entry, the kind without a number last.
  EXPECT_TRUE(
      StartsWith(queued[4], Queued("'P2', 'G', 'X', 'G', 'Y', 'H', 'Z', '', 'P2', '', '', 'Q', 'NAME'")))
      << queued[4];
  EXPECT_TRUE(StartsWith(queued[5], Queued("'Y', 'H', " + tenEmpty))) << queued[5];
  EXPECT_TRUE(StartsWith(queued[6], Queued("'Z', '', " + tenEmpty))) << queued[6];
}

// With a sale of 0, the part's Price and Sale both end up at 150.25. The alternate's statement
// also carries 150.25 in both price positions.
TEST(TransferChunkTables, AZeroSalePriceTakesThePriceInEveryEntry) {
  TransferFixture t;
  PriceRow r = Row("G", "S1", 150.25, 0);
  r.AltNO[0] = "S1ALT";
  BuildPriceList(t.priceListPath, {{1, {r}}});
  AddParts(*t.Parvex(), t.options, {{1, "G", "S1", 100, 100}});
  fixtures::SetCounter(*t.Parvex(), "Pta7", ado::Value(1));  // the counter knows part 1
  t.OpenConnections();
  ParvexLog log(t);

  TransferChunkTables(*t.form);

  const auto part = t.Parvex()->Rows("SELECT Price, Sale FROM Pta7 WHERE PartID = 1");
  EXPECT_EQ(part[0][0].ToCurrency(), ado::Currency::FromDouble(150.25));
  EXPECT_EQ(part[0][1].ToCurrency(), ado::Currency::FromDouble(150.25));
  const auto queued = log.StartingWith("Insert Into PriceList Values( 7, 'S1ALT'");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NE(queued[0].find(", 150.25, '', 150.25, '' )"), std::string::npos) << queued[0];
}

// A row whose statement fails ends the pass with an error that names the
// table and the part number; a NUL in a text is such a failure.
TEST(TransferChunkTables, RowErrorNamesTheTableAndThePartNumber) {
  // Table 1 is empty, so the pass goes on to table 3. There N0 is written and N1 fails.
  TransferFixture t;
  PriceRow good = Row("G", "N0", 10, 0);
  PriceRow bad = Row("G", "N1", 10, 0);
  bad.TName = std::string("ชื่อ") + '\0' + "เสีย";
  BuildPriceList(t.priceListPath, {{1, {}}, {3, {good, bad}}});
  t.OpenConnections();
  std::string error;
  try {
    TransferChunkTables(*t.form);
  } catch (const ado::Error& e) {
    error = e.what();
  }
  // The message starts with the table name, then the kind and part number joined by a dash
  // ("G-N1").
  EXPECT_EQ(error.rfind("PriceList_3, part number G-N1: ", 0), 0u) << error;
  EXPECT_NE(error.find("NUL character"), std::string::npos) << error;
  // Statements that ran before the failing row stay in the Parvex file.
  EXPECT_EQ(t.Parvex()->Count("PriceList", "PartNO = 'N0'"), 1);  // the row before it went through
  EXPECT_EQ(t.Parvex()->Count("PriceList", "PartNO = 'N1'"), 0);
}

TEST(TransferChunkTables, WorksTheTablesInAscendingOrderWithTheirProgress) {
  TransferFixture t;
  PriceRow first = Row("G", "11", 10, 0);
  first.TName = "";  // shown by its English name
  // Rows are read ordered by PartNO, so "11" comes before "12". Row "11" has an empty TName and
  // kind G; row "12" has no kind.
  BuildPriceList(t.priceListPath, {{1, {Row("", "12", 10, 0), first}}, {2, {Row("G", "21", 10, 0)}}});
  {
    auto db = t.PriceList();
    db->Exec("DELETE FROM PriceList_Count");
    // The counts are inserted as 2 then 1, but they are read with Order By Count. The tables are
    // therefore worked as 1, 2, which is what arrTableNumbers shows.
    db->Exec("INSERT INTO PriceList_Count (Count) VALUES (2)");
    db->Exec("INSERT INTO PriceList_Count (Count) VALUES (1)");
  }
  t.OpenConnections();
  t.host.progress.clear();

  TransferChunkTables(*t.form);

  // The row texts, each as the events of its own row saw it.
  std::vector<Progress> rows;
  // One row raises several progress events with the same text, so only the first event of each
  // consecutive run is kept.
  for (const auto& p : t.host.progress)
    if (StartsWith(p.qty, "กำลังเปลี่ยนราคา") && (rows.empty() || rows.back().qty != p.qty)) rows.push_back(p);
  ASSERT_FALSE(t.host.progress.empty());
  EXPECT_EQ(t.host.progress[0].qty, "กำลังย้ายข้อมูล  SUBARU");
  ASSERT_EQ(rows.size(), 3u);
  // The percentage is rows done out of the table's rows (1 of 2 gives 50 %). The number in
  // parentheses counts down to 0.
  EXPECT_EQ(rows[0].qty, "กำลังเปลี่ยนราคา  SUBARU_1  (1)  50 %");
  // With a kind, the part number is shown as kind-PartNO. The English name is shown because TName
  // is empty.
  EXPECT_EQ(rows[0].partNo, "G-11 - NAME   M1");
  EXPECT_EQ(rows[1].qty, "กำลังเปลี่ยนราคา  SUBARU_1  (0)  100 %");
  // With no kind, the number is shown bare, followed by the Thai name.
  EXPECT_EQ(rows[1].partNo, "12 - ชื่อ   M1");
  EXPECT_EQ(rows[2].qty, "กำลังเปลี่ยนราคา  SUBARU_2  (0)  100 %");
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU  100 %");
  EXPECT_EQ(t.form->arrTableNumbers, (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(t.form->lngTableNumberCount, 2);
}

// Brand 7's staging rows are deleted before each table. The row of brand 8 survives, and the STALE
// row never reaches Pta7.
TEST(TransferChunkTables, ClearsTheBrandsStagingRowsBeforeEachTableAndInsertsAfterIt) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {}}, {2, {}}});
  {
    auto db = t.Parvex();
    db->Exec("INSERT INTO PriceList (BrandID, PartNO, Kind, Price, Sale) VALUES (7, 'STALE', 'G', 1, 1)");
    db->Exec("INSERT INTO PriceList (BrandID, PartNO, Kind, Price, Sale) VALUES (8, 'OTHER', 'G', 1, 1)");
  }
  t.OpenConnections();
  ParvexLog log(t);
  // Each table is worked on a freshly opened Parvex connection.
  t.form->connectionHooks->onOpen = [&](const std::string& cs) {
    if (cs.find(t.parvexPath) != std::string::npos) log.statements.push_back("(open)");
  };

  TransferChunkTables(*t.form);

  // Every delete of brand 7's staging rows must come directly after an open of the Parvex
  // connection.
  for (std::size_t i = 0; i < log.statements.size(); ++i)
    if (log.statements[i] == "Delete From PriceList Where BrandID = 7") {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(log.statements[i - 1], "(open)");
    }
  // Each table: its delete, then the insertion, which ends with the placeholder rows.
  std::vector<std::string> order;
  // Repeats are collapsed so that the check sees the alternation of delete and insertion-end for
  // each of the two tables.
  for (const auto& s : log.statements)
    if (s == "Delete From PriceList Where BrandID = 7" || s == "Delete From AltG7 Where PartID = 0")
      if (order.empty() || order.back() != s) order.push_back(s);
  EXPECT_EQ(order, (std::vector<std::string>{"Delete From PriceList Where BrandID = 7", "Delete From AltG7 Where PartID = 0",
                                             "Delete From PriceList Where BrandID = 7", "Delete From AltG7 Where PartID = 0"}));
  EXPECT_EQ(log.statements.front(), "(open)");
  EXPECT_EQ(t.Parvex()->Count("PriceList", "BrandID = 8"), 1);
  EXPECT_EQ(t.Parvex()->Count("Pta7", "PartNO = 'STALE'"), 0);
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU  100 %");
}

// With no tables listed, nothing runs on Parvex. The quantity text stays at the starting message,
// and exactly one progress event is raised.
TEST(TransferChunkTables, AnEmptyTableListTouchesNothing) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {});
  t.OpenConnections();
  ParvexLog log(t);
  t.host.progress.clear();

  TransferChunkTables(*t.form);

  EXPECT_TRUE(log.statements.empty());
  EXPECT_EQ(t.form->txtQTY.Text, "กำลังย้ายข้อมูล  SUBARU");
  EXPECT_EQ(t.host.progress.size(), 1u);
}

// For BENZ, PartNO is set to Null, yet the statement carries PartNew's "BZ-1" with the row's empty
// kind.
TEST(TransferChunkTables, BenzTakesThePartNumberFromPartNew) {
  ParvexOptions o;
  o.brandName = "BENZ";
  TransferFixture t(o);
  PriceRow r = Row("", "IGNORED", 10, 0);
  r.PartNew = "BZ-1";
  BuildPriceList(t.priceListPath, {{1, {r}}});
  t.PriceList()->Exec("UPDATE PriceList_1 SET PartNO = NULL");
  t.OpenConnections();
  ParvexLog log(t);

  TransferChunkTables(*t.form);

  const auto queued = log.StartingWith("Insert Into PriceList Values(");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(StartsWith(queued[0], Queued("'BZ-1', ''"))) << queued[0];
}

// No error when PartNew is Null shows that non-BENZ brands do not read that column.
TEST(TransferChunkTables, OtherBrandsNeverReadPartNew) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "N1", 10, 0)}}});
  t.PriceList()->Exec("UPDATE PriceList_1 SET PartNew = NULL");
  t.OpenConnections();

  EXPECT_NO_THROW(TransferChunkTables(*t.form));
}

// A Null TName makes the pass throw ado::Error.
TEST(TransferChunkTables, ANullInARowEndsThePassWithAnError) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{1, {Row("G", "N1", 10, 0)}}});
  t.PriceList()->Exec("UPDATE PriceList_1 SET TName = NULL");
  t.OpenConnections();

  EXPECT_THROW(TransferChunkTables(*t.form), ado::Error);
}

using corrisel::UpdateRow;

// Pairs as (kind, number), slots 1 to 5.
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Fills the slots in order from the given pairs. Callers pass at most five pairs; slots past the
// last pair keep their empty defaults.
UpdateRow WithPairs(const Pairs& pairs) {
  UpdateRow row;
  std::string* slots[5][2] = {{&row.AKind_1, &row.AltNO_1}, {&row.AKind_2, &row.AltNO_2},
                              {&row.AKind_3, &row.AltNO_3}, {&row.AKind_4, &row.AltNO_4},
                              {&row.AKind_5, &row.AltNO_5}};
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    *slots[k][0] = pairs[k].first;
    *slots[k][1] = pairs[k].second;
  }
  return row;
}

// Reads all five slots back in slot order, so that a whole result can be compared with one
// EXPECT_EQ.
Pairs PairsOf(const UpdateRow& r) {
  return {{r.AKind_1, r.AltNO_1}, {r.AKind_2, r.AltNO_2}, {r.AKind_3, r.AltNO_3},
          {r.AKind_4, r.AltNO_4}, {r.AKind_5, r.AltNO_5}};
}

// Only slots with a number are moved forward, keeping their order. A kind-only slot stays in place
// unless a later numbered slot is moved into it, as in the first case, where K1 is overwritten by
// K2/B.
TEST(PackAlternates, MovesFilledNumbersForwardInOrder) {
  struct Case {
    const char* name;
    Pairs before, after;
  };
  const Case cases[] = {
      {"a kind without a number is lost when the slot is refilled",
       {{"K1", ""}, {"K2", "B"}, {"", ""}, {"K4", "C"}, {"K5", "D"}},
       {{"K2", "B"}, {"K4", "C"}, {"K5", "D"}, {"", ""}, {"", ""}}},
      {"one gap closed",
       {{"K1", "A"}, {"K2", "B"}, {"", ""}, {"K4", "C"}, {"K5", "D"}},
       {{"K1", "A"}, {"K2", "B"}, {"K4", "C"}, {"K5", "D"}, {"", ""}}},
      {"several gaps",
       {{"", ""}, {"K", "A"}, {"", ""}, {"", "B"}, {"L", "C"}},
       {{"K", "A"}, {"", "B"}, {"L", "C"}, {"", ""}, {"", ""}}},
      {"a kind without a number and nothing behind it stays",
       {{"K1", "A"}, {"K2", ""}, {"", ""}, {"", ""}, {"K5", ""}},
       {{"K1", "A"}, {"K2", ""}, {"", ""}, {"", ""}, {"K5", ""}}},
      {"only the last slot filled",
       {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"K5", "E"}},
       {{"K5", "E"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
  };
  for (const Case& c : cases) {
    UpdateRow row = WithPairs(c.before);
    corrisel::staging::PackAlternates(row);
    EXPECT_EQ(PairsOf(row), c.after) << c.name;
  }
}

// A pair is unusable when its number is empty, equals the row's PartNO, or its kind equals the
// row's kind. Both comparisons are case-sensitive, so "g" and "p1" pass. An empty kind with a
// number is usable.
TEST(IsUsableAlternate, SendsNumbersOtherThanTheRowsOfAnotherOrNoKind) {
  struct Case {
    const char* kind;
    const char* number;
    bool usable;
  };
  UpdateRow row;
  row.Kind = "G";
  row.PartNO = "P1";
  const Case cases[] = {
      {"G", "X", false},  {"H", "X", true},  {"", "X", true},   {"H", "P1", false},
      {"", "", false},    {"H", "", false},  {"g", "X", true},  {"H", "p1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(corrisel::staging::IsUsableAlternate(row, c.kind, c.number), c.usable)
        << "(" << c.kind << ", " << c.number << ")";
}

// Only two statements reach the price list. The first reads the table list in ascending order. The
// second reads table 3 with every column named, ordered by PartNO. After that, rsList is left
// closed (State 0).
TEST(TransferChunkTables, ReadsTheTableListAndEachTableWithItsOwnStatement) {
  TransferFixture t;
  BuildPriceList(t.priceListPath, {{3, {Row("G", "N1", 10, 0)}}});
  t.OpenConnections();
  std::vector<std::string> priceList;
  t.form->connectionHooks->onStatement = [&](const std::string& cs, const std::string& sql) {
    if (cs.find(t.priceListPath) != std::string::npos) priceList.push_back(sql);
  };

  TransferChunkTables(*t.form);

  EXPECT_EQ(priceList,
            (std::vector<std::string>{
                "Select Count From PriceList_Count Order By Count",
                "Select Kind, PartNO, PartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, "
                "AltNO_4, AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, "
                "Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, "
                "Sale, DisSale From PriceList_3 Order By PartNO"}));
  EXPECT_EQ(t.form->rsList->State(), 0);
}

}  // namespace
