// ISUZU corrections of the PriceNew_<n> tables: kind codes, short part
// numbers, kinds from the brand's Parvex parts.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;

// Only a value written exactly as "0.00" or "1.00" becomes "0" or "1". The cases show that "2.00",
// "0.0", a leading blank and an already short "1" are all left alone, in every kind column of
// every listed table.
TEST(NormalizeKindCodes_Isuzu, RewritesOnlyTheExactCodes) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"0.00", "0"}, {"1.00", "1"}, {"2.00", "2.00"}, {"0.0", "0.0"}, {" 0.00", " 0.00"}, {"1", "1"}};
  // The count table lists tables 1 and 2, so the tool must reach both PriceNew_1 and PriceNew_2.
  PrepFixture fx({.priceNew = {1, 2}});
  {
    auto db = fx.Db();
    for (const auto& c : cases) {
      // One row per case, inserted in case order, so the ID order of each table lines up with the
      // index into cases.
      InsertValues(*db, "PriceNew_1", {{"PartNO", "P"}, {"Kind", c.before}, {"AKind_3", c.before}});
      InsertValues(*db, "PriceNew_2", {{"PartNO", "P"}, {"AKind_5", c.before}});
    }
  }
  corrisel::NormalizeKindCodes_Isuzu(*fx.form);

  auto db = fx.Db();
  // RowTexts joins the selected columns of a row with "|", so "0|0" means Kind and AKind_3 were
  // both rewritten.
  const auto one = RowTexts(*db, "Select Kind, AKind_3 From PriceNew_1 Order By ID");
  const auto two = RowTexts(*db, "Select AKind_5 From PriceNew_2 Order By ID");
  // Only the first table's size is asserted, and two[i] is read with the same index, so both
  // tables must hold one row per case.
  ASSERT_EQ(one.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(one[i], std::string(cases[i].after) + "|" + cases[i].after) << cases[i].before;
    EXPECT_EQ(two[i], cases[i].after) << cases[i].before;
  }
  // The start text is shown once for the whole run, not once per table or per row.
  ASSERT_EQ(fx.host.progress.size(), 1u);
  EXPECT_EQ(fx.host.progress[0].qty, "กำลังแก้ไข Kind ของ ISUZU");

  // A second run finds no "0.00" or "1.00" left, so the rows stay exactly as the first run left
  // them.
  corrisel::NormalizeKindCodes_Isuzu(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select Kind, AKind_3 From PriceNew_1 Order By ID"), one);
}

// With no table numbers listed, no table is touched and even a "0.00" in PriceNew_1 survives. The
// start text is still shown and the part number box is still cleared.
TEST(NormalizeKindCodes_Isuzu, AnEmptyCountTableShowsTheStartTextAndChangesNothing) {
  PrepFixture fx({.priceNew = {}});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P"}, {"Kind", "0.00"}});
  }
  // Text left in the box beforehand proves that the tool blanks it.
  fx.form->txtPartNO.Text = "left over";
  corrisel::NormalizeKindCodes_Isuzu(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select Kind From PriceNew_1"), (std::vector<std::string>{"0.00"}));
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังแก้ไข Kind ของ ISUZU");
  EXPECT_EQ(fx.form->txtPartNO.Text, "");
}

