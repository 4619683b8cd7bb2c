// Clean-ups of PriceNew_1: the statement tools, the garbled English names,
// the PAD names of PriceNew_O and the trailing stars.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;
using fixtures::RowValues;

struct StatementToolCase {
  const char* name;
  void (*tool)(corrisel::frmBrisvale&);
  std::vector<RowValues> rows;
  const char* select;  // over PriceNew_1, in ID order
  std::vector<std::string> expected;
};

TEST(PriceNew1StatementTools, ChangeWhatTheyMatchAndNothingOnASecondRun) {
  const std::vector<StatementToolCase> cases = {
      {"ClearQuestionMarkTNames", corrisel::ClearQuestionMarkTNames,
       {{{"TName", "????"}}, {{"TName", "???"}}, {{"TName", "ชื่อ?"}}},
       "TName", {"", "???", "ชื่อ?"}},
      {"ClearDotModels", corrisel::ClearDotModels,
       {{{"Model_1", "."}, {"Model_12", "."}}, {{"Model_1", ".."}, {"Model_6", "."}}},
       "Model_1, Model_6, Model_12", {"|<Null>|", "..||<Null>"}},
      {"NormalizeKindCodes", corrisel::NormalizeKindCodes,
       {{{"Kind", "0.00"}, {"AKind_5", "1.00"}},
        {{"Kind", "1.00"}, {"AKind_1", "0.0"}, {"AKind_2", " 0.00"}, {"AKind_3", "1.0"}, {"AKind_4", "1"},
         {"AKind_5", "X"}}},
       "Kind, AKind_1, AKind_2, AKind_3, AKind_4, AKind_5", {"0|0|0|0|0|1", "1|0.0| 0.00|1.0|1|X"}},
      {"ClearLatinTNames", corrisel::ClearLatinTNames,
       {{{"TName", "2018 BOLT"}}, {{"TName", "Axle"}}, {{"TName", "bolt"}}, {{"TName", "YOKE"}},
        {{"TName", "Q RING"}}, {{"TName", "X-RAY"}}, {{"TName", "ZINC"}}, {{"TName", "2019"}},
        {{"TName", "น็อต A"}}},
       "TName", {"", "", "", "", "Q RING", "X-RAY", "ZINC", "2019", "น็อต A"}},
      {"FinishPriceNew1", corrisel::FinishPriceNew1,
       {{{"PartNO", "P1"}, {"EName", "NAME"}, {"TName", ""}},   // takes its English name
        {{"PartNO", ""}, {"EName", ""}, {"TName", ""}},         // neither: deleted
        {{"EName", "LOOSE"}},                                   // a name without a number stays
        {{"PartNO", "P4"}},                                     // a number without names stays
        {{"TName", ""}}},                                       // Null number, no names: deleted
       "PartNO, EName, TName", {"P1|NAME|NAME", "|LOOSE|LOOSE", "P4||"}},
  };
  for (const auto& c : cases) {
    PrepFixture fx;
    {
      auto db = fx.Db();
      for (const auto& r : c.rows) InsertValues(*db, "PriceNew_1", r);
    }
    c.tool(*fx.form);
    auto db = fx.Db();
    const std::string select = std::string("Select ") + c.select + " From PriceNew_1 Order By ID";
    EXPECT_EQ(RowTexts(*db, select), c.expected) << c.name;
    const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
    c.tool(*fx.form);
    EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once) << c.name;
    EXPECT_TRUE(fx.host.progress.empty()) << c.name;
  }
}

