// Corrections of the PriceNew_<n> tables through their row sets: kind codes
// cut to one character, HONDA part numbers from the Parvex parts, FORD part
// numbers without separators.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;
using fixtures::RowValues;

// Every raw column starts as empty text and Price and Sale as 1, so a row built here has no Null
// for NullCleanup to replace.
RowValues Raw(const std::string& kind, const std::string& partNo) {
  RowValues v;
  for (const auto& c : fixtures::RawColumnNames()) v[c] = std::string();
  v["Kind"] = kind;
  v["PartNO"] = partNo;
  v["Price"] = 1;
  v["Sale"] = 1;
  return v;
}

// The statements each correction runs on a listed table without rows, in order.
TEST(PriceNewCorrections, RunTheirStatementsOnATableWithoutRows) {
  // Builds the expected Null clean-up on PriceNew_2. Price and Sale are set to 0, and every other
  // column, DisPrice and DisSale included, is set to ''.
  auto nulls = [](std::vector<std::string> columns) {
    std::vector<std::string> s;
    for (const auto& c : columns) {
      const char* empty = c == "Price" || c == "Sale" ? "0" : "''";
      s.push_back("Update PriceNew_2 Set " + c + " = " + empty + " Where " + c + " Is Null");
    }
    return s;
  };
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::vector<std::string> models = {"Model_1", "Model_2", "Model_3", "Model_4",  "Model_5",  "Model_6",
                                           "Model_7", "Model_8", "Model_9", "Model_10", "Model_11", "Model_12"};
  std::vector<std::string> kindColumns = {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5", "PartNO",
                                          "TName"};
  kindColumns.insert(kindColumns.end(), models.begin(), models.end());
  std::vector<std::string> hondaColumns = {"Kind",    "FPartNO", "PartNew", "PartNO",  "AKind_1", "AltNO_1", "AKind_2",
                                           "AltNO_2", "AKind_3", "AltNO_3", "AKind_4", "AltNO_4", "AKind_5", "AltNO_5",
                                           "EName",   "TName"};
  hondaColumns.insert(hondaColumns.end(), models.begin(), models.end());
  hondaColumns.insert(hondaColumns.end(), {"Import", "Price", "DisPrice", "Sale", "DisSale"});
  const std::vector<std::string> alternates = {"AltNO_1", "AltNO_2", "AltNO_3", "AltNO_4", "AltNO_5"};

  // The statements each tool runs after reading the count table. HONDA ends with an update that
  // copies PartNO into an empty PartNew, and it runs even when the table has no rows.
  // SplitAlternateList first empties AKind_1 to AKind_5 without any condition.
  const struct {
    const char* tool;
    void (*run)(corrisel::frmBrisvale&);
    std::vector<std::string> statements;
  } cases[] = {
      {"FixKindFirstChar", corrisel::FixKindFirstChar,
       join({nulls(kindColumns),
             {"Select Kind, AKind_1, AKind_2, AKind_3, AKind_4, AKind_5, PartNO, TName, Model_1, Model_2, Model_3, "
              "Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, Model_10, Model_11, Model_12 From PriceNew_2"}})},
      {"FixPartNo_Honda", corrisel::FixPartNo_Honda,
       join({nulls(hondaColumns),
             {"Select FPartNO, PartNew, PartNO From PriceNew_2 Where PartNew = '' Order By PartNO",
              "Update PriceNew_2 Set PartNew = PartNO Where PartNew = '' "}})},
      {"FixPartNo_Ford", corrisel::FixPartNo_Ford,
       join({nulls({"PartNO", "AltNO_1", "AltNO_2", "AltNO_3", "AltNO_4", "AltNO_5"}),
             {"Select PartNO, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From PriceNew_2 Order By PartNO"}})},
      {"SplitAlternateList", corrisel::SplitAlternateList,
       join({{"Update PriceNew_2 Set AKind_1 = '' ", "Update PriceNew_2 Set AKind_2 = '' ",
              "Update PriceNew_2 Set AKind_3 = '' ", "Update PriceNew_2 Set AKind_4 = '' ",
              "Update PriceNew_2 Set AKind_5 = '' "},
             nulls(alternates),
             {"Select ID, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From PriceNew_2 Where AltNO_1 <> '' "}})},
      {"NormalizeFirstAlternate", corrisel::NormalizeFirstAlternate,
       {"Update PriceNew_2 Set AltNO_1 = '' Where AltNO_1 Is Null",
        "Select ID, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From PriceNew_2 Where AltNO_1 <> '' "}},
  };
  // Each tool gets a new file whose count table lists only 2, plus an empty Parvex table. A table
  // without rows shows that only the set-up statements run.
  for (const auto& c : cases) {
    PrepFixture fx({.priceNew = {2}});
    fixtures::AttachParvex(fx, {});
    fx.WatchStatements();
    c.run(*fx.form);
    ASSERT_FALSE(fx.statements.empty()) << c.tool;
    EXPECT_EQ(fx.statements.front(), "Select Count From PriceNew_Count Order By Count") << c.tool;
    EXPECT_EQ(std::vector<std::string>(fx.statements.begin() + 1, fx.statements.end()), c.statements) << c.tool;
  }
}