// Rows whose PartNO is exactly nine characters are deleted, and so is the twin row with the same
// number. Rows with an empty or Null number are deleted as well. Ten characters survive, even when
// two of them are trailing blanks, and so does a number of blanks only. Alternate numbers that are
// short lose both the number and its kind.
TEST(DropShortPartNos_Isuzu, DeletesShortNumbersAndClearsShortAlternates) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    // This row and the next share the nine-character number, and both are gone from the expected
    // rows.
    InsertValues(*db, "PriceNew_1", {{"Kind", "G"}, {"PartNO", "123456789"}});          // 9: deleted
    InsertValues(*db, "PriceNew_1", {{"Kind", "G"}, {"PartNO", "123456789"}, {"EName", "twin"}});
    InsertValues(*db, "PriceNew_1", {{"Kind", "H"}, {"PartNO", "1234567890"}});         // 10: stays
    // The kind "0.00" comes back as "0", because this tool also runs the kind code rewrite.
    InsertValues(*db, "PriceNew_1", {{"Kind", "0.00"}, {"PartNO", "12345678  "}});      // 8 + 2 blanks: stays
    InsertValues(*db, "PriceNew_1", {{"Kind", "G"}, {"PartNO", "   "}, {"AltNO_1", "SHORT"}});  // blanks: stays
    InsertValues(*db, "PriceNew_1", {{"Kind", "G"}, {"PartNO", ""}});                   // deleted first
    InsertValues(*db, "PriceNew_1", {{"Kind", "G"}});                                   // Null: deleted
    // Of the alternates, the twelve-character one and the blank one stay. The nine-character
    // AltNO_2 and the four-character AltNO_5 are cleared, together with their kinds.
    InsertValues(*db, "PriceNew_1", {{"Kind", "K"}, {"PartNO", "ABCDEFGHIJK"},
                                     {"AKind_1", "1"}, {"AltNO_1", "ABCDEFGHIJKL"},
                                     {"AKind_2", "1"}, {"AltNO_2", "ABCDEFGHI"},
                                     {"AKind_3", "1"}, {"AltNO_3", "   "},
                                     {"AKind_5", "0"}, {"AltNO_5", "O'12"}});
  }

  corrisel::DropShortPartNos_Isuzu(*fx.form);

  auto db = fx.Db();
  // Rows come back in ID order. Only four of the eight inserted rows remain, and every Null has
  // become an empty text.
  EXPECT_EQ(RowTexts(*db, "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_5, "
                          "AltNO_5 From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"H|1234567890||||||||", "0|12345678  ||||||||",
                                      "G|   ||SHORT||||||",
                                      "K|ABCDEFGHIJK|1|ABCDEFGHIJKL|||1|   ||"}));
  const auto& shown = fx.host.progress;
  ASSERT_FALSE(shown.empty());
  // The first message carries no count. The later ones add the rows left and a truncated percent.
  EXPECT_EQ(shown.front().qty, "กำลัง PartNO ที่จำนวนเพียง 9 ตัวอักษร ของ ISUZU");
  // Six rows remain after the empty-number delete. After the first row is handled, 5 are left and
  // 1 of 6 is 16.7 %, which is truncated to 16.
  EXPECT_EQ(fx.host.progress[1].qty, "กำลัง PartNO ที่จำนวนเพียง 9 ตัวอักษร ของ ISUZU (5)  16 %");
  EXPECT_EQ(fx.host.progress.back().qty, "กำลัง PartNO ที่จำนวนเพียง 9 ตัวอักษร ของ ISUZU (0)  100 %");
  // The count covers the rows read after the Null and empty-number cleanup: eight inserted minus
  // the two without a number.
  EXPECT_EQ(fx.form->lngPriceRowCount, 6);

  // The whole table is captured so a second run can be shown to delete and clear nothing further.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::DropShortPartNos_Isuzu(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

