// The update of "P.45 (Bar)": parts found by FPartNO, names with their search
// texts, prices in Price1 and Sale1, no display prices and no second lookup.
#include <gtest/gtest.h>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "update/update.h"

namespace {

using corrisel::UpdateExistingPart_P45Bar;
using corrisel::UpdateRow;
using fixtures::CaseName;
using fixtures::MakeMatchRow;
using fixtures::MakeUpdateRow;
using fixtures::MatchCase;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;

// Parts 701 and 702 differ in kind ("A" and "B") but share the key "123456", so a row with a blank
// kind and that key reaches both; 703 keeps kind A with key "99".
std::vector<PartRow> Parts() {
  // FPartNO is the part number without blanks, "/" and "-".
  return {OldPart(701, "A", "12-34 5/6"), OldPart(702, "B", "123456"), OldPart(703, "A", "99")};
}

// Each MatchCase carries a kind, a part number and the part IDs expected to change; CaseName()
// turns the case's name into the test name.
class UpdateP45BarMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(UpdateP45BarMatch, ByKindAndStrippedNumber) {
  const MatchCase& c = GetParam();
  UpdateDb db("P.45 (Bar)", Parts());
  UpdateRow row = MakeMatchRow(c.kind, c.partNo);

  // Each case runs on a fresh database, so parts updated or queued in one case cannot leak into
  // the next; ExpectUpdatedParts judges "updated" by the Price1 column, the only price column this
  // routine writes.
  UpdateExistingPart_P45Bar(db.form(), row);

  fixtures::ExpectUpdatedParts(db, {701, 702, 703}, c.updated, "Price1");
  // With no match the row goes to PriceList instead.
  if (c.updated.empty()) {
    // Queued with the part number as passed, separators kept.
    EXPECT_EQ(db.Text("SELECT PartNO FROM PriceList"), c.partNo);
  }
}

// "12-34 5" strips to "12345", a key none of 701..703 has, so it is queued; "12 3456" with a blank
// kind strips to "123456" and, with no kind condition, matches both 701 and 702.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateP45BarMatch,
    ::testing::Values(MatchCase{"SeparatorsDoNotMatter", "A", "12-34 5/6", {701}},
                      MatchCase{"PlainNumberFindsTheSeparatedPart", "A", "123456", {701}},
                      MatchCase{"BlankKindAnyKind", "", "12 3456", {701, 702}},
                      MatchCase{"OtherKeyIsQueued", "A", "12-34 5", {}}),
    CaseName());

