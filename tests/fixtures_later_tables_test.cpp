// The Parvex fixture tables of "P.45 (Bar)", "P.48 (Bar)", "P.49 (Bar)",
// "P.52", "P.61 (Bar)", "P.64 (Bar)" and "P.65 (Bar)" take the positional new-part rows of their labels, and put the
// values where the existing-part update looks for them.
#include <gtest/gtest.h>

#include "fixtures/parvex_db.h"
#include "fixtures/temp_dir.h"

namespace {

using fixtures::SqliteFile;

// The rows are inserted by position, and partColumns reads the same values back by column name, so
// a value in the wrong position shows as a mismatch under its column.
struct LayoutCase {
  const char* label;
  std::vector<std::string> inserts;  // worked rows of the label, in order
  // Columns of part 501 as the update names them (and as the fixture names the
  // others), with the value each holds.
  std::vector<std::pair<std::string, std::string>> partColumns;
  std::string altCheck;  // "APrice" of the part's own price row
};

// Lets gtest print a case as its label alone in failure messages, instead of a byte dump of the
// struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class LaterPartTables : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LaterPartTables, TakeTheLabelsRowsByPosition) {
  const LayoutCase& c = GetParam();
  fixtures::TempDir dir;
  fixtures::ParvexOptions o;
  o.label = c.label;
  // Brand 7 is the BrandID each case's part row carries and the value the cases that check BrandID
  // expect.
  o.brandId = 7;
  fixtures::BuildParvex(dir.file("Parvex.accdb"), o);
  SqliteFile db(dir.file("Parvex.accdb"), false);

  // Each statement is checked on its own: one whose value count does not match the label's table
  // fails with its SQL shown, and the rest still run.
  for (const std::string& sql : c.inserts) EXPECT_NO_THROW(db.Exec(sql)) << sql;
  for (const auto& [column, value] : c.partColumns) {
    const ado::Value v = db.Scalar("SELECT " + column + " FROM Pta7 WHERE PartID = 501");
    // NULL is shown as <null> so it never passes for the empty string that a '' value gives.
    EXPECT_EQ(v.IsNull() ? "<null>" : v.ToText(), value) << column;
  }
  // Each case inserts APrice 100 for AltID 501; any row with AltID 0 is not read here.
  EXPECT_EQ(db.Scalar("SELECT APrice FROM Alt7 WHERE AltID = 501").ToText(), c.altCheck);

  // The key columns of the parts table are indexed.
  for (const char* column : {"PartID", "PartNO", "FPartNO", "Kind"}) {
    // Counts index definitions on Pta7 whose SQL holds the column alone in parentheses, so only a
    // single-column index matches; an index over two columns does not match the pattern, and
    // automatic indexes, whose sql is NULL, are not counted.
    EXPECT_EQ(db.Count("sqlite_master", "type = 'index' AND tbl_name = 'Pta7' AND sql LIKE '%(" +
                                            std::string(column) + ")%'"),
              1)
        << column;
  }
}

