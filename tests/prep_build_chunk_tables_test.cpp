// The chunk-table build: raw PriceNew_<n> tables cleaned in place, staged
// with the brand's part numbers, one price kept per kind and part key, and
// split into the numbered tables PriceList_<n>.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/prep_fixture.h"
#include "prep/prep.h"

namespace {

using fixtures::PrepFixture;
using fixtures::RowValues;
using fixtures::TextColumn;

RowValues Raw(const std::string& kind, const std::string& partNo, double price, RowValues extra = {}) {
  RowValues v = {{"Kind", kind}, {"PartNO", partNo}, {"Price", price}};
  for (auto& [k, x] : extra) v[k] = x;
  return v;
}

// Kind, PartNO, PartNew, FPartNew and Price of every row of a numbered table.
std::vector<std::string> Chunk(PrepFixture& fx, int n) {
  auto db = fx.Db();
  std::vector<std::string> out;
  for (const auto& r : db->Rows("Select Kind, PartNO, PartNew, FPartNew, Price From PriceList_" + std::to_string(n) +
                                " Order By rowid"))
    out.push_back(r[0].ToText() + "|" + r[1].ToText() + "|" + r[2].ToText() + "|" + r[3].ToText() + "|" +
                  r[4].Describe());
  return out;
}

TEST(BuildChunkTables, CleansStagesAndSplitsTheRawRows) {
  PrepFixture fx({.priceNew = {2, 1}, .chunksListed = {1, 2}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceList_2", Raw("OLD", "OLD", 1));  // emptied by the build
    fixtures::InsertValues(*db, "PriceNew_1",
                           Raw("1", " B-2 ", 50,
                               {{"EName", "O'RING, SMALL"}, {"Model_1", "-"}, {"Model_2", "xxxx"}, {"Model_3", "FORESTER"},
                                {"Description", std::string(61, 'd')}, {"Sale", 0}}));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "", 10));  // no part number: deleted from the raw table
    fixtures::InsertValues(*db, "PriceNew_2", {{"PartNO", "A-1"}});  // every other column Null
    fixtures::InsertValues(*db, "PriceNew_2", Raw("1", "B-2", 40, {{"Sale", 45}}));  // cheaper duplicate
  }
  corrisel::BuildChunkTables(*fx.form);
  EXPECT_EQ(Chunk(fx, 1), (std::vector<std::string>{"|A-1|A-1|A1|0", "1|B-2|B-2|B2|50"}));
  EXPECT_TRUE(Chunk(fx, 2).empty());
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList"), 0);
  auto row = db->Rows("Select EName, Model_1, Model_2, Model_3, Description, Sale, DisSale From PriceList_1 "
                      "Where PartNO = 'B-2'")
                 .at(0);
  EXPECT_EQ(row[0].ToText(), "O RING  SMALL");
  EXPECT_EQ(row[1].ToText(), "");
  EXPECT_EQ(row[2].ToText(), "");
  EXPECT_EQ(row[3].ToText(), "FORESTER");
  EXPECT_EQ(row[4].ToText(), std::string(60, 'd'));
  EXPECT_EQ(row[5].ToDouble(), 50);  // a sale price of 0 takes the price
  EXPECT_EQ(row[6].ToText(), "");    // Null written as an empty text
  // The raw tables keep their clean-up.
  EXPECT_EQ(db->Count("PriceNew_1"), 1);
  EXPECT_EQ(db->Count("PriceNew_1", "Model_1 = '' And Model_2 = '' And Kind = '1'"), 1);
  EXPECT_EQ(db->Count("PriceNew_2", "Kind = '' And Price = 0 And DisSale = ''"), 1);
  // Progress of stage 1, stage 2 and stage 3.
  const auto& p = fx.host.progress;
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front().qty, "กำลังหา PartNO ซ้ำ");
  EXPECT_EQ(p[1].qty, "กำลังสร้าง FPartNew  SUBARU_1  (0)  100 %");
  EXPECT_EQ(p[1].partNo, "1-B-2    , FORESTER");
  EXPECT_EQ(p[2].qty, "กำลังสร้าง FPartNew  SUBARU_2  (1)  50 %");
  EXPECT_EQ(p.back().qty, "กำลังแยกรายการสินค้า  (0)  100 %");
  EXPECT_EQ(p.back().partNo, "1-B-2    , FORESTER");
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