// The row's "12-34 5/6" is looked up as "123456" by a select, then a count, then the select again.
// EFind is built as the name, two blanks and the models joined by ", ". The English name goes to
// MovementStock and SPG, the Thai name also to Price and Sale. Every statement on the side tables
// carries BrandID = 7. No statement carries DisPrice or DisSale, and the run ends with a select
// that checks Price1 and Sale1 together.
TEST(UpdateP45Bar, StatementsInOrder) {
  UpdateDb db("P.45 (Bar)", Parts());
  UpdateRow row = MakeUpdateRow("A", "12-34 5/6");
  row.AltNO_1 = "ALT";
  row.EName = "BRAKE PAD";
  row.TName = "ผ้าเบรก";
  row.Model_1 = "SEDAN";
  row.Model_2 = "WAGON";
  row.Price = Money(100);
  row.DisPrice = "100.-";
  row.Sale = Money(90);
  row.DisSale = "90.-";
  StatementLog log(db.form());

  EXPECT_EQ(UpdateExistingPart_P45Bar(db.form(), row), 0);

  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'",
      "Select Count(PartID) As Rec_Count From Pta7 Where Kind = 'A' And FPartNO = '123456'",
      "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'",
      "Update Pta7 Set lAtNO = 'ALT' Where PartID = 701",
      "Update Pta7 Set EFind = 'BRAKE PAD  SEDAN, WAGON', EName = 'BRAKE PAD' Where PartID = 701",
      "Update MovementStock Set EName = 'BRAKE PAD' Where PartID = 701 And BrandID = 7",
      "Update SPG Set EName = 'BRAKE PAD' Where BrandID = 7 And PartID = 701",
      "Update Pta7 Set TFind = 'ผ้าเบรก  SEDAN, WAGON', TName = 'ผ้าเบรก' Where PartID = 701",
      "Update MovementStock Set TName = 'ผ้าเบรก' Where PartID = 701 And BrandID = 7",
      "Update SPG Set TName = 'ผ้าเบรก' Where BrandID = 7 And PartID = 701",
      "Update Price Set TName = 'ผ้าเบรก' Where PartID = 701 And BrandID = 7",
      "Update Sale Set TName = 'ผ้าเบรก' Where PartID = 701 And BrandID = 7",
      "Update Pta7 Set Model = 'SEDAN, WAGON' Where PartID = 701",
      "Update MovementStock Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
      "Update SPG Set Model = 'SEDAN, WAGON' Where BrandID = 7 And PartID = 701",
      "Update Price Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
      "Update Sale Set Model = 'SEDAN, WAGON' Where PartID = 701 And BrandID = 7",
      "Update Pta7 Set Price1 = 100 Where PartID = 701",
      "Update Alt7 Set APrice = 100 Where AltID = 701",
      "Update SPG Set Price = 100 Where BrandID = 7 And PartID = 701",
      "Update Pta7 Set Sale1 = 90 Where PartID = 701",
      "Select PartID From Pta7 Where PartID = 701 And Price1 = 100 And Sale1 = 90"};
  EXPECT_EQ(log.all(), expected);

  EXPECT_EQ(db.Part(701, "EFind"), "BRAKE PAD  SEDAN, WAGON");
  EXPECT_EQ(db.Part(701, "TFind"), "ผ้าเบรก  SEDAN, WAGON");
  // TName is written without a sort key, so IndTName keeps its null.
  EXPECT_EQ(db.Part(701, "IndTName"), "<null>");
  EXPECT_EQ(db.Part(701, "Price1"), "100");
  EXPECT_EQ(db.Part(701, "Sale1"), "90");
  // The stored part number keeps its separators, because only FPartNO is used for matching and
  // PartNO is never written.
  EXPECT_EQ(db.Part(701, "PartNO"), "12-34 5/6");
}

