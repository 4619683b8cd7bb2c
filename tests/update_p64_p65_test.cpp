// The update of "P.64 (Bar)" and "P.65 (Bar)": parts found by kind and FPartNO,
// names written with their search texts, prices in Price and Sale, no display
// prices. Both labels run every case.
#include <gtest/gtest.h>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "frame/frame.h"
#include "update/update.h"

namespace {

using corrisel::UpdateRow;
using fixtures::MakeFullRow;
using fixtures::MakeMatchRow;
using fixtures::MakeUpdateRow;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;
using fixtures::UpdateRoutine;

struct LabelRoutine {
  const char* label;
  UpdateRoutine routine;
};

const LabelRoutine kLabels[] = {{"P.64 (Bar)", corrisel::UpdateExistingPart_P64Bar},
                                {"P.65 (Bar)", corrisel::UpdateExistingPart_P65Bar}};

std::vector<PartRow> Parts() {
  // FPartNO is the part number without blanks, "/" and "-"; part 704 has a
  // number of separators only, so its stored key is empty.
  return {OldPart(701, "A", "12-34 5/6"), OldPart(702, "B", "123456"), OldPart(703, "A", "99"),
          OldPart(704, "", "--")};
}

TEST(UpdateP64Bar, MatchesByKindAndStrippedNumber) {
  struct Case {
    const char* name;
    const char* kind;
    const char* partNo;
    std::vector<std::int32_t> updated;  // none: the row is queued
  };
  const Case cases[] = {
      {"SeparatorsDoNotMatter", "A", "12-34 5/6", {701}},
      {"PlainNumberFindsTheSeparatedPart", "A", "123456", {701}},
      {"BlankKindAnyKind", "", "12 3456", {701, 702}},
      {"OtherKindIsQueued", "C", "123456", {}},
      {"OtherKeyIsQueued", "A", "12-34 5", {}},
      // No key: the part stored without one is not overwritten by this row.
      {"SeparatorsOnlyMatchNothing", "", "-/", {}},
      {"BlankNumberMatchesNothing", "", "", {}},
  };
  for (const LabelRoutine& l : kLabels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.label) + " " + c.name);
      UpdateDb db(l.label, Parts());
      UpdateRow row = MakeMatchRow(c.kind, c.partNo);

      EXPECT_EQ(l.routine(db.form(), row), 0);

      fixtures::ExpectUpdatedParts(db, {701, 702, 703, 704}, c.updated, "Price");
      if (c.updated.empty()) {
        // Queued with the part number as passed, separators kept.
        EXPECT_EQ(db.Text("SELECT PartNO FROM PriceList"), c.partNo);
      }
      fixtures::ExpectRecordsetsClosed(db.form());
    }
  }
}

