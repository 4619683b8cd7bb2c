// PriceList_New merged into PriceNew_1: new parts copied whole, changed
// prices set, equal prices left alone; the bounded re-check; a second run.
#include <gtest/gtest.h>

#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "prep/prep.h"

namespace {

using fixtures::InsertValues;
using fixtures::PrepFixture;
using fixtures::RowTexts;
using fixtures::RowValues;

// Every raw column starts as an empty text so no value is Null unless a test makes it so.
RowValues Raw(const std::string& kind, const std::string& partNo, double price, double sale,
              const std::string& tName = "") {
  RowValues v;
  for (const auto& c : fixtures::RawColumnNames()) v[c] = std::string();
  v["Kind"] = kind;
  v["PartNO"] = partNo;
  v["Price"] = price;
  v["Sale"] = sale;
  v["TName"] = tName;
  return v;
}

// Ordered by PartNO, then Kind, then ID, so the expected rows do not depend on insert order.
const char* const kPriceNew1 =
    "Select Kind, PartNO, EName, TName, Model_1, Price, DisPrice, Sale, DisSale From PriceNew_1 Order By PartNO, Kind, ID";

// P1 has the same prices as the entry, so nothing is written and its DisPrice stays "old". P2 gets
// the new prices and price texts but keeps its EName. P3 is new and copied whole. The entry
// without a number is not merged. P9 is not listed and stays.
TEST(MergePriceListNewToPriceNew, CopiesNewPartsSetsChangedPricesAndLeavesEqualOnes) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    RowValues same = Raw("G", "P1", 10, 10, "เดิม1");
    same["DisPrice"] = std::string("old");
    InsertValues(*db, "PriceNew_1", same);
    RowValues changed = Raw("G", "P2", 5, 5, "เดิม2");
    changed["EName"] = std::string("OLD NAME");
    InsertValues(*db, "PriceNew_1", changed);
    InsertValues(*db, "PriceNew_1", Raw("G", "P9", 1, 1, "ไม่อยู่ในรายการ"));

    RowValues a = Raw("G", "P1", 10, 10, "ใหม่1");
    a["DisPrice"] = std::string("new");  // same prices: not written
    InsertValues(*db, "PriceList_New", a);
    RowValues b = Raw("G", "P2", 7, 8, "ใหม่2");
    b["EName"] = std::string("NEW NAME");
    b["DisPrice"] = std::string("d7");
    b["DisSale"] = std::string("d8");
    InsertValues(*db, "PriceList_New", b);
    RowValues c = Raw("H", "P3", 3.25, 4, "ใหม่3");
    c["EName"] = std::string("PART THREE");
    c["Model_1"] = std::string("M1");
    InsertValues(*db, "PriceList_New", c);
    InsertValues(*db, "PriceList_New", Raw("G", "", 99, 99, "ไม่มีเบอร์"));
  }

  corrisel::MergePriceListNewToPriceNew(*fx.form);

  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, kPriceNew1),
            (std::vector<std::string>{"G|P1||เดิม1||10|old|10|",
                                      "G|P2|OLD NAME|เดิม2||7|d7|8|d8",
                                      "H|P3|PART THREE|ใหม่3|M1|3.25||4|",
                                      "G|P9||ไม่อยู่ในรายการ||1||1|"}));
  // All four PriceList_New entries are read, the one without a number included.
  EXPECT_EQ(fx.form->lngPriceRowCount, 4);
  EXPECT_EQ(fx.form->arrPriceRows[0].PartNO, "");  // PartNO order: the empty one first
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
}

// Kind "  " counts as no kind, so the update reaches both the G and the H row of P1.
TEST(MergePriceListNewToPriceNew, AnEntryWithoutKindWorksOnEveryRowOfItsPartNumber) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "P1", 5, 5));
    InsertValues(*db, "PriceNew_1", Raw("H", "P1", 6, 6));
    InsertValues(*db, "PriceList_New", Raw("  ", " P1 ", 9, 9));  // blanks only: no kind
  }
  fx.WatchStatements();

  corrisel::MergePriceListNewToPriceNew(*fx.form);

  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select Kind, Price, Sale From PriceNew_1 Order By ID"),
            (std::vector<std::string>{"G|9|9", "H|9|9"}));
  // The stored number carries blanks: each statement takes it in either form.
  const std::vector<std::string> expected = {
      "Select PartNO From PriceNew_1 Where PartNO In ('P1', ' P1 ') And Price = 9 And Sale = 9",
      "Select PartNO From PriceNew_1 Where PartNO In ('P1', ' P1 ')",
      "Update PriceNew_1 Set Price = 9, DisPrice = '', Sale = 9, DisSale = '' Where PartNO In ('P1', ' P1 ')",
      "Select PartNO From PriceNew_1 Where PartNO In ('P1', ' P1 ') And Price = 9 And Sale = 9",
  };
  ASSERT_GE(fx.statements.size(), expected.size());
  // Only the last four statements, those of the single entry, are compared.
  EXPECT_EQ(std::vector<std::string>(fx.statements.end() - 4, fx.statements.end()), expected);
}