// ---- FixKindFirstChar ----

TEST(FixKindFirstChar, CutsEveryKindToItsFirstCharacter) {
  // The first character is kept even when it is multi-byte Thai: "ก ข" gives ก. " X" gives a
  // single blank. In PriceNew_2, Null kinds become '' while EName, which is not in the column
  // list, stays Null.
  PrepFixture fx({.priceNew = {1, 2}});
  {
    auto db = fx.Db();
    RowValues a = Raw("GEN", "P1");
    a["AKind_1"] = std::string("HX");
    a["AKind_5"] = std::string("ก ข");
    a["TName"] = std::string("ชื่อ");
    a["Model_1"] = std::string("M1");
    InsertValues(*db, "PriceNew_1", a);
    InsertValues(*db, "PriceNew_1", Raw(" X", "P2"));  // begins with a blank: one blank
    InsertValues(*db, "PriceNew_2", {{"PartNO", "P3"}});  // Null kinds become empty
  }

  corrisel::FixKindFirstChar(*fx.form);

  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select Kind, AKind_1, AKind_2, AKind_5 From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"G|H||ก", " |||"}));
  EXPECT_EQ(RowTexts(*db, "Select Kind, AKind_1, PartNO, TName, Model_12, EName From PriceNew_2"),
            (std::vector<std::string>{"||P3|||<Null>"}));  // EName is not in the list
  // Progress restarts with each table. Table 1 has two rows, so its first row shows (1) and 50 %,
  // and the single row of table 2 shows (0) and 100 %. The item line is kind-PartNO, TName and
  // Model_1, each separated by two blanks.
  const auto shown = fx.host.progress;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].qty, "กำลังแก้ Kind  SUBARU_1  (1)  50 %");
  EXPECT_EQ(shown[0].partNo, "G-P1  ชื่อ  M1");
  EXPECT_EQ(shown[1].partNo, "P2    ");  // a blank kind is not shown
  EXPECT_EQ(shown[2].qty, "กำลังแก้ Kind  SUBARU_2  (0)  100 %");
  EXPECT_EQ(fx.form->arrTableNumbers, (std::vector<std::int16_t>{1, 2, 0}));
}

// Cutting a kind that is already one character long leaves it as it is, so the whole table stays
// the same.
TEST(FixKindFirstChar, ASecondRunChangesNothingMore) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    RowValues a = Raw("GEN", "P1");
    a["AKind_3"] = std::string("ZZ");
    InsertValues(*db, "PriceNew_1", a);
  }
  corrisel::FixKindFirstChar(*fx.form);
  auto db = fx.Db();
  const auto once = RowTexts(*db, "Select * From PriceNew_1");
  corrisel::FixKindFirstChar(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1"), once);
}