TEST(UpdateP64Bar, EveryStatementOfAFullRowInOrder) {
  for (const LabelRoutine& l : kLabels) {
    SCOPED_TRACE(l.label);
    UpdateDb db(l.label, Parts());
    UpdateRow row = MakeFullRow("A", "12-34 5/6");
    StatementLog log(db.form());

    l.routine(db.form(), row);

    const std::vector<std::string> expected = {
        "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'",
        "Select Count(PartID) As Rec_Count From Pta7 Where Kind = 'A' And FPartNO = '123456'",
        "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'",
        "Update Pta7 Set lAtNO = 'ALT-1' Where PartID = 701",
        "Update Pta7 Set EFind = 'FILTER  SEDAN, WAGON', EName = 'FILTER' Where PartID = 701",
        "Update MovementStock Set EName = 'FILTER' Where PartID = 701 And BrandID = 7",
        "Update SPG Set EName = 'FILTER' Where BrandID = 7 And PartID = 701",
        "Update Pta7 Set TFind = 'ไส้กรอง  SEDAN, WAGON', TName = 'ไส้กรอง' Where PartID = 701",
        "Update MovementStock Set TName = 'ไส้กรอง' Where PartID = 701 And BrandID = 7",
        "Update SPG Set TName = 'ไส้กรอง' Where BrandID = 7 And PartID = 701",
        "Update Price Set TName = 'ไส้กรอง' Where PartID = 701 And BrandID = 7",
        "Update Sale Set TName = 'ไส้กรอง' Where PartID = 701 And BrandID = 7",
        "Update Pta7 Set Model = 'SEDAN, WAGON' Where PartID = 701",
        "Update MovementStock Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
        "Update SPG Set Model = 'SEDAN, WAGON' Where BrandID = 7 And PartID = 701",
        "Update Price Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
        "Update Sale Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
        "Update Pta7 Set Description = 'OIL FILTER' Where PartID = 701",
        "Update Pta7 Set Import = 'JP' Where PartID = 701",
        "Update Pta7 Set Price = 100 Where PartID = 701",
        "Update Alt7 Set APrice = 100 Where AltID = 701",
        "Update SPG Set Price = 100 Where BrandID = 7 And PartID = 701",
        "Update Pta7 Set Sale = 90 Where PartID = 701",
        "Select PartID From Pta7 Where PartID = 701 And Price = 100 And Sale = 90"};
    EXPECT_EQ(log.all(), expected);

    // What the part holds afterwards, and what it keeps.
    const std::pair<const char*, const char*> stored[] = {
        {"lAtNO", "ALT-1"},       {"EFind", "FILTER  SEDAN, WAGON"}, {"EName", "FILTER"},
        {"TFind", "ไส้กรอง  SEDAN, WAGON"}, {"TName", "ไส้กรอง"},  {"Model", "SEDAN, WAGON"},
        {"Description", "OIL FILTER"}, {"Import", "JP"},              {"Price", "100"},
        {"Sale", "90"},           {"PartNO", "12-34 5/6"},          {"FPartNO", "123456"},
        {"UpRec", "0"}};
    for (const auto& [column, value] : stored) EXPECT_EQ(db.Part(701, column), value) << column;
    EXPECT_EQ(db.Text("SELECT APrice FROM Alt7 WHERE AltID = 701"), "100");
    EXPECT_EQ(db.Text("SELECT Model || '|' || Price FROM SPG WHERE PartID = 701"), "SEDAN, WAGON|100");
    EXPECT_EQ(db.Text("SELECT TName FROM Sale WHERE PartID = 701"), "ไส้กรอง");
    EXPECT_EQ(db.Count("PriceList"), 0);
  }
}

// A part open for text changes takes the row's texts; one whose UpRec is set
// keeps them and takes only the prices. Prices and verification follow which
// of Price and Sale are not 0.
TEST(UpdateP64Bar, TextsByUpRecAndPricesByValue) {
  struct Case {
    const char* name;
    std::int16_t upRec;
    double price, sale;
    // Stored afterwards.
    const char* eName;
    const char* eFind;
    const char* price_after;
    const char* sale_after;
    const char* spgPrice;
    // The last statement the routine runs.
    const char* last;
  };
  const Case cases[] = {
      {"OpenPartBothPrices", 0, 100, 90, "PUMP", "PUMP  SEDAN", "100", "90", "100",
       "Select PartID From Pta7 Where PartID = 701 And Price = 100 And Sale = 90"},
      {"UpRecSetKeepsTexts", 2, 100, 90, "OLD", "<null>", "100", "90", "100",
       "Select PartID From Pta7 Where PartID = 701 And Price = 100 And Sale = 90"},
      {"SaleOnly", 0, 0, 150, "PUMP", "PUMP  SEDAN", "50", "150", "50",
       "Select PartID From Pta7 Where PartID = 701 And Sale = 150"},
      {"PriceOnly", 2, 120, 0, "OLD", "<null>", "120", "45", "120",
       "Select PartID From Pta7 Where PartID = 701 And Price = 120"},
      // No price statement and no verification: the texts are the last writes.
      {"PriceAndSaleZero", 0, 0, 0, "PUMP", "PUMP  SEDAN", "50", "45", "50",
       "Update Sale Set Model = 'SEDAN' Where PartID = 701 And BrandID = 7"},
      {"PriceAndSaleZeroUpRecSet", 1, 0, 0, "OLD", "<null>", "50", "45", "50",
       "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '1234'"},
  };
  for (const LabelRoutine& l : kLabels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.label) + " " + c.name);
      UpdateDb db(l.label, {OldPart(701, "A", "12-34", c.upRec)});
      UpdateRow row = MakeUpdateRow("A", "12-34");
      row.AltNO_1 = "ALT";
      row.EName = "PUMP";
      row.Model_1 = "SEDAN";
      row.Price = Money(c.price);
      row.Sale = Money(c.sale);
      row.DisPrice = "120.-";
      row.DisSale = "150.-";
      StatementLog log(db.form());

      l.routine(db.form(), row);

      EXPECT_EQ(db.Part(701, "EName"), c.eName);
      EXPECT_EQ(db.Part(701, "EFind"), c.eFind);
      EXPECT_EQ(db.Part(701, "lAtNO"), c.upRec == 0 ? "ALT" : "<null>");
      EXPECT_EQ(db.Part(701, "Model"), c.upRec == 0 ? "SEDAN" : "OLDMODEL");
      EXPECT_EQ(db.Text("SELECT EName FROM MovementStock WHERE PartID = 701"), c.eName);
      EXPECT_EQ(db.Part(701, "Price"), c.price_after);
      EXPECT_EQ(db.Part(701, "Sale"), c.sale_after);
      EXPECT_EQ(db.Text("SELECT Price FROM SPG WHERE PartID = 701"), c.spgPrice);
      EXPECT_EQ(db.Text("SELECT APrice FROM Alt7 WHERE AltID = 701"), c.spgPrice);
      ASSERT_FALSE(log.all().empty());
      EXPECT_EQ(log.all().back(), c.last);
      // Display prices never reach a part, and UpRec is never written.
      for (const std::string& s : log.all()) {
        EXPECT_EQ(s.find("DisPrice"), std::string::npos) << s;
        EXPECT_EQ(s.find("UpRec ="), std::string::npos) << s;
      }
      EXPECT_EQ(db.Count("PriceList"), 0);
    }
  }
}