// The fixed statements each tool runs on a listed table without rows, in order.
TEST(IsuzuCorrections, RunTheirFixedStatementsOnATableWithoutRows) {
  // Twelve statements, one per code and column, in this order: all six columns for "0", then all
  // six for "1". Each ends in a blank.
  const std::vector<std::string> kindCodes = [] {
    std::vector<std::string> s;
    for (const char* code : {"0", "1"})
      for (const char* c : {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"})
        s.push_back(std::string("Update PriceNew_3 Set ") + c + " = '" + code + "' Where " + c + " = '" + code +
                    ".00' ");
    return s;
  }();
  // The trailing text differs between tools, a blank for DropShortPartNos_Isuzu and nothing for
  // FillKindsFromParts_Isuzu, and the statements must match character for character.
  auto nulls = [](std::vector<std::string> columns, const char* end) {
    std::vector<std::string> s;
    for (const auto& c : columns) s.push_back("Update PriceNew_3 Set " + c + " = '' Where " + c + " Is Null" + end);
    return s;
  };
  // Concatenates the statement groups in the order the tool is expected to run them.
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // For each tool, the statements expected after the count table read. When the only listed table
  // is empty, that fixed sequence is all that runs.
  const struct {
    const char* tool;
    void (*run)(corrisel::frmBrisvale&);
    std::vector<std::string> statements;
  } cases[] = {
      {"NormalizeKindCodes_Isuzu", corrisel::NormalizeKindCodes_Isuzu, kindCodes},
      {"DropShortPartNos_Isuzu", corrisel::DropShortPartNos_Isuzu,
       join({nulls({"PartNO", "Kind", "AltNO_1", "AKind_1", "AltNO_2", "AKind_2", "AltNO_3", "AKind_3", "AltNO_4",
                    "AKind_4", "AltNO_5", "AKind_5"},
                   " "),
             {"Delete From PriceNew_3 Where PartNO = '' "},
             kindCodes,
             {"Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
              "AKind_5, AltNO_5 From PriceNew_3 Order By Kind, PartNO"}})},
      {"FillKindsFromParts_Isuzu", corrisel::FillKindsFromParts_Isuzu,
       join({nulls({"Kind", "PartNO", "AKind_1", "AltNO_1", "AKind_2", "AltNO_2", "AKind_3", "AltNO_3", "AKind_4",
                    "AltNO_4", "AKind_5", "AltNO_5", "TName"},
                   ""),
             kindCodes,
             {"Select Kind, PartNO, TName From PriceNew_3 Where Kind = '' Order By PartNO",
              "Update PriceNew_3 Set Kind = 0 Where Kind = '' ",
              "Select AKind_1, AltNO_1, TName From PriceNew_3 Where AKind_1 = '' Order By PartNO",
              "Update PriceNew_3 Set AKind_1 = 0 Where AKind_1 = '' "}})},
  };
  // Each tool gets a fresh fixture listing only table 3. An empty parts file is attached so that
  // FillKindsFromParts_Isuzu has a parts source to open.
  for (const auto& c : cases) {
    PrepFixture fx({.priceNew = {3}});
    fixtures::AttachParvex(fx, {});
    fx.WatchStatements();
    c.run(*fx.form);
    ASSERT_FALSE(fx.statements.empty()) << c.tool;
    // Every tool starts by reading the table numbers in ascending order.
    EXPECT_EQ(fx.statements.front(), "Select Count From PriceNew_Count Order By Count") << c.tool;
    EXPECT_EQ(std::vector<std::string>(fx.statements.begin() + 1, fx.statements.end()), c.statements) << c.tool;
    // The listed numbers are stored followed by a 0 that ends the list.
    EXPECT_EQ(fx.form->arrPriceNewNumbers, (std::vector<std::int16_t>{3, 0})) << c.tool;
  }
}

// One row with an empty kind per case, each under its own part number.
TEST(FillKindsFromParts_Isuzu, TakesTheKindOfTheOneMatchingPartElseZero) {
  // Each case row has an empty kind. The expected kind is taken from the parts with the same part
  // number.
  const struct {
    const char* partNo;
    const char* tName;
    const char* kind;
  } cases[] = {
      {"ONE", "ชื่อ", "A"},        // one part of that number
      {"TWO", "ใช่", "C"},         // two parts, one of them with the row's Thai name
      {"SAMENAME", "ซ้ำ", "0"},    // two parts with the row's Thai name
      {"NONAME", "อื่น", "0"},     // two parts, neither with the row's Thai name
      {"NONE", "ไม่มี", "0"},      // no part
      {"NULLKIND", "ว่าง", "0"},   // one part without a kind
      {"HALFNULL", "ครึ่ง", "K"},  // two parts, only one with a kind
      {"O'Q", "คำพูด", "Q"},       // a quote in the number
  };
  PrepFixture fx;
  // Twelve parts are attached. Part 12 exists only for the alternate number of the KEEP row.
  const std::string parvex = fixtures::AttachParvex(fx, {{.PartID = 1, .Kind = "A", .PartNO = "ONE", .TName = "อื่น"},
                              {.PartID = 2, .Kind = "B", .PartNO = "TWO", .TName = "ไม่"},
                              {.PartID = 3, .Kind = "C", .PartNO = "TWO", .TName = "ใช่"},
                              {.PartID = 4, .Kind = "D", .PartNO = "SAMENAME", .TName = "ซ้ำ"},
                              {.PartID = 5, .Kind = "E", .PartNO = "SAMENAME", .TName = "ซ้ำ"},
                              {.PartID = 6, .Kind = "F", .PartNO = "NONAME", .TName = "ก"},
                              {.PartID = 7, .Kind = "G", .PartNO = "NONAME", .TName = "ข"},
                              {.PartID = 8, .Kind = "X", .PartNO = "NULLKIND"},
                              {.PartID = 9, .Kind = "X", .PartNO = "HALFNULL"},
                              {.PartID = 10, .Kind = "K", .PartNO = "HALFNULL"},
                              {.PartID = 11, .Kind = "Q", .PartNO = "O'Q"},
                              {.PartID = 12, .Kind = "S", .PartNO = "ALT1"}});
  // The helper takes kinds as texts, so parts 8 and 9 get a Null kind by a direct update of Pta7.
  fixtures::SqliteFile(parvex, false).Exec("UPDATE Pta7 SET Kind = NULL WHERE PartID IN (8, 9)");
  {
    auto db = fx.Db();
    // No Kind is given, so it is Null. The tool cleans it to '' before the rows with an empty kind
    // are selected.
    for (const auto& c : cases) InsertValues(*db, "PriceNew_1", {{"PartNO", c.partNo}, {"TName", c.tName}});
    // After the code rewrite, the kind "1.00" is "1", so this row is not looked up by its own
    // number. Its AltNO_1 matches part 12.
    InsertValues(*db, "PriceNew_1", {{"PartNO", "KEEP"}, {"Kind", "1.00"}, {"AltNO_1", "ALT1"}});
  }

  corrisel::FillKindsFromParts_Isuzu(*fx.form);

  auto db = fx.Db();
  // Quote doubles the single quote in "O'Q", so the lookup literal stays well formed.
  for (const auto& c : cases)
    EXPECT_EQ(RowTexts(*db, std::string("Select Kind From PriceNew_1 Where PartNO = '") + ado::Quote(c.partNo) + "'"),
              (std::vector<std::string>{c.kind}))
        << c.partNo;
  // The row's own kind is rewritten, its first alternate kind found by AltNO_1;
  // rows without an alternate end with 0.
  EXPECT_EQ(RowTexts(*db, "Select Kind, AKind_1 From PriceNew_1 Where PartNO = 'KEEP'"),
            (std::vector<std::string>{"1|S"}));
  // Every case row had no alternate number, so the fallback update gives each one AKind_1 = '0':
  // eight rows.
  EXPECT_EQ(db->Count("PriceNew_1", "AKind_1 = '0'"), static_cast<long>(std::size(cases)));
  const auto& shown = fx.host.progress;
  ASSERT_FALSE(shown.empty());
  // Eight rows have an empty kind. The first is HALFNULL, because the rows are read by PartNO,
  // which leaves 7, and 1 of 8 is 12.5 %, shown as 12.
  EXPECT_EQ(shown.front().qty, "กำลังแก้ไข Kind (ISUZU_ 1)  (7)  12 %");
  EXPECT_EQ(shown.front().partNo, "HALFNULL - ครึ่ง");
  // The AKind pass comes after the Kind pass and ends the progress.
  EXPECT_EQ(shown.back().qty, "กำลังแก้ไข AKind (ISUZU_ 1)  (0)  100 %");
  // The lookup recordset is closed once the tool returns.
  EXPECT_EQ(fx.form->rsCheck->State(), 0);

  // The second run finds no empty kinds left, so nothing changes.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::FillKindsFromParts_Isuzu(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

// Brand id 99 sends the tool to a parts table that the empty parts file does not hold.
TEST(FillKindsFromParts_Isuzu, AMissingPartsTableStopsTheToolAndClosesItsRecordsets) {
  PrepFixture fx;
  fixtures::AttachParvex(fx, {});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", {{"PartNO", "A"}});
  }
  fx.form->lngBrandID = 99;
  // The database error propagates to the caller.
  EXPECT_THROW(corrisel::FillKindsFromParts_Isuzu(*fx.form), ado::Error);
  // Both recordsets are closed even though the tool threw.
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
  auto db = fx.Db();
  // Kind is '' because the Null cleanup ran before the failing lookup. Sale is not in that
  // cleanup, so it is still Null.
  EXPECT_EQ(RowTexts(*db, "Select Kind, Sale From PriceNew_1"), (std::vector<std::string>{"|<Null>"}));
}

}  // namespace