// The exact statements of each statement tool, in order; every one ends with a blank.
TEST(PriceNew1StatementTools, RunTheirStatementsExactlyAndInOrder) {
  std::vector<std::string> dots, kinds, latin;
  for (int k = 1; k <= 12; ++k) {
    const std::string m = "Model_" + std::to_string(k);
    dots.push_back("Update PriceNew_1 Set " + m + " = '' Where " + m + " = '.' ");
  }
  const char* const kindColumns[] = {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"};
  for (const char* c : kindColumns)
    kinds.push_back(std::string("Update PriceNew_1 Set ") + c + " = 0 Where " + c + " Is Null ");
  for (const char* code : {"0", "1"})
    for (const char* c : kindColumns)
      kinds.push_back(std::string("Update PriceNew_1 Set ") + c + " = '" + code + "' Where " + c + " = '" + code +
                      ".00' ");
  for (const char* start : {"2018", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
                            "P", "R", "S", "T", "U", "V", "W", "Y"})
    latin.push_back(std::string("Update PriceNew_1 Set TName = '' Where TName Like '") + start + "%' ");
  const struct {
    const char* name;
    void (*tool)(corrisel::frmBrisvale&);
    std::vector<std::string> statements;
  } cases[] = {
      {"ClearQuestionMarkTNames", corrisel::ClearQuestionMarkTNames,
       {"Update PriceNew_1 Set TName = '' Where TName = '\?\?\?\?' "}},
      {"ClearDotModels", corrisel::ClearDotModels, dots},
      {"NormalizeKindCodes", corrisel::NormalizeKindCodes, kinds},
      {"ClearLatinTNames", corrisel::ClearLatinTNames, latin},
      {"FinishPriceNew1", corrisel::FinishPriceNew1,
       {"Update PriceNew_1 Set EName = '' Where EName Is Null ", "Update PriceNew_1 Set TName = '' Where TName Is Null ",
        "Update PriceNew_1 Set TName = EName Where TName = '' ", "Update PriceNew_1 Set PartNO = '' Where PartNO Is Null ",
        "Delete From PriceNew_1 Where PartNO = '' And TName = '' "}},
      {"EmptyStep", corrisel::EmptyStep, {}},
  };
  for (const auto& c : cases) {
    PrepFixture fx;
    fx.WatchStatements();
    c.tool(*fx.form);
    EXPECT_EQ(fx.statements, c.statements) << c.name;
  }
}

TEST(ClearGarbledENames, ClearsNamesThatBeginGarbledThenCopiesEveryNameToTName) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", {{"EName", "เธx"}, {"TName", "เดิม"}});
    InsertValues(*db, "PriceNew_1", {{"EName", " เธx"}});
    InsertValues(*db, "PriceNew_1", {{"EName", "xเธ"}});
    InsertValues(*db, "PriceNew_1", {{"TName", "ชื่อ"}});  // Null name
    InsertValues(*db, "PriceNew_1", {{"EName", "   "}});   // read, not corrected
  }
  corrisel::ClearGarbledENames(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select EName, TName From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"|", " เธx| เธx", "xเธ|xเธ", "|", "   |   "}));
  std::vector<std::string> shown;
  for (const auto& p : fx.host.progress) shown.push_back(p.qty + " | " + p.partNo);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "กำลังดึงข้อมูลมาแก้ไข (3)  25 % | 1 - เธx", "กำลังดึงข้อมูลมาแก้ไข (2)  50 % | 2 -  เธx",
                       "กำลังดึงข้อมูลมาแก้ไข (1)  75 % | 3 - xเธ", "กำลังดึงข้อมูลมาแก้ไข (0)  100 % | 5 -    ",
                       "กำลังแก้ไข (3)  25 % | 1 - เธx", "กำลังแก้ไข (2)  50 % | 2 -  เธx",
                       "กำลังแก้ไข (1)  75 % | 3 - xเธ"}));
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::ClearGarbledENames(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

TEST(ClearGarbledENames, WithoutNamesShowsNothingAndStillCopiesTheNames) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P1"}, {"TName", "ชื่อ"}});
  }
  fx.form->arrPriceRows.assign(3, corrisel::PriceRow{});
  fx.form->lngPriceRowCount = 2;
  corrisel::ClearGarbledENames(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select EName, TName From PriceNew_1"), (std::vector<std::string>{"|"}));
  EXPECT_TRUE(fx.host.progress.empty());
  EXPECT_EQ(fx.form->lngPriceRowCount, 2);  // left as it was
}