// The layouts differ by label: P.64 and P.65 start their part row with two values before PartID
// 501, P.49 has a shorter row and a six-value Alt7, and P.65 inserts no AltID 0 row and checks
// fewer columns.
INSTANTIATE_TEST_SUITE_P(
    Labels, LaterPartTables,
    ::testing::Values(
        LayoutCase{"P.45 (Bar)",
                   {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '', '12-34A', '', '12-345', "
                    "'FILTER', 'FILTER', 'FILTER', '', 'SEDAN', '', 'JP', 100, 0, 0, 0, 90, 0, 0, 0, 0, 0, "
                    "0, '', '', '', '', 0, 0, 0, 0, 0, 7, 0, 0, '1-12-345', 0, 0, 0, 0, 0, 0, 0 )",
                    "Insert Into Alt7 Values( 501, '1', '12-345', 100 )",
                    "Insert Into Alt7 Values( 0, '', '', 0 )"},
                   {{"UpRec", "0"}, {"Kind", "1"}, {"FPartNO", "12345"}, {"PartNO", "12-345"},
                    {"lAtNO", "12-34A"}, {"EName", "FILTER"}, {"IndTName", "FILTER"},
                    {"TName", "FILTER"}, {"Model", "SEDAN"}, {"Import", "JP"}, {"EFind", ""},
                    {"TFind", ""}, {"Price1", "100"}, {"Sale1", "90"}, {"BrandID", "7"}},
                   "100"},
        LayoutCase{"P.48 (Bar)",
                   {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '12-345', '', '', '', "
                    "'FILTER', 'FILTER', 'FILTER', '', 'SEDAN', '', 'JP', '', 100, '100', 90, '90', 0, 0, "
                    "0, True, False, '', 0, 0, 0, 0, 0, 7, 0, 0, '1-12-345', 0, 0, 0, 0, 0, 0, 0 )",
                    "Insert Into Alt7 Values( 501, '1', '12-345', 100 )",
                    "Insert Into Alt7 Values( 0, '', '', 0 )"},
                   {{"UpRec", "0"}, {"FPartNO", "12345"}, {"PartNO", "12-345"}, {"lAtNO", ""},
                    {"EName", "FILTER"}, {"IndTName", "FILTER"}, {"Model", "SEDAN"},
                    {"Import", "JP"}, {"Price", "100"}, {"DisPrice", "100"}, {"Sale", "90"},
                    {"DisSale", "90"}, {"BrandID", "7"}},
                   "100"},
        LayoutCase{"P.49 (Bar)",
                   {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '12-345', '', '', '', "
                    "'FILTER', 'FILTER', 'FILTER', '', 'SEDAN', '', 'JP', '', 100, '100', 90, '90', '', 1, "
                    "0, 0, 0, 0 )",
                    "Insert Into Alt7 Values( 501, 1, '1', '12-345', 100, 90 )",
                    "Insert Into Alt7 Values( 0, 0, '', '', 0, 0 )"},
                   {{"UpRec", "0"}, {"FPartNO", "12345"}, {"PartNO", "12-345"}, {"EName", "FILTER"},
                    {"TName", "FILTER"}, {"Model", "SEDAN"}, {"Import", "JP"}, {"Price", "100"},
                    {"DisPrice", "100"}, {"Sale", "90"}, {"DisSale", "90"}},
                   "100"},
        LayoutCase{"P.61 (Bar)",
                   {"Insert Into Pta7 Values( 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', 'FILTER', "
                    "'FILTER', 'FILTER', '', 'A, B', '', 'JP', '', 100, '', 90, '', 0, 0, 0, 1, 0, '', 0, "
                    "0, 0, 0, 0, 7, 0, 0, '1-AB-12 C', 0, 0, 0, 0, 0, 0, 0 )",
                    "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )",
                    "Insert Into Alt7 Values( 0, '', '', 0 )"},
                   {{"UpRec", "0"}, {"Kind", "1"}, {"FPartNO", "AB12C"}, {"PartNO", "AB-12 C"},
                    {"lAtNO", ""}, {"EName", "FILTER"}, {"IndTName", "FILTER"}, {"TName", "FILTER"},
                    {"Description", ""}, {"Model", "A, B"}, {"Import", "JP"}, {"Price", "100"},
                    {"DisPrice", ""}, {"Sale", "90"}, {"DisSale", ""}, {"BrandID", "7"}},
                   "100"},
        LayoutCase{"P.52",
                   {"Insert Into Pta7 Values( 0, 501, '1', '', 'AB-12 C', '', '', '', 'FILTER  A, B', "
                    "'FILTER', 'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, 0, 0, '', 0, 0, "
                    "0, 0, '', 0, 7, 0, 0, '1-AB-12 C', 0, 0, 0, 0, 0, 0 )",
                    "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )",
                    "Insert Into Alt7 Values( 0, '', '', 0 )"},
                   {{"UpRec", "0"}, {"Kind", "1"}, {"FPartNO", ""}, {"PartNO", "AB-12 C"},
                    {"lAtNO", ""}, {"EFind", "FILTER  A, B"}, {"EName", "FILTER"},
                    {"TFind", "FILTER  A, B"}, {"TName", "FILTER"}, {"IndTName", ""},
                    {"Model", "A, B"}, {"Import", "JP"}, {"Price", "100"}, {"Sale", "90"},
                    {"BrandID", "7"}, {"Unnamed_DisPartNO", "1-AB-12 C"}},
                   "100"},
        LayoutCase{"P.64 (Bar)",
                   {"Insert Into Pta7 Values( 0, 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', '', "
                    "'FILTER  A, B', 'FILTER', 'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, "
                    "0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', '' )",
                    "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )",
                    "Insert Into Alt7 Values( 0, '', '', 0 )"},
                   {{"UpRec", "0"}, {"Kind", "1"}, {"FPartNO", "AB12C"}, {"PartNO", "AB-12 C"},
                    {"lAtNO", ""}, {"EFind", "FILTER  A, B"}, {"EName", "FILTER"},
                    {"TFind", "FILTER  A, B"}, {"TName", "FILTER"}, {"Description", ""},
                    {"Model", "A, B"}, {"Import", "JP"}, {"Price", "100"}, {"Sale", "90"}},
                   "100"},
        LayoutCase{"P.65 (Bar)",
                   {"Insert Into Pta7 Values( 0, 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', '', "
                    "'FILTER  A, B', 'FILTER', 'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, "
                    "0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', '' )",
                    "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )"},
                   {{"PartID", "501"}, {"FPartNO", "AB12C"}, {"EFind", "FILTER  A, B"},
                    {"Price", "100"}, {"Sale", "90"}},
                   "100"}),
    [](const auto& info) {
      // Keeps only the letters and digits of the label, as gtest names need: P.45 (Bar) becomes
      // P45Bar and P.52 becomes P52, and the labels must still differ after this.
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// Every label's database has the shared tables that the update writes, with
// the columns its statements name.
TEST(SharedTables, PresentForEveryLabel) {
  // Builds a fresh database for every label the fixture lists, each in its own temp folder.
  for (const std::string& label : fixtures::AllSchemaLabels()) {
    // Adds the label to every failure inside this pass of the loop.
    SCOPED_TRACE(label);
    fixtures::TempDir dir;
    fixtures::ParvexOptions o;
    o.label = label;
    fixtures::BuildParvex(dir.file("Parvex.accdb"), o);
    SqliteFile db(dir.file("Parvex.accdb"), false);
    // SQLite refuses to prepare an UPDATE naming a missing table or column even when no row
    // matches, so each statement checks the shape of the table, not its rows.
    EXPECT_NO_THROW(db.Exec("UPDATE MovementStock SET EName = 'x', TName = 'x', Model = 'x' "
                            "WHERE PartID = 1 AND BrandID = 7"));
    // SPG is the one of the four whose update also sets Price.
    EXPECT_NO_THROW(db.Exec("UPDATE SPG SET EName = 'x', TName = 'x', Model = 'x', Price = 1 "
                            "WHERE BrandID = 7 AND PartID = 1"));
    // Price and Sale are checked only for their TName and Model columns.
    EXPECT_NO_THROW(db.Exec("UPDATE Price SET TName = 'x', Model = 'x' WHERE PartID = 1 AND BrandID = 7"));
    EXPECT_NO_THROW(db.Exec("UPDATE Sale SET TName = 'x', Model = 'x' WHERE PartID = 1 AND BrandID = 7"));
  }
}

}  // namespace