// Table 1 has already been corrected when the dropped table 4 throws, and the list recordset is
// closed.
TEST(FixKindFirstChar, AListedTableThatIsMissingStopsAfterTheTablesBeforeIt) {
  PrepFixture fx({.priceNew = {1, 4}});
  {
    auto db = fx.Db();
    db->Exec("DROP TABLE PriceNew_4");
    InsertValues(*db, "PriceNew_1", Raw("GEN", "P1"));
  }
  EXPECT_THROW(corrisel::FixKindFirstChar(*fx.form), ado::Error);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select Kind From PriceNew_1"), (std::vector<std::string>{"G"}));
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

// ---- FixPartNo_Honda ----

TEST(FixPartNo_Honda, TakesTheParvexNumberOfTheKeyElseItsOwn) {
  // The key in FPartNO is PartNO without blanks, dashes or slashes: "12345 ABC/000" gives
  // 12345ABC000 and "99-9" gives 999. It is matched in Parvex together with Kind, so 777-1 of kind
  // G takes 777/1 and not the H part. PartNew takes the Parvex PartNO without its outer blanks.
  // With no match, PartNew takes the row's own PartNO.
  PrepFixture fx({.priceNew = {1}});
  fixtures::AttachParvex(fx, {{.PartID = 1, .Kind = "G", .PartNO = " 12345-ABC-000 ", .FPartNO = "12345ABC000"},
                              {.PartID = 2, .Kind = "G", .PartNO = "777/1", .FPartNO = "7771"},
                              {.PartID = 3, .Kind = "H", .PartNO = "777 1", .FPartNO = "7771"}});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "12345 ABC/000"));
    InsertValues(*db, "PriceNew_1", Raw("G", "777-1"));
    InsertValues(*db, "PriceNew_1", Raw("G", "99-9"));    // no such part
    RowValues done = Raw("G", "12345ABC000");
    done["PartNew"] = std::string("KEPT");
    done["FPartNO"] = std::string("KEPTKEY");
    InsertValues(*db, "PriceNew_1", done);                // has a PartNew: not read
    InsertValues(*db, "PriceNew_1", {{"PartNO", "O'1"}});  // Nulls; a quote in the key
  }

  corrisel::FixPartNo_Honda(*fx.form);

  auto db = fx.Db();
  // The KEPT row already had a PartNew, so it was not selected and kept its FPartNO. O'1 has its
  // quote doubled when looked up, and having no match it keeps its own number.
  EXPECT_EQ(RowTexts(*db, "Select PartNO, FPartNO, PartNew From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"12345 ABC/000|12345ABC000|12345-ABC-000", "777-1|7771|777/1",
                                      "99-9|999|99-9", "12345ABC000|KEPTKEY|KEPT", "O'1|O'1|O'1"}));
  EXPECT_EQ(db->Count("PriceNew_1", "Kind Is Null Or Sale Is Null"), 0);
  EXPECT_EQ(db->Count("PriceNew_1", "Description Is Null"), 1);  // not in its list
  // Four rows are read in PartNO order, and the first of them shows 1 of 4 as 25 % with 3 left.
  ASSERT_EQ(fx.host.progress.size(), 4u);
  EXPECT_EQ(fx.host.progress[0].qty, "กำลังแก้ไข PartNO (HONDA)  (3)  25 %");
  EXPECT_EQ(fx.host.progress[0].partNo, "12345 ABC/000");  // PartNO order
  EXPECT_EQ(fx.form->rsFind->State(), 0);
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

// After the first run every row has a PartNew, so the select finds nothing: no row is shown, and
// txtQTY keeps only the step text.
TEST(FixPartNo_Honda, ASecondRunChangesNothingMore) {
  PrepFixture fx;
  fixtures::AttachParvex(fx, {{.PartID = 1, .Kind = "G", .PartNO = "A-1", .FPartNO = "A1"}});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "A 1"));
    InsertValues(*db, "PriceNew_1", Raw("G", "B 2"));
  }
  corrisel::FixPartNo_Honda(*fx.form);
  auto db = fx.Db();
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  fx.host.progress.clear();
  corrisel::FixPartNo_Honda(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
  EXPECT_TRUE(fx.host.progress.empty());
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังแก้ไข PartNO (HONDA)");
}

// ---- FixPartNo_Ford ----