TEST(MergePriceListNewToPriceNew, CopiesANewPartByTheStatementOfItsKind) {
  const std::string cols =
      "Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, AltNO_5, "
      "EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, Model_10, "
      "Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale";
  // With no kind, the copy is expected to spell the column "Disprice". SQLite column names are
  // case-insensitive, so it names the same column.
  std::string colsWithoutKind = cols;
  colsWithoutKind.replace(colsWithoutKind.find("DisPrice"), 8, "Disprice");
  const struct {
    const char* kind;
    std::string copy;
  } cases[] = {
      {"G", "Insert Into PriceNew_1 (" + cols + ") Select " + cols +
                  " From PriceList_New Where Kind = 'G' And PartNO = 'P1'"},
      {"", "Insert Into PriceNew_1 (" + colsWithoutKind + ") Select " + colsWithoutKind +
               " From PriceList_New Where PartNO = 'P1'"},
  };
  for (const auto& c : cases) {
    PrepFixture fx;
    {
      auto db = fx.Db();
      InsertValues(*db, "PriceList_New", Raw(c.kind, "P1", 2.5, 3));
    }
    fx.WatchStatements();
    corrisel::MergePriceListNewToPriceNew(*fx.form);
    // With a kind, every statement matches on Kind and PartNO; without one, on PartNO only.
    const std::string where = std::string(*c.kind ? "Where Kind = 'G' And " : "Where ") + "PartNO = 'P1'";
    const std::vector<std::string> pass = {
        "Select PartNO From PriceNew_1 " + where + " And Price = 2.5 And Sale = 3",
        "Select PartNO From PriceNew_1 " + where,
        c.copy,
        "Select PartNO From PriceNew_1 " + where + " And Price = 2.5 And Sale = 3",
    };
    // Before the entry's statements come 32 Null cleanups, one per column, and the read.
    ASSERT_GE(fx.statements.size(), pass.size() + 33) << c.kind;
    EXPECT_EQ(fx.statements.front(), "Update PriceList_New Set Kind = '' Where Kind Is Null");
    EXPECT_EQ(fx.statements[31], "Update PriceList_New Set DisSale = '' Where DisSale Is Null");
    // The read names the columns in the same order as the copy and sorts by PartNO.
    EXPECT_EQ(fx.statements[32], "Select " + cols + " From PriceList_New Order By PartNO");
    EXPECT_EQ(std::vector<std::string>(fx.statements.end() - 4, fx.statements.end()), pass) << c.kind;
    auto db = fx.Db();
    EXPECT_EQ(RowTexts(*db, "Select Kind, PartNO, Price, Sale From PriceNew_1"),
              (std::vector<std::string>{std::string(c.kind) + "|P1|2.5|3"}));
  }
}

// Only Kind, PartNO and Price are given; every other column starts Null.
TEST(MergePriceListNewToPriceNew, NullsOfPriceListNewAreCleanedFirst) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceList_New", {{"Kind", "G"}, {"PartNO", "P1"}, {"Price", 4}});  // the rest Null
  }
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(db->Count("PriceList_New", "TName Is Null Or Sale Is Null Or Model_12 Is Null"), 0);
  // The Null Sale was cleaned to 0 before the copy, and the Null TName to an empty text.
  EXPECT_EQ(RowTexts(*db, "Select Kind, PartNO, TName, Price, Sale From PriceNew_1"),
            (std::vector<std::string>{"G|P1||4|0"}));
}

// The known O'RING has its price raised to 2. The new N'EW is copied. Both quoted texts arrive
// intact.
TEST(MergePriceListNewToPriceNew, QuotesInTextsAreDoubledNotBroken) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "O'RING", 1, 1));
    RowValues r = Raw("G", "O'RING", 2, 2);
    r["DisPrice"] = std::string("2 o'clock");
    InsertValues(*db, "PriceList_New", r);
    InsertValues(*db, "PriceList_New", Raw("G", "N'EW", 3, 3));
  }
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  auto db = fx.Db();
  EXPECT_EQ(RowTexts(*db, "Select PartNO, Price, DisPrice From PriceNew_1 Order By PartNO"),
            (std::vector<std::string>{"N'EW|3|", "O'RING|2|2 o'clock"}));
}