// Each case starts from one part with the given UpRec. Price1 and Sale1 are checked in every case,
// so prices are written even when UpRec or a blank name holds the texts back.
TEST(UpdateP45Bar, SearchTextsAndUpRec) {
  struct Case {
    const char* name;
    std::int16_t upRec;
    const char* ename;
    const char* model;
    const char* efind;  // stored afterwards
    const char* model_after;
  };
  // A blank model leaves Model as "OLDMODEL" and EFind as the bare name "PUMP". A blank name skips
  // EFind even though Model changes to "SEDAN". UpRec 2 holds back both EFind and Model.
  const Case cases[] = {
      {"NameWithoutModels", 0, "PUMP", "", "PUMP", "OLDMODEL"},
      {"BlankNameLeavesEFindEvenWhenModelChanges", 0, "  ", "SEDAN", "<null>", "SEDAN"},
      {"UpRecSetKeepsTexts", 2, "PUMP", "SEDAN", "<null>", "OLDMODEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db("P.45 (Bar)", {OldPart(701, "A", "12-34", c.upRec)});
    UpdateRow row = MakeUpdateRow("A", "12-34");
    row.EName = c.ename;
    row.Model_1 = c.model;
    row.Sale = Money(150);
    UpdateExistingPart_P45Bar(db.form(), row);
    EXPECT_EQ(db.Part(701, "EFind"), c.efind);
    EXPECT_EQ(db.Part(701, "Model"), c.model_after);
    EXPECT_EQ(db.Part(701, "Sale1"), "150");
    EXPECT_EQ(db.Part(701, "Price1"), "50");
  }
}

// Only the sale price is set here, so the run ends with the Sale1 write and a select that tests
// Sale1 alone; the display prices "x" and "y" add no statement after them.
TEST(UpdateP45Bar, SaleOnlyWritesAndVerifiesSale1) {
  UpdateDb db("P.45 (Bar)", Parts());
  UpdateRow row = MakeUpdateRow("A", "99");
  row.Sale = Money(150);
  row.DisPrice = "x";
  row.DisSale = "y";
  StatementLog log(db.form());
  UpdateExistingPart_P45Bar(db.form(), row);
  const std::vector<std::string> tail = {"Update Pta7 Set Sale1 = 150 Where PartID = 703",
                                         "Select PartID From Pta7 Where PartID = 703 And Sale1 = 150"};
  // Guards the end() - 2 slice below against a log shorter than two.
  ASSERT_GE(log.all().size(), 2u);
  EXPECT_EQ(std::vector<std::string>(log.all().end() - 2, log.all().end()), tail);
}

TEST(UpdateP45Bar, QueuedRowKeepsSeparatorsAndNoSecondLookup) {
  UpdateDb db("P.45 (Bar)", Parts());
  db.form().intMatchStrippedPartNo = 1;  // never read by this routine
  UpdateRow row = MakeUpdateRow("C", "12-34 5/6");
  row.DisPrice = "100.-";
  StatementLog log(db.form());
  UpdateExistingPart_P45Bar(db.form(), row);

  // Exactly three statements means no second Pta7 lookup is made, even with intMatchStrippedPartNo
  // set. The PriceList check uses kind 'C' and the number with its separators, not the key.
  ASSERT_EQ(log.all().size(), 3u);
  EXPECT_EQ(log.all()[0], "Select UpRec, PartID From Pta7 Where Kind = 'C' And FPartNO = '123456'");
  EXPECT_EQ(log.all()[2],
            "Select PartNO From PriceList Where BrandID = 7 And Kind = 'C' And PartNO = '12-34 5/6'");
  // The queued row keeps its display price in PriceList.
  EXPECT_EQ(db.Text("SELECT PartNO || '|' || DisPrice FROM PriceList"), "12-34 5/6|100.-");
}

// "O'RING 1" and "O'RING-1" both strip to "O'RING1", so the quote stays in the key and the part is
// found; an empty PriceList confirms nothing was queued. With no models, EFind equals the name.
TEST(UpdateP45Bar, QuoteInThePartNumberIsKeptInTheKey) {
  UpdateDb db("P.45 (Bar)", {OldPart(701, "A", "O'RING 1")});
  UpdateRow row = MakeUpdateRow("A", "O'RING-1");
  row.EName = "DRIVER'S";
  UpdateExistingPart_P45Bar(db.form(), row);
  EXPECT_EQ(db.Part(701, "EName"), "DRIVER'S");
  EXPECT_EQ(db.Part(701, "EFind"), "DRIVER'S");
  EXPECT_EQ(db.Count("PriceList"), 0);
}

}  // namespace

namespace {

// A part number of separators only has no key: it finds no part (not even a
// part stored without a key) and is queued.
TEST(UpdateP45Bar, NumberWithoutKeyIsQueued) {
  UpdateDb db("P.45 (Bar)", {OldPart(701, "", "--"), OldPart(702, "", "")});
  UpdateRow row = MakeMatchRow("", "/ -");
  UpdateExistingPart_P45Bar(db.form(), row);
  fixtures::ExpectUpdatedParts(db, {701, 702}, {}, "Price1");
  // The queue keeps the row's number as passed, separators and all.
  EXPECT_EQ(db.Text("SELECT PartNO FROM PriceList"), "/ -");
}

}  // namespace