TEST(FixPartNo_Ford, RemovesBlanksSlashesAndDashesEverywhere) {
  // Blanks, slashes and dashes are removed from PartNO and AltNO_1 to AltNO_5: " AB-12 /C " gives
  // AB12C and "Y / 5" gives Y5. A value of only blanks becomes '', Nulls become '', and quotes are
  // kept, as in Q'1.
  PrepFixture fx;
  {
    auto db = fx.Db();
    RowValues a = Raw("G", " AB-12 /C ");
    a["AltNO_1"] = std::string("X--1");
    a["AltNO_2"] = std::string("   ");
    a["AltNO_5"] = std::string("Y / 5");
    InsertValues(*db, "PriceNew_1", a);
    InsertValues(*db, "PriceNew_1", {{"PartNO", "Q'-1"}, {"AltNO_3", "Z-3"}});
  }
  corrisel::FixPartNo_Ford(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"AB12C|X1||||Y5", "Q'1|||Z3||"}));
  // The item line shows the part number as it was read, before the change.
  ASSERT_EQ(fx.host.progress.size(), 2u);
  EXPECT_EQ(fx.host.progress[0].qty, "กำลังแก้ไข PartNO (FORD)  (1)  50 %");
  EXPECT_EQ(fx.host.progress[0].partNo, " AB-12 /C ");  // as read
  // A second run changes nothing more.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::FixPartNo_Ford(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

// PriceNew_O, the supplier's table of PAD names, is no table of the
// correction: it neither reads nor writes it, however the file has it
// (keyed by part number with one number in two written forms, a view), and
// a number of only separators there stays as it is. copy-pad-enames finds
// the corrected numbers of PriceNew_1 by itself.
TEST(FixPartNo_Ford, LeavesPriceNew_OAsItIs) {
  using fixtures::PadNamesLayout;
  const struct {
    const char* name;
    PadNamesLayout layout;
  } cases[] = {
      {"a table", PadNamesLayout::kTable},
      {"a table keyed by PartNO", PadNamesLayout::kKeyedByPartNo},
      {"a view", PadNamesLayout::kView},
  };
  // Each layout of PriceNew_O is tried in a new file. In PriceNew_1 the number "-" becomes empty,
  // while the same text in PriceNew_O, and the Null number there, stay as stored.
  for (const auto& c : cases) {
    PrepFixture fx({.padNames = c.layout});
    std::vector<std::string> padNames;
    {
      auto db = fx.Db();
      InsertValues(*db, "PriceNew_1", Raw("G", "AB12 3456 CD"));
      InsertValues(*db, "PriceNew_1", Raw("G", "-"));
      for (const char* p : {"AB12 3456 CD", "AB12-3456-CD", "-", " / "})
        InsertValues(*db, "PriceNew_O", {{"PartNO", p}, {"EName", std::string("PAD ") + p}});
      InsertValues(*db, "PriceNew_O", {{"PartNO", ado::Value::Null()}, {"EName", "PAD N"}});
      padNames = fixtures::PadNamesAsStored(*db);
    }
    fx.WatchStatements();
    const corrisel::ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "fix-partno-ford");
    EXPECT_EQ(r.ending, corrisel::ToolRunResult::Ending::kDone) << c.name << ": " << r.message;
    auto db = fx.Db();
    EXPECT_EQ(RowTexts(*db, "Select PartNO From PriceNew_1 Order By ID"),
              (std::vector<std::string>{"AB123456CD", ""}))
        << c.name;
    EXPECT_EQ(fixtures::PadNamesAsStored(*db), padNames) << c.name;
    // No watched statement names PriceNew_O.
    for (const std::string& sql : fx.statements)
      EXPECT_EQ(sql.find("PriceNew_O"), std::string::npos) << c.name << ": " << sql;
  }
}

// Only the count table is read, so the dash in PriceNew_1 stays.
TEST(FixPartNo_Ford, AnEmptyCountTableTouchesNoTable) {
  PrepFixture fx({.priceNew = {}});
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "A-1"));
  }
  fx.WatchStatements();
  corrisel::FixPartNo_Ford(*fx.form);
  EXPECT_EQ(fx.statements, (std::vector<std::string>{"Select Count From PriceNew_Count Order By Count"}));
}

}  // namespace