// A blank English name leaves EFind as it was, even when the model text
// changes; an empty model text gives the name alone.
TEST(UpdateP64Bar, SearchTextsOnlyWithTheirName) {
  for (const LabelRoutine& l : kLabels) {
    SCOPED_TRACE(l.label);
    UpdateDb db(l.label, {OldPart(701, "A", "1"), OldPart(702, "A", "2")});
    UpdateRow first = MakeUpdateRow("A", "1");
    first.EName = "  ";
    first.TName = "ปั๊ม";
    first.Model_1 = "SEDAN";
    UpdateRow second = MakeUpdateRow("A", "2");
    second.EName = "PUMP";
    second.TName = "ปั๊ม";

    l.routine(db.form(), first);
    l.routine(db.form(), second);

    EXPECT_EQ(db.Part(701, "EFind"), "<null>");
    EXPECT_EQ(db.Part(701, "EName"), "OLD");
    EXPECT_EQ(db.Part(701, "TFind"), "ปั๊ม  SEDAN");
    EXPECT_EQ(db.Part(701, "Model"), "SEDAN");
    EXPECT_EQ(db.Part(702, "EFind"), "PUMP");
    EXPECT_EQ(db.Part(702, "TFind"), "ปั๊ม");
    EXPECT_EQ(db.Part(702, "Model"), "OLDMODEL");
  }
}

// Quotes in the key and the texts are doubled: the statements run, the part
// is found and takes the texts exactly.
TEST(UpdateP64Bar, QuotesInTheKeyAndTheTexts) {
  for (const LabelRoutine& l : kLabels) {
    SCOPED_TRACE(l.label);
    UpdateDb db(l.label, {OldPart(701, "A", "O'RING 1")});
    UpdateRow row = MakeUpdateRow("A", "O'RING-1");
    row.EName = "DRIVER'S";
    row.Model_1 = "4'DOOR";
    row.Price = Money(10);

    l.routine(db.form(), row);

    EXPECT_EQ(db.Part(701, "EName"), "DRIVER'S");
    EXPECT_EQ(db.Part(701, "EFind"), "DRIVER'S  4'DOOR");
    EXPECT_EQ(db.Part(701, "Price"), "10");
    EXPECT_EQ(db.Count("PriceList"), 0);

    // Queued with its quote kept, and read back.
    UpdateRow other = MakeUpdateRow("B", "X'1");
    l.routine(db.form(), other);
    EXPECT_EQ(db.Text("SELECT PartNO FROM PriceList WHERE Kind = 'B'"), "X'1");
  }
}

// The routines are what the first pass's dispatch names for the two labels.
TEST(UpdateP64Bar, DispatchedForBothLabels) {
  for (const LabelRoutine& l : kLabels) {
    SCOPED_TRACE(l.label);
    UpdateDb db(l.label, Parts());
    UpdateRow row = MakeMatchRow("A", "123456");
    corrisel::UpdateExistingPart(db.form(), row);
    fixtures::ExpectUpdatedParts(db, {701, 702, 703, 704}, {701}, "Price");
  }
}

}  // namespace