TEST(CopyPadENames, WritesEachPadNameIntoEveryRowOfItsPartUnlessOneCarriesIt) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P1"}, {"EName", "PAD FRONT "}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P2"}, {"EName", "Pad ring"}});  // selected, not taken
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P3"}, {"EName", "PAD REAR"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P4'"}, {"EName", "PAD O'S"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P5"}, {"EName", "SHOE"}});
    for (const char* r : {"P1|A", "P1|B", "P2|OLD", "P3|PAD REAR", "P3|OTHER", "P4'|X"}) {
      const std::string s = r;
      InsertValues(*db, "PriceNew_1", {{"PartNO", s.substr(0, s.find('|'))}, {"EName", s.substr(s.find('|') + 1)}});
    }
  }
  corrisel::CopyPadENames(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, EName From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"P1|PAD FRONT", "P1|PAD FRONT", "P2|OLD", "P3|PAD REAR", "P3|OTHER",
                                      "P4'|PAD O'S"}));
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังแก้ไขรายการ EName (0)  100 %");
  EXPECT_EQ(fx.form->txtPartNO.Text, "PAD O'S");
  EXPECT_EQ(fx.form->lngPriceRowCount, 4);

  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::CopyPadENames(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
}

// A PAD part that PriceNew_1 lacks in either form has nothing to take its
// name: it is passed over, the later names are still copied, and one message
// at the end lists the part numbers passed over, each once and as PriceNew_O
// writes it (a trailing blank included). No error: nothing failed.
TEST(CopyPadENames, APartThatPriceNew1LacksIsPassedOverAndListedAtTheEnd) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P1"}, {"EName", "PAD A"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P9"}, {"EName", "PAD B"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "P9"}, {"EName", "PAD B2"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "Q1"}, {"EName", "PAD C"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "R7"}, {"EName", "PAD D"}});
    InsertValues(*db, "PriceNew_O", {{"PartNO", "R7 "}, {"EName", "PAD E"}});
    InsertValues(*db, "PriceNew_1", {{"PartNO", "P1"}, {"EName", "A"}});
    InsertValues(*db, "PriceNew_1", {{"PartNO", "Q1"}, {"EName", "C"}});
  }
  corrisel::CopyPadENames(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select EName From PriceNew_1 Order By ID"), (std::vector<std::string>{"PAD A", "PAD C"}));
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages[0].text,
            "PriceNew_1 has no row of these part numbers of PriceNew_O (each as PriceNew_O writes it between the "
            "quotes, looked up as written and without blanks, / and -); their names were not written: 'P9', 'R7', "
            "'R7 '");
  EXPECT_EQ(fx.host.messages[0].style, 48);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

// fix-partno-ford writes PriceNew_1's numbers without blanks, "/" and "-",
// while PriceNew_O keeps the supplier's forms, however the file has it (a
// table keyed by part number, a view): a number PriceNew_1 lacks as written
// is looked up again in that form. Of the two written forms of one number,
// both reach the part and the later one in the read's order decides, the
// other named as replaced (unless both give one name); where
// PriceNew_O holds the number also as PriceNew_1 writes it, that name is the
// part's, and the other gives way and is named. A number of blanks, "/" and
// "-" alone reaches nothing, not even a row without part number, and is
// listed. PriceNew_O is only read.
class CopyPadENamesLayoutTest : public ::testing::TestWithParam<fixtures::PadNamesLayout> {};