// A part number or kind stored with blanks is looked for as written too: the
// copy finds its row, the price check finds the copy, and a second run
// finds it again and writes nothing.
TEST(MergePriceListNewToPriceNew, BlanksAroundAStoredNumberAreNoReasonToMiss) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    // Inserted with a trailing blank, and kept that way in the copy.
    InsertValues(*db, "PriceList_New", Raw("G", "B2 ", 2, 2));
    InsertValues(*db, "PriceList_New", Raw(" H", " C3", 3, 3));
    InsertValues(*db, "PriceNew_1", Raw("J", "D4", 1, 1));
    // PriceNew_1 holds "D4" without blanks, so this entry updates it instead of copying.
    InsertValues(*db, "PriceList_New", Raw("J ", "D4 ", 4, 4));  // held without the blanks: updated
  }
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  auto db = fx.Db();
  const auto once = RowTexts(*db, "Select Kind, PartNO, Price From PriceNew_1 Order By ID");
  // New entries are copied in PartNO order, and " C3" sorts before "B2 ". That gives the ID order
  // D4, then C3, then B2.
  EXPECT_EQ(once, (std::vector<std::string>{"J|D4|4", " H| C3|3", "G|B2 |2"}));

  fx.WatchStatements();
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  EXPECT_EQ(RowTexts(*db, "Select Kind, PartNO, Price From PriceNew_1 Order By ID"), once);
  // On the second run every stored form is found again, so no Insert runs.
  for (const auto& st : fx.statements) EXPECT_NE(st.rfind("Insert", 0), 0u) << st;
}

// An entry that PriceNew_1 will not hold at its prices (here a trigger drops
// its copy) is tried kConfirmAttempts times; the merge goes on with the next
// entries and ends with an error listing each entry it could not merge and
// what the price check looked for. A rerun merges nothing twice.
TEST(MergePriceListNewToPriceNew, EntriesItCannotMergeAreListedAndTheRestGoOn) {
  // A trigger makes PriceNew_1 silently drop any inserted row for B2. A second trigger does the
  // same for C3. So the copy statement succeeds, but the confirming price check finds nothing.
  PrepFixture fx;
  {
    auto db = fx.Db();
    db->Exec("CREATE TRIGGER refuse_b2 BEFORE INSERT ON PriceNew_1 WHEN NEW.PartNO = 'B2' "
             "BEGIN SELECT RAISE(IGNORE); END");
    InsertValues(*db, "PriceList_New", Raw("G", "A1", 1, 1));
    InsertValues(*db, "PriceList_New", Raw("G", "B2", 2, 2.5));
    InsertValues(*db, "PriceList_New", Raw("", "C3", 3, 3));
    InsertValues(*db, "PriceList_New", Raw("H", "D4", 4, 4));
  }
  fx.Db()->Exec("CREATE TRIGGER refuse_c3 BEFORE INSERT ON PriceNew_1 WHEN NEW.PartNO = 'C3' "
                "BEGIN SELECT RAISE(IGNORE); END");
  // Both runs must end the same way, because nothing for B2 or C3 was ever stored.
  for (int run = 1; run <= 2; ++run) {
    fx.WatchStatements();
    try {
      corrisel::MergePriceListNewToPriceNew(*fx.form);
      FAIL() << "no error";
    } catch (const corrisel::EntriesLeft& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("2 entries of PriceList_New not merged"), std::string::npos) << what;
      // An entry with a kind is named "Kind-PartNO", and the message gives the full Where clause
      // it looked for.
      EXPECT_NE(what.find("\n  G-B2  (looked for: Where Kind = 'G' And PartNO = 'B2' And Price = 2 And Sale = 2.5)"),
                std::string::npos)
          << what;
      // An entry without a kind is named by its number alone.
      EXPECT_NE(what.find("\n  C3  (looked for: Where PartNO = 'C3' And Price = 3 And Sale = 3)"), std::string::npos)
          << what;
    }
    std::size_t copies = 0;
    for (const auto& st : fx.statements)
      if (st.rfind("Insert Into PriceNew_1", 0) == 0 && st.find("'B2'") != std::string::npos) ++copies;
    // B2 is copied three times in each run, one Insert per attempt, before it is listed.
    EXPECT_EQ(copies, 3u) << run;
    auto db = fx.Db();
    // The entries after the failing ones were still merged.
    EXPECT_EQ(RowTexts(*db, "Select PartNO From PriceNew_1 Order By PartNO"), (std::vector<std::string>{"A1", "D4"}))
        << run;
    EXPECT_EQ(fx.form->rsList->State(), 0);
    EXPECT_EQ(fx.form->rsCheck->State(), 0);
  }
}