TEST(BuildChunkTables, ASecondRunOnFinishedTablesGivesTheSameResult) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", Raw(" 2 ", "C-3*", 30, {{"Model_1", "xxxx"}, {"TName", "ท่อ"}}));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("2", "C3", 35));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "", 1));
  }
  corrisel::BuildChunkTables(*fx.form);
  const auto first = Chunk(fx, 1);
  const auto raw = fixtures::TextColumn(*fx.Db(), "Select Kind || PartNO || Model_1 || Price From PriceNew_1");
  EXPECT_EQ(first, (std::vector<std::string>{"2|C3|C3|C3|35"}));
  corrisel::BuildChunkTables(*fx.form);
  EXPECT_EQ(Chunk(fx, 1), first);
  EXPECT_EQ(fixtures::TextColumn(*fx.Db(), "Select Kind || PartNO || Model_1 || Price From PriceNew_1"), raw);
}

struct BrandCase {
  const char* name;
  std::string brand;
  std::string kind, partNo;
  std::string altNo;
  // In the numbered table; empty partNo: the row is not staged.
  std::string wantKind, wantPartNo, wantPartNew, wantFPartNew, wantAltNo;
  std::string rawKindAfter;  // Kind of the raw row after the build
};

class BrandRulesTest : public ::testing::TestWithParam<BrandCase> {};

TEST_P(BrandRulesTest, ShapeThePartNumbers) {
  const BrandCase& c = GetParam();
  PrepFixture fx({.chunksListed = {1}}, c.brand);
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", Raw(c.kind, c.partNo, 10, {{"AltNO_1", c.altNo}}));
  corrisel::BuildChunkTables(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(fixtures::TextColumn(*db, "Select Kind From PriceNew_1"), std::vector<std::string>{c.rawKindAfter});
  auto rows = db->Rows("Select Kind, PartNO, PartNew, FPartNew, AltNO_1 From PriceList_1");
  if (c.wantPartNo.empty()) {
    EXPECT_TRUE(rows.empty());
    return;
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].ToText(), c.wantKind);
  EXPECT_EQ(rows[0][1].ToText(), c.wantPartNo);
  EXPECT_EQ(rows[0][2].ToText(), c.wantPartNew);
  EXPECT_EQ(rows[0][3].ToText(), c.wantFPartNew);
  EXPECT_EQ(rows[0][4].ToText(), c.wantAltNo);
}

INSTANTIATE_TEST_SUITE_P(
    Brands, BrandRulesTest,
    ::testing::Values(
        BrandCase{"Subaru", "SUBARU", "1", " 123-45/6* ", "9 9", "1", "123-45/6", "123-45/6", "123456", "9 9", "1"},
        BrandCase{"Benz", "BENZ", "", "A-12 34", "", "", "A-12 34", "12 34", "1234", "", ""},
        BrandCase{"BenzWithoutDigits", "BENZ", "", "ABC", "", "", "", "", "", "", ""},
        BrandCase{"Ford", "FORD", "", " 12-34/5 ", "O'1-2", "", "12345", "12345", "12345", "O'12", ""},
        BrandCase{"Nissan", "NISSAN", "", "ABCDEFGHIJKL", "ABCDEF", "", "ABCDE-FGHIJ KL", "ABCDE-FGHIJ KL",
                  "ABCDEFGHIJKL", "ABCDE-F", ""},
        BrandCase{"UdVolvo", "UD_VOLVO", "", "ABCDEFGHIJ", "", "", "VABCDE-FGHIJ", "VABCDE-FGHIJ", "VABCDEFGHIJ", "",
                  ""},
        BrandCase{"Isuzu", "ISUZU", "0.00", "8-97 1", "", "0", "8-97 1", "8-97 1", "8971", "", "0"},
        BrandCase{"IsuzuNew", "ISUZU (ใหม่)", "0.00", "8-97 12/3", "", "0.00", "897123", "897123", "897123", "",
                  "0.00"}),
    [](const auto& i) { return std::string(i.param.name); });

struct DuplicateCase {
  const char* name;
  std::vector<std::pair<std::string, double>> rows;  // kind, price; all of one FPartNew
  std::vector<std::string> kept;                     // "kind price", by kind then price
};

class DuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicatesTest, KeepOnlyTheHighestPrices) {
  const DuplicateCase& c = GetParam();
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (const auto& [kind, price] : c.rows) fixtures::InsertValues(*db, "PriceNew_1", Raw(kind, "X-1", price));
  }
  corrisel::BuildChunkTables(*fx.form);
  EXPECT_EQ(fixtures::TextColumn(*fx.Db(), "Select Kind || ' ' || Price From PriceList_1 Order By Kind, Price"),
            c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, DuplicatesTest,
    ::testing::Values(DuplicateCase{"Single", {{"A", 5}}, {"A 5"}},
                      DuplicateCase{"SamePrice", {{"A", 5}, {"A", 5}}, {"A 5", "A 5"}},
                      DuplicateCase{"TopTies", {{"A", 10}, {"A", 8}, {"A", 10}}, {"A 10", "A 10"}},
                      DuplicateCase{"PerKind", {{"A", 10}, {"A", 8}, {"B", 9}}, {"A 10", "B 9"}},
                      DuplicateCase{"BlankKindJoinsAll", {{"A", 10}, {"A", 8}, {"B", 9}, {"", 1}}, {"A 10"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BuildChunkTables, EmptyCountTablesStillEmptyTheTablesAndEndCleanly) {
  PrepFixture fx({.priceNew = {}, .chunksListed = {}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceList", Raw("A", "OLD", 1));
    fixtures::InsertValues(*db, "PriceList_1", Raw("A", "OLD", 1));  // not listed: left alone
  }
  fx.WatchStatements();
  corrisel::BuildChunkTables(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(db->Count("PriceList_1"), 1);
  EXPECT_NE(std::find(fx.statements.begin(), fx.statements.end(), "Delete From PriceList"), fx.statements.end());
}

TEST(BuildChunkTables, TenThousandAndOneRowsFillTwoTables) {
  PrepFixture fx({.chunksListed = {1, 2, 3}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 10001; i >= 1; --i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    db->Exec("COMMIT");
  }
  corrisel::BuildChunkTables(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_1"), 10000);
  EXPECT_EQ(db->Count("PriceList_2"), 1);
  EXPECT_EQ(db->Count("PriceList_3"), 0);
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(db->Scalar("Select Max(PartNO) From PriceList_1").ToText(), "P0010000");
  EXPECT_EQ(db->Scalar("Select PartNO From PriceList_2").ToText(), "P0010001");
  EXPECT_EQ(fx.host.progress.back().qty, "กำลังแยกรายการสินค้า  (0)  100 %");
  EXPECT_EQ(fx.form->lngPriceRowCount, 10001);
}

// Tables 1 to 50 take their share each and table 51 every row after them, so
// no row of a long list is left out. Two rows a table show it on 105 rows.
TEST(BuildChunkTables, TheFiftyFirstTableTakesEveryFurtherRow) {
  std::vector<int> listed;
  for (int n = 1; n <= 51; ++n) listed.push_back(n);
  PrepFixture fx({.chunksListed = listed});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 105; i >= 1; --i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    db->Exec("COMMIT");
  }
  corrisel::EmptyBuildTables(*fx.form);
  corrisel::StageRawRows(*fx.form);
  corrisel::KeepTopPrices(*fx.form);
  corrisel::SplitIntoChunkTables(*fx.form, 2);
  auto db = fx.Db();
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(db->Count("PriceList_" + std::to_string(n)), 2) << n;
  EXPECT_EQ(db->Count("PriceList_51"), 5);
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(db->Scalar("Select Max(PartNO) From PriceList_50").ToText(), "P0000100");
  EXPECT_EQ(db->Scalar("Select Min(PartNO) From PriceList_51").ToText(), "P0000101");
  EXPECT_EQ(db->Scalar("Select Max(PartNO) From PriceList_51").ToText(), "P0000105");
}

// A build that cannot finish, run as corrisel-prep runs it (one
// transaction), changes nothing: the numbered tables keep the list a
// transfer reads, the intermediate table its rows, and the raw tables their
// rows as they were, clean-up and all. The error says what is missing.
struct RefusalCase {
  const char* name;
  std::vector<int> listed;
  int rows;              // generated raw rows
  std::string message;   // in the error
};

// Shown by name when a case fails.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BuildRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BuildRefusalTest, LeavesEveryTableAsItWas) {
  const RefusalCase& c = GetParam();
  PrepFixture fx({.chunksListed = c.listed, .chunksCreated = {1, 2, 3}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= c.rows; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    // A row the build's clean-up would rewrite: its model placeholder and Null name.
    fixtures::InsertValues(*db, "PriceNew_1", Raw("A", "X-1", 5, {{"Model_1", "-"}}));
    fixtures::InsertValues(*db, "PriceList_1", Raw("A", "OLD", 1));
    fixtures::InsertValues(*db, "PriceList", Raw("A", "STAGED", 1));
    db->Exec("COMMIT");
  }
  const auto before = fixtures::TableContents(fx.path);
  const corrisel::ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
  EXPECT_EQ(r.ending, corrisel::ToolRunResult::Ending::kFailed);
  EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  auto db = fx.Db();
  EXPECT_EQ(TextColumn(*db, "Select PartNO From PriceList_1"), std::vector<std::string>{"OLD"});
  EXPECT_EQ(db->Count("PriceNew_1", "Model_1 = '-' And EName Is Null"), 1);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRefusalTest,
    ::testing::Values(
        // 10,001 kept rows need two tables; only the first is listed.
        RefusalCase{"TenThousandAndOneRowsWithOneTableListed", {1}, 10000, "does not list PriceList_2;"},
        RefusalCase{"TheFirstTableNotListed", {2}, 0, "does not list PriceList_1;"},
        // A listed table the build would empty is missing.
        RefusalCase{"AListedTableThatDoesNotExist", {1, 60}, 0, "PriceList_60"}),
    [](const auto& i) { return std::string(i.param.name); });

// What the split counts are the rows kept after the duplicates went: 10,001
// raw rows of which one is a cheaper repeat fit the one table listed.
TEST(BuildChunkTables, TenThousandRowsLeftAfterTheRepeatsFitOneListedTable) {
  PrepFixture fx({.chunksListed = {1}, .chunksCreated = {1}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 10000; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    RowValues cheaper = fixtures::GeneratedRawRow(7);
    cheaper["Price"] = 50;
    fixtures::InsertValues(*db, "PriceNew_1", cheaper);
    db->Exec("COMMIT");
  }
  const corrisel::ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
  EXPECT_EQ(r.ending, corrisel::ToolRunResult::Ending::kDone) << r.message;
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_1"), 10000);
  EXPECT_EQ(db->Count("PriceList_1", "Price = 50"), 0);
  EXPECT_EQ(db->Count("PriceList"), 0);
}

TEST(BuildChunkTables, OnceTheTableIsListedTheNextRunWritesIt) {
  PrepFixture fx({.chunksListed = {2}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", Raw("A", "A-1", 5));
  EXPECT_THROW(corrisel::BuildChunkTables(*fx.form), ado::Error);
  fx.Db()->Exec("INSERT INTO PriceList_Count (Count) VALUES (1)");
  corrisel::BuildChunkTables(*fx.form);
  EXPECT_EQ(Chunk(fx, 1), std::vector<std::string>{"A|A-1|A-1|A1|5"});
}

// The split checks the rows it has against the listing too, before it
// writes a row (for a caller that runs the stages one by one).
TEST(BuildChunkTables, TheSplitWritesNoRowToATableThatIsNotListed) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (int i = 1; i <= 3; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
  }
  corrisel::EmptyBuildTables(*fx.form);
  corrisel::StageRawRows(*fx.form);
  EXPECT_THROW(corrisel::SplitIntoChunkTables(*fx.form, 2), ado::Error);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_1"), 0);
  EXPECT_EQ(db->Count("PriceList"), 3);
}

TEST(BuildChunkTables, AListedRawTableThatDoesNotExistStopsTheBuildAndChangesNothing) {
  PrepFixture fx({.priceNew = {1, 4}, .chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", Raw("A", "A-1", 5));
  fixtures::InsertValues(*fx.Db(), "PriceList_1", Raw("A", "OLD", 1));
  fx.Db()->Exec("DROP TABLE PriceNew_4");
  const corrisel::ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
  EXPECT_EQ(r.ending, corrisel::ToolRunResult::Ending::kFailed);
  EXPECT_NE(r.message.find("PriceNew_4"), std::string::npos) << r.message;
  EXPECT_NE(fx.form->strSQL.find("PriceNew_4"), std::string::npos) << fx.form->strSQL;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "EName Is Null"), 1);
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

TEST(BuildChunkTables, ARawPriceThatIsNoAmountStopsTheBuildAndClosesItsRecordset) {
  PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", Raw("A", "A-1", 5, {{"Price", "abc"}}));
  EXPECT_THROW(corrisel::BuildChunkTables(*fx.form), ado::Error);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  // The next tool runs on the same connection.
  corrisel::ClearChunkTables(*fx.form);
}

}  // namespace

namespace {

// The clean-up of one raw table before its rows are read: 57 statements, 69
// with the ISUZU kind codes between the alternates and the names.
TEST(BuildChunkTables, CleansEachRawTableWithItsFixedStatements) {
  for (const auto& [brand, count] : {std::pair<std::string, std::size_t>{"SUBARU", 57}, {"ISUZU", 69}}) {
    PrepFixture fx({.priceNew = {3}, .chunksListed = {1}}, brand);
    fx.WatchStatements();
    corrisel::BuildChunkTables(*fx.form);
    const auto& s = fx.statements;
    const auto from = std::find(s.begin(), s.end(), "Select Count From PriceNew_Count Order By Count");
    const auto to = std::find_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("Select Kind, PartNO, ", 0) == 0; });
    ASSERT_TRUE(from != s.end() && to != s.end()) << brand;
    const std::vector<std::string> cleanup(from + 1, to);
    ASSERT_EQ(cleanup.size(), count) << brand;
    EXPECT_EQ(cleanup[11], "Update PriceNew_3 Set AltNO_5 = '' Where AltNO_5 Is Null");
    EXPECT_EQ(cleanup[count - 25], "Delete From PriceNew_3 Where PartNO = ''");
    EXPECT_EQ(cleanup[count - 24], "Update PriceNew_3 Set Model_1 = '' Where Model_1 = '-'");
    EXPECT_EQ(cleanup.back(), "Update PriceNew_3 Set Model_12 = '' Where Model_12 = 'xxxx'");
    if (brand == "ISUZU") {
      EXPECT_EQ(cleanup[12], "Update PriceNew_3 Set Kind = '0' Where Kind = '0.00' ");
      EXPECT_EQ(cleanup[23], "Update PriceNew_3 Set AKind_5 = '1' Where AKind_5 = '1.00' ");
    }
    EXPECT_EQ(*to, "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
                   "AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, "
                   "Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, "
                   "DisPrice, Sale, DisSale From PriceNew_3");
  }
}

}  // namespace

namespace {

bool Ran(const std::vector<std::string>& statements, const std::string& sql) {
  return std::find(statements.begin(), statements.end(), sql) != statements.end();
}

TEST(BuildChunkTables, ARowWithoutKindIsComparedAndMovedByItsPartNumberAlone) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "O'B-1", 7.5));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "O'B-1", 9));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("G", "C-1", 3));
  }
  fx.WatchStatements();
  corrisel::BuildChunkTables(*fx.form);
  const auto& s = fx.statements;
  EXPECT_TRUE(Ran(s, "Select Distinct Kind, FPartNew From PriceList Order By FPartNew"));
  EXPECT_TRUE(Ran(s, "Select Kind, FPartNew, Price From PriceList Where FPartNew = 'OB1' Order By Price Desc"));
  EXPECT_TRUE(Ran(s, "Delete From PriceList Where FPartNew = 'OB1' And Price = 7.5"));
  EXPECT_TRUE(Ran(s, "Select Kind, FPartNew, Price From PriceList Where Kind = 'G' And FPartNew = 'C1' "
                     "Order By Price Desc"));
  EXPECT_TRUE(Ran(s, "Select PartNO From PriceList_1 Where PartNO = 'O B-1'"));
  EXPECT_TRUE(Ran(s, "Delete From PriceList Where PartNO = 'O B-1'"));
  EXPECT_TRUE(Ran(s, "Select PartNO From PriceList_1 Where Kind = 'G' And PartNO = 'C-1'"));
  EXPECT_TRUE(Ran(s, "Delete From PriceList Where Kind = 'G' And PartNO = 'C-1'"));
  EXPECT_EQ(Chunk(fx, 1), (std::vector<std::string>{"G|C-1|C-1|C1|3", "|O B-1|O B-1|OB1|9"}));
}

}  // namespace

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each long text is cut to its own width, counted in characters (Thai letters
// are three bytes each); the texts that have no width stay whole.
TEST(BuildChunkTables, CutsEachLongTextToItsOwnWidthInCharacters) {
  struct Cut {
    std::string column, raw, staged;
  };
  const std::vector<Cut> cuts = {
      {"EName", Repeat("e", 41), Repeat("e", 40)},
      {"TName", Repeat("ก", 61), Repeat("ก", 60)},
      {"Model_1", Repeat("a", 29) + " Z", Repeat("a", 29) + " "},  // a cut can end in a blank
      {"Model_2", Repeat("ข", 31), Repeat("ข", 30)},
      {"Model_12", Repeat("m", 31), Repeat("m", 30)},
      {"Description", Repeat("d", 61), Repeat("d", 60)},
      {"Import", Repeat("i", 21), Repeat("i", 20)},
      {"AltNO_2", Repeat("a", 45), Repeat("a", 45)},
      {"DisPrice", Repeat("p", 70), Repeat("p", 70)},
      {"DisSale", Repeat("s", 70), Repeat("s", 70)},
      {"AKind_3", Repeat("k", 50), Repeat("k", 50)},
  };
  PrepFixture fx({.chunksListed = {1}});
  RowValues extra;
  for (const Cut& c : cuts) extra[c.column] = c.raw;
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", Raw("A", "A-1", 5, extra));
  corrisel::BuildChunkTables(*fx.form);
  auto db = fx.Db();
  for (const Cut& c : cuts) {
    const auto staged = fixtures::TextColumn(*db, "Select " + c.column + " From PriceList_1");
    ASSERT_EQ(staged.size(), 1u) << c.column;
    EXPECT_EQ(staged[0], c.staged) << c.column;
  }
  // The models shown with the row are the cut ones: the first, cut before its
  // "Z", is trimmed before the second joins it.
  const auto staging = std::find_if(fx.host.progress.begin(), fx.host.progress.end(), [](const auto& p) {
    return p.qty.rfind("กำลังสร้าง FPartNew", 0) == 0;
  });
  ASSERT_TRUE(staging != fx.host.progress.end());
  EXPECT_EQ(staging->partNo, "A-A-1  " + Repeat("ก", 60) + "  " + Repeat("a", 29) + ",");
}

// The staged amounts: a Null price is 0, and a sale price of 0 or Null takes
// the price.
TEST(BuildChunkTables, StagesThePriceAndTakesItForAMissingSalePrice) {
  struct Amounts {
    std::string partNo;
    ado::Value price, sale;
    double stagedPrice, stagedSale;
  };
  const std::vector<Amounts> cases = {
      {"P-1", ado::Value(), ado::Value(), 0, 0}, {"P-2", ado::Value(), 7, 0, 7}, {"P-3", 5, ado::Value(), 5, 5},
      {"P-4", 5, 0, 5, 5},                       {"P-5", 5.25, 3, 5.25, 3},
  };
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (const Amounts& c : cases)
      fixtures::InsertValues(*db, "PriceNew_1", {{"Kind", "A"}, {"PartNO", c.partNo}, {"Price", c.price}, {"Sale", c.sale}});
  }
  corrisel::BuildChunkTables(*fx.form);
  auto db = fx.Db();
  for (const Amounts& c : cases) {
    const auto rows = db->Rows("Select Price, Sale From PriceList_1 Where PartNO = '" + c.partNo + "'");
    ASSERT_EQ(rows.size(), 1u) << c.partNo;
    EXPECT_EQ(rows[0][0].ToDouble(), c.stagedPrice) << c.partNo;
    EXPECT_EQ(rows[0][1].ToDouble(), c.stagedSale) << c.partNo;
  }
}

// While it looks for repeats the build shows the brand (no table number) and
// one line per kind and part key, the key as "kind-FPartNew" or FPartNew alone.
TEST(BuildChunkTables, ShowsOneProgressLinePerKeyWhileLookingForRepeats) {
  PrepFixture fx({.chunksListed = {1}}, "HONDA");
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "A-1", 5));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("1", "B-2", 5));
    fixtures::InsertValues(*db, "PriceNew_1", Raw("1", "B-2", 4));
  }
  corrisel::BuildChunkTables(*fx.form);
  std::vector<std::string> seen;
  const std::string step = "กำลังหา PartNO ซ้ำ  ";
  for (const auto& p : fx.host.progress)
    if (p.qty.rfind(step, 0) == 0) seen.push_back(p.qty + " | " + p.partNo);
  EXPECT_EQ(seen, (std::vector<std::string>{"กำลังหา PartNO ซ้ำ  HONDA  (1)  50 % | A1",
                                            "กำลังหา PartNO ซ้ำ  HONDA  (0)  100 % | 1-B2"}));
}

}  // namespace