TEST_P(CopyPadENamesLayoutTest, FindsThePartsWithoutBlanksSlashesAndDashesAndListsTheRest) {
  PrepFixture fx({.padNames = GetParam()});
  std::vector<std::string> padNames;
  {
    auto db = fx.Db();
    for (const char* r : {"AB12 3456 CD|PAD X", "AB12-3456-CD|PAD Y", "GH7-|PAD G2", "GH7|PAD G1", "P1|PAD A",
                          "-|PAD Z", " / |PAD W", "   |PAD V", "ZZ-9|PAD Q", "Q1 2|PAD S", "Q1/2|PAD S"}) {
      const std::string s = r;
      InsertValues(*db, "PriceNew_O", {{"PartNO", s.substr(0, s.find('|'))}, {"EName", s.substr(s.find('|') + 1)}});
    }
    for (const char* r : {"AB123456CD|OLD1", "AB123456CD|OLD2", "GH7|OLD3", "P1|OLD4", "|NONE", "ZZ9X|OLD5", "Q12|OLD6"}) {
      const std::string s = r;
      InsertValues(*db, "PriceNew_1", {{"PartNO", s.substr(0, s.find('|'))}, {"EName", s.substr(s.find('|') + 1)}});
    }
    padNames = fixtures::PadNamesAsStored(*db);
  }
  corrisel::CopyPadENames(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, EName From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"AB123456CD|PAD Y", "AB123456CD|PAD Y", "GH7|PAD G1", "P1|PAD A", "|NONE",
                                      "ZZ9X|OLD5", "Q12|PAD S"}));
  EXPECT_EQ(fixtures::PadNamesAsStored(*db), padNames);
  std::vector<std::string> messages;
  for (const auto& m : fx.host.messages) messages.push_back(m.text);
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "PriceNew_1 has no row of these part numbers of PriceNew_O (each as PriceNew_O writes it between "
                "the quotes, looked up as written and without blanks, / and -); their names were not written: "
                "'   ', ' / ', '-', 'ZZ-9'",
                "These names of PriceNew_O were not written: PriceNew_O also holds their part number as PriceNew_1 "
                "writes it, and the name given there is the part's: 'GH7-' (PAD G2)",
                "These names of PriceNew_O were replaced: a later entry of PriceNew_O names the same part in another "
                "written form, and its name is the part's: 'AB12 3456 CD' (PAD X)"}));

  // A second run ends as the first.
  const auto once = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  fx.host.messages.clear();
  corrisel::CopyPadENames(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), once);
  EXPECT_EQ(fx.host.messages.size(), 3u);
  EXPECT_EQ(fixtures::PadNamesAsStored(*db), padNames);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CopyPadENamesLayoutTest,
                         ::testing::Values(fixtures::PadNamesLayout::kTable, fixtures::PadNamesLayout::kKeyedByPartNo,
                                           fixtures::PadNamesLayout::kView),
                         [](const auto& i) {
                           switch (i.param) {
                             case fixtures::PadNamesLayout::kTable: return std::string("Table");
                             case fixtures::PadNamesLayout::kKeyedByPartNo: return std::string("KeyedByPartNo");
                             case fixtures::PadNamesLayout::kView: return std::string("View");
                           }
                           return std::string();
                         });

// A name written into a part PriceNew_1 holds but never read back (here a
// trigger drops the update) does not stop the later entries; the tool then
// ends with an error naming the part.
struct UnnamedCase {
  const char* name;
  void (*tool)(corrisel::frmBrisvale&);
  std::vector<std::string> after;  // EName of PriceNew_1 by ID
};

// Shown by name when a case fails.
void PrintTo(const UnnamedCase& c, std::ostream* os) { *os << c.name; }

class NameNotReadBackTest : public ::testing::TestWithParam<UnnamedCase> {};