// Both the read and the merge show each entry with rows left and a truncated percent. The part
// text is "Kind-PartNO", two blanks, TName, two blanks, then the non-empty models, trimmed and
// joined by ", ".
TEST(MergePriceListNewToPriceNew, ShowsTheReadAndTheMergeWithRowsLeftAndPercent) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    RowValues a = Raw("G", "P1", 1, 1, "หนึ่ง");
    a["Model_1"] = std::string(" M1 ");
    a["Model_3"] = std::string("M3");
    InsertValues(*db, "PriceList_New", a);
    // Without a kind, no "Kind-" prefix is shown. Without models, the text ends in the two blanks.
    InsertValues(*db, "PriceList_New", Raw("", "P2", 1, 1, "สอง"));
  }
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  std::vector<std::string> shown;
  for (const auto& p : fx.host.progress) shown.push_back(p.qty + " | " + p.partNo);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "กำลังดึงข้อมูลมาแก้  (1)  50 % | G-P1  หนึ่ง  M1, M3",
                       "กำลังดึงข้อมูลมาแก้  (0)  100 % | P2  สอง  ",
                       "กำลังแก้ไขราคา  (1)  50 % | G-P1  หนึ่ง  M1, M3",
                       "กำลังแก้ไขราคา  (0)  100 % | P2  สอง  ",
                   }));
}

// Two entries each for OLD and NEW, at prices 2 and then 3.
TEST(MergePriceListNewToPriceNew, SeveralRowsOfOnePart) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "OLD", 1, 1));
    for (double price : {2.0, 3.0}) {
      InsertValues(*db, "PriceList_New", Raw("G", "OLD", price, price));
      InsertValues(*db, "PriceList_New", Raw("G", "NEW", price, price));
    }
  }
  fx.WatchStatements();
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  auto db = fx.Db();
  // A known part: each entry sets its prices in turn, so the last one stands.
  EXPECT_EQ(RowTexts(*db, "Select Price, Sale From PriceNew_1 Where PartNO = 'OLD'"),
            (std::vector<std::string>{"3|3"}));
  // A new part: the first entry copies every row of it; the second finds its own.
  EXPECT_EQ(RowTexts(*db, "Select Price From PriceNew_1 Where PartNO = 'NEW' Order By Price"),
            (std::vector<std::string>{"2", "3"}));
  // Only the first NEW entry causes a copy, and that single Insert takes every PriceList_New row
  // of NEW.
  std::size_t copies = 0;
  for (const auto& s : fx.statements) copies += s.rfind("Insert Into PriceNew_1", 0) == 0;
  EXPECT_EQ(copies, 1u);
}

// After the first run every entry's prices are in PriceNew_1. The price check then finds each one,
// and no statement writes to PriceNew_1.
TEST(MergePriceListNewToPriceNew, ASecondRunChangesNothingMore) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    InsertValues(*db, "PriceNew_1", Raw("G", "P1", 5, 5));
    InsertValues(*db, "PriceList_New", Raw("G", "P1", 6, 6));
    InsertValues(*db, "PriceList_New", Raw("", "P2", 7, 7));
    InsertValues(*db, "PriceList_New", Raw("H", "P3", 8, 8));
  }
  corrisel::MergePriceListNewToPriceNew(*fx.form);
  auto db = fx.Db();
  const auto after = RowTexts(*db, "Select * From PriceNew_1 Order By ID");
  ASSERT_EQ(after.size(), 3u);
  fx.WatchStatements();

  corrisel::MergePriceListNewToPriceNew(*fx.form);

  EXPECT_EQ(RowTexts(*db, "Select * From PriceNew_1 Order By ID"), after);
  for (const auto& s : fx.statements) {
    EXPECT_NE(s.rfind("Insert", 0), 0u) << s;
    EXPECT_EQ(s.find("Update PriceNew_1"), std::string::npos) << s;
  }
}

}  // namespace