TEST_P(NameNotReadBackTest, IsListedAtTheEndAndTheRestAreDone) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    db->Exec("CREATE TRIGGER keep_p2 BEFORE UPDATE OF EName ON PriceNew_1 WHEN OLD.PartNO = 'P2' "
             "BEGIN SELECT RAISE(IGNORE); END");
    for (const char* p : {"P1", "P2", "P3"}) {
      InsertValues(*db, "PriceNew_1", {{"PartNO", p}, {"EName", std::string("N") + p + "*"}});
      InsertValues(*db, "PriceNew_O", {{"PartNO", p}, {"EName", std::string("PAD ") + p}});
    }
  }
  try {
    GetParam().tool(*fx.form);
    FAIL() << "no error";
  } catch (const corrisel::EntriesLeft& e) {
    EXPECT_NE(std::string(e.what()).find("PriceNew_1: the names of these part numbers were not read back after 3 "
                                         "attempts: 'P2'"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(RowTexts(*fx.Db(), "Select EName From PriceNew_1 Order By ID"), GetParam().after);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, NameNotReadBackTest,
    ::testing::Values(UnnamedCase{"CopyPadENames", corrisel::CopyPadENames, {"PAD P1", "NP2*", "PAD P3"}},
                      UnnamedCase{"StripENameStars", corrisel::StripENameStars, {"NP1", "NP2*", "NP3"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(StripENameStars, RemovesOneTrailingStarForEveryRowOfThePart) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    for (const char* r : {"P1|ABC *", "P1|OTHER", "P2|AB**", "P3|*", "P4|ABC", "P4|ABC*", "P5|A*B", "|X*",
                          "P6'|O'RING*"}) {
      const std::string s = r;
      InsertValues(*db, "PriceNew_1", {{"PartNO", s.substr(0, s.find('|'))}, {"EName", s.substr(s.find('|') + 1)}});
    }
  }
  corrisel::StripENameStars(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, EName From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"P1|ABC", "P1|ABC", "P2|AB*", "P3|", "P4|ABC", "P4|ABC*", "P5|A*B", "|X*",
                                      "P6'|O'RING"}));
  EXPECT_EQ(fx.host.progress.front().qty, "กำลังเตรียมรายการ EName นำมาแก้ไข  (8)  11 %");
  EXPECT_EQ(fx.host.progress.front().partNo, " - X*");

  // One star per run: the doubled one loses its second star now, then nothing changes.
  corrisel::StripENameStars(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select EName From PriceNew_1 Where PartNO = 'P2'"), (std::vector<std::string>{"AB"}));
  const auto twice = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  corrisel::StripENameStars(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), twice);
}

}  // namespace

namespace {

// After its run the tool says how many names still end in "*": those a
// further run takes one more "*" from, and those it never changes (no part
// number, or the name without the "*" already on a row of the part number).
TEST(StripENameStars, SaysHowManyNamesStillEndInAStar) {
  const std::string stay = " however often it runs (no part number, or a row of the part number already has the "
                           "name without the *)";
  const struct {
    const char* name;
    std::vector<const char*> rows;  // "PartNO|EName" of PriceNew_1
    std::string first, second;      // the message after the first and after the second run
  } cases[] = {
      {"no names", {"P1|"}, "PriceNew_1: no English name ends in * now", "PriceNew_1: no English name ends in * now"},
      {"one star each", {"P1|A*", "P2|B *"}, "PriceNew_1: no English name ends in * now",
       "PriceNew_1: no English name ends in * now"},
      {"two stars",
       {"P1|A**", "P2|B"},
       "PriceNew_1: 1 English name still ends in *; a further run of strip-ename-stars takes one more * from 1 "
       "English name",
       "PriceNew_1: no English name ends in * now"},
      {"some stay",
       {"P2|AB***", "P2|AC***", "P4|ABC", "P4|ABC*", "|X*", "  |Y *"},
       "PriceNew_1: 5 English names still end in *; a further run of strip-ename-stars takes one more * from 2 "
       "English names; 3 English names stay as they are" + stay,
       "PriceNew_1: 5 English names still end in *; a further run of strip-ename-stars takes one more * from 2 "
       "English names; 3 English names stay as they are" + stay},
      {"one stays", {"P4|ABC", "P4|ABC*"}, "PriceNew_1: 1 English name still ends in *; 1 English name stays as it is" + stay,
       "PriceNew_1: 1 English name still ends in *; 1 English name stays as it is" + stay},
  };
  for (const auto& c : cases) {
    PrepFixture fx;
    {
      auto db = fx.Db();
      for (const std::string r : c.rows)
        InsertValues(*db, "PriceNew_1", {{"PartNO", r.substr(0, r.find('|'))}, {"EName", r.substr(r.find('|') + 1)}});
    }
    corrisel::StripENameStars(*fx.form);
    ASSERT_EQ(fx.host.messages.size(), 1u) << c.name;
    EXPECT_EQ(fx.host.messages[0].text, c.first) << c.name;
    corrisel::StripENameStars(*fx.form);
    ASSERT_EQ(fx.host.messages.size(), 2u) << c.name;
    EXPECT_EQ(fx.host.messages[1].text, c.second) << c.name;
    EXPECT_EQ(fx.form->rsList->State(), 0) << c.name;
    EXPECT_EQ(fx.form->rsCheck->State(), 0) << c.name;
  }
}

}  // namespace
