// The update of the labels without a routine of their own, on a "V.31"
// database (and on a "P.61 (Bar)" database, which the second pass also hands
// to it).
#include <gtest/gtest.h>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "update/update.h"

namespace {

using corrisel::UpdateExistingPart_Default;
using corrisel::UpdateRow;
using fixtures::CaseName;
using fixtures::MakeMatchRow;
using fixtures::MakePart;
using fixtures::MakeUpdateRow;
using fixtures::MatchCase;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;

std::vector<PartRow> OnePart() {
  return {OldPart(501, "1", "12-345"),
          MakePart(502, "1", "99-999", 60, 55, 0, "OTHER", "อื่น", "M2")};
}

// The matched part 501 takes the row's alternate number, both names, the models, description,
// import and both prices, and the texts reach MovementStock, SPG, Price and Sale as well; part 502
// from OnePart is the control that must stay as it was.
TEST(UpdateDefault, MatchedPartTakesTextsPricesAndCopies) {
  UpdateDb db("V.31", OnePart());
  UpdateRow row = MakeUpdateRow("1", "12-345");
  // The first alternate pair gives lAtNO its value, so "12-346" is what the part must hold
  // afterwards.
  row.AKind_1 = "2";
  row.AltNO_1 = "12-346";
  row.EName = "FILTER";
  row.TName = "ไส้กรอง";
  row.Model_1 = "SEDAN";
  row.Model_3 = "WAGON";
  row.Description = "OIL FILTER";
  row.Import = "JP";
  row.Price = Money(100);
  row.DisPrice = "100.-";
  row.Sale = Money(90);
  row.DisSale = "90.-";
  // Kept to show that UpdateExistingPart_Default reads the row it is given by reference but
  // changes none of its staged values or its ThaiDateNumber.
  const UpdateRow before = row;

  EXPECT_EQ(UpdateExistingPart_Default(db.form(), row), 0);

  EXPECT_EQ(db.Part(501, "lAtNO"), "12-346");
  EXPECT_EQ(db.Part(501, "EName"), "FILTER");
  EXPECT_EQ(db.Part(501, "TName"), "ไส้กรอง");
  // IndTName is not copied from the row: it is the sort key built from the new TName, so the
  // expected value is computed the same way.
  EXPECT_EQ(db.Part(501, "IndTName"), corrisel::MakeThaiSortKey(ado::Value("ไส้กรอง")));
  // Model_1 and Model_3 with a blank Model_2 between them give "SEDAN, WAGON": the blank model
  // adds no separator here.
  EXPECT_EQ(db.Part(501, "Model"), "SEDAN, WAGON");
  EXPECT_EQ(db.Part(501, "Description"), "OIL FILTER");
  EXPECT_EQ(db.Part(501, "Import"), "JP");
  EXPECT_EQ(db.Part(501, "Price"), "100");
  EXPECT_EQ(db.Part(501, "Sale"), "90");
  // "V.31" parts carry no display prices from the list.
  EXPECT_EQ(db.Part(501, "DisPrice"), "<null>");
  EXPECT_EQ(db.Part(501, "DisSale"), "<null>");

  // Alt7 takes the row's Price as APrice under AltID, the same number as the PartID.
  EXPECT_EQ(db.Text("SELECT APrice FROM Alt7 WHERE AltID = 501"), "100");
  EXPECT_EQ(db.Text("SELECT EName || '|' || TName || '|' || Model FROM MovementStock WHERE PartID = 501"),
            "FILTER|ไส้กรอง|SEDAN, WAGON");
  EXPECT_EQ(db.Text("SELECT EName || '|' || TName || '|' || Model || '|' || Price FROM SPG WHERE PartID = 501"),
            "FILTER|ไส้กรอง|SEDAN, WAGON|100");
  EXPECT_EQ(db.Text("SELECT TName || '|' || Model FROM Price WHERE PartID = 501"), "ไส้กรอง|SEDAN, WAGON");
  EXPECT_EQ(db.Text("SELECT TName || '|' || Model FROM Sale WHERE PartID = 501"), "ไส้กรอง|SEDAN, WAGON");

  // The other part and the staging table are untouched.
  EXPECT_EQ(db.Part(502, "EName"), "OTHER");
  EXPECT_EQ(db.Part(502, "Price"), "60");
  EXPECT_EQ(db.Text("SELECT EName FROM SPG WHERE PartID = 502"), "OTHER");
  // A matched row is applied and not queued, so the staging table stays empty.
  EXPECT_EQ(db.Count("PriceList"), 0);

  // The row itself is only read.
  EXPECT_EQ(fixtures::StagedValuesOf(row), fixtures::StagedValuesOf(before));
  EXPECT_EQ(row.ThaiDateNumber, before.ThaiDateNumber);
  // Every recordset the update opened must be closed again when it returns, whether or not it
  // matched.
  fixtures::ExpectRecordsetsClosed(db.form());
}

// The exact statements for a row with only EName, Model_1, Price and Sale set; blank texts give no
// statement at all.
TEST(UpdateDefault, StatementsOfAMatchedPartInOrder) {
  UpdateDb db("V.31", OnePart());
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.EName = "FILTER";
  row.Model_1 = "SEDAN";
  row.Price = Money(1250.5);
  row.Sale = Money(90);
  StatementLog log(db.form());

  UpdateExistingPart_Default(db.form(), row);

  // The part lookup runs twice, before and after the count, and the second run collects the parts.
  // EName goes to three tables, Model to five, Price to Pta7, Alt7 and SPG, Sale to Pta7 alone,
  // and a single read-back checks both prices last. BrandID 7 comes from the fixture's database.
  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-345'",
      "Select Count(PartID) As Rec_Count From Pta7 Where Kind = '1' And PartNO = '12-345'",
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-345'",
      "Update Pta7 Set EName = 'FILTER' Where PartID = 501",
      "Update MovementStock Set EName = 'FILTER' Where PartID = 501 And BrandID = 7",
      "Update SPG Set EName = 'FILTER' Where BrandID = 7 And PartID = 501",
      "Update Pta7 Set Model = 'SEDAN' Where PartID = 501",
      "Update MovementStock Set Model = 'SEDAN' Where PartID = 501 And BrandID = 7",
      "Update SPG Set Model = 'SEDAN' Where BrandID = 7 And PartID = 501",
      "Update Price Set Model = 'SEDAN' Where PartID = 501 And BrandID = 7",
      "Update Sale Set Model = 'SEDAN' Where PartID = 501 And BrandID = 7",
      "Update Pta7 Set Price = 1250.5 Where PartID = 501",
      "Update Alt7 Set APrice = 1250.5 Where AltID = 501",
      "Update SPG Set Price = 1250.5 Where BrandID = 7 And PartID = 501",
      "Update Pta7 Set Sale = 90 Where PartID = 501",
      "Select PartID From Pta7 Where PartID = 501 And Price = 1250.5 And Sale = 90"};
  EXPECT_EQ(log.all(), expected);
  // strSQL holds the last statement built, here the price verification.
  EXPECT_EQ(db.form().strSQL, expected.back());
  // lngMatchedPartCount, not the array's size, gives how many leading entries of arrMatchedParts
  // hold parts; the array here has at least two slots for a count of one.
  EXPECT_EQ(db.form().lngMatchedPartCount, 1);
  ASSERT_GE(db.form().arrMatchedParts.size(), 2u);
  EXPECT_EQ(db.form().arrMatchedParts[0].PartID, 501);
}

// Every statement of a matched part, in order; the display prices belong to
// the labels whose parts carry them, the label compared exactly once trimmed.
struct LabelCase {
  // Test name shown by gtest for the case.
  const char* name;
  // Put into strSchemaLabel after the database is made, so the label alone decides, not the file's
  // contents.
  const char* label;
  // Whether the DisPrice and DisSale statements belong in the expected list.
  bool displayPrices;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class UpdateDefaultLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(UpdateDefaultLabels, EveryStatementOfAMatchedPartInOrder) {
  const LabelCase& c = GetParam();
  // The database is built as "P.61 (Bar)" for every case; only the label string differs between
  // them.
  UpdateDb db("P.61 (Bar)", {OldPart(501, "1", "12-345")});
  db.form().strSchemaLabel = c.label;
  // MakeFullRow fills every field, and FullRowStatements gives the update statements such a row
  // must produce for part 501, with or without the display prices.
  UpdateRow row = fixtures::MakeFullRow("1", "12-345");
  StatementLog log(db.form());

  EXPECT_EQ(UpdateExistingPart_Default(db.form(), row), 0);

  std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-345'",
      "Select Count(PartID) As Rec_Count From Pta7 Where Kind = '1' And PartNO = '12-345'",
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-345'"};
  for (const std::string& s : fixtures::FullRowStatements(501, c.displayPrices)) expected.push_back(s);
  EXPECT_EQ(log.all(), expected);
  EXPECT_EQ(db.form().strSQL, expected.back());
  EXPECT_EQ(db.Part(501, "DisPrice"), c.displayPrices ? "100.-" : "<null>");
  EXPECT_EQ(db.Part(501, "DisSale"), c.displayPrices ? "90.-" : "<null>");
  // The full row's alternate number is "ALT-1", and it is written under every label.
  EXPECT_EQ(db.Part(501, "lAtNO"), "ALT-1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDefaultLabels,
    ::testing::Values(LabelCase{"P46Bar", "P.46 (Bar)", true},
                      LabelCase{"P47001Bar", "P.47001 (Bar)", true},
                      LabelCase{"P61Bar", "P.61 (Bar)", true},
                      LabelCase{"P62Bar", "P.62 (Bar)", true},
                      LabelCase{"D47Bar", "D.47 (Bar)", true},
                      LabelCase{"PaddedLabelIsTrimmed", " P.62 (Bar) ", true},
                      LabelCase{"V31", "V.31", false},
                      LabelCase{"Ver31SQL", "Ver 3.1 SQL", false},
                      LabelCase{"V46Bar", "V.46 (Bar)", false},
                      LabelCase{"P44Bar", "P.44 (Bar)", false},
                      LabelCase{"D47WithoutBar", "D.47", false},
                      LabelCase{"LetterCaseCounts", "p.62 (bar)", false}),
    CaseName());

// The parts table may change between the count and the lookup that collects
// the parts: the parts the lookup returns are the ones worked, never an entry
// the count promised but the lookup did not give.
TEST(UpdateDefault, CountAndCollectedPartsDisagree) {
  // Each case edits Pta7 between the count and the collecting lookup.
  struct Case {
    const char* name;
    // SQL run on the fixture's own connection when the second collecting lookup is announced.
    const char* change;  // run just before the collecting lookup
    // PartIDs that must end up in arrMatchedParts, in order, each updated.
    std::vector<std::int32_t> updated;
  };
  // Added: the count says two but the lookup gives three parts, 501, 502 and 503. Removed: the
  // count says two but the lookup gives only 501.
  const Case cases[] = {
      {"PartAddedMeanwhile",
       "INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO, EName, Price, Sale) "
       "VALUES (0, 503, '1', '55-555', 'OLD', 50, 45)",
       {501, 502, 503}},
      {"PartRemovedMeanwhile", "DELETE FROM Pta7 WHERE PartID = 502", {501}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db("V.31", {OldPart(501, "1", "55-555"), OldPart(502, "1", "55-555")});
    // The statement appears twice per row, before and after the count, so the second one is the
    // collecting lookup.
    const std::string collect = "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '55-555'";
    int lookups = 0;
    std::vector<std::string> statements;
    db.form().connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
      statements.push_back(sql);
      // Lookup 2 is the one after the count, so the change falls between the count and the
      // collecting of the parts.
      if (sql == collect && ++lookups == 2) db.fx.Parvex()->Exec(c.change);
    };
    UpdateRow row = MakeMatchRow("1", "55-555");

    EXPECT_NO_THROW(UpdateExistingPart_Default(db.form(), row));
    // Cleared so that the reads below are neither logged nor able to trigger the change again.
    db.form().connectionHooks->onStatement = nullptr;

    // The number of parts worked equals what the lookup returned, three or one, not the two the
    // count reported.
    EXPECT_EQ(db.form().lngMatchedPartCount, static_cast<std::int32_t>(c.updated.size()));
    for (std::size_t i = 0; i < c.updated.size(); ++i) {
      EXPECT_EQ(db.form().arrMatchedParts[i].PartID, c.updated[i]);
      // MakeMatchRow's row sets EName to "NEW" and Price to 100, as these checks require of every
      // collected part.
      EXPECT_EQ(db.Part(c.updated[i], "EName"), "NEW");
      EXPECT_EQ(db.Part(c.updated[i], "Price"), "100");
    }
    // No statement reaches a part that is not there.
    for (const std::string& s : statements)
      EXPECT_EQ(s.find("PartID = 0"), std::string::npos) << s;
    fixtures::ExpectRecordsetsClosed(db.form());
  }
}

// Lookups, counts and the collecting of parts go through rsFind; the read-back
// of a queued row and the verification of prices through rsCheck. A recordset
// held open shows which: the first statement meant for it cannot be opened.
TEST(UpdateDefault, EachReadGoesThroughItsRecordset) {
  struct Case {
    const char* name;
    // True holds rsFind open beforehand, false holds rsCheck.
    bool holdFind;  // else rsCheck is held
    const char* partNo;
    // The statement that must fail to open, left in strSQL.
    const char* refused;
    // Number of statements logged before the failure.
    std::size_t runBefore;  // statements run before it
  };
  // The unmatched "00-000" runs the lookup and the insert, 2 statements, before the read-back. The
  // matched row runs three lookups, three EName and three Price statements, 9 in all, before the
  // verification, which names only Price because MakeMatchRow leaves Sale at 0.
  const Case cases[] = {
      {"MatchInRsFind", true, "12-345",
       "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-345'", 0},
      {"ReadBackInRsCheck", false, "00-000",
       "Select PartNO From PriceList Where BrandID = 7 And Kind = '1' And PartNO = '00-000'", 2},
      {"VerifyInRsCheck", false, "12-345",
       "Select PartID From Pta7 Where PartID = 501 And Price = 100", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db("V.31", OnePart());
    corrisel::frmBrisvale& f = db.form();
    (c.holdFind ? f.rsFind : f.rsCheck)->Open("Select PartID From Pta7", *f.cnADO2);
    UpdateRow row = MakeMatchRow("1", c.partNo);
    StatementLog log(f);

    EXPECT_THROW(UpdateExistingPart_Default(f, row), ado::Error);

    // strSQL is set before the recordset is opened, so it holds the refused statement.
    EXPECT_EQ(f.strSQL, c.refused);
    EXPECT_EQ(log.all().size(), c.runBefore);
    // The log holds only statements that ran, so the refused one must be absent from it.
    EXPECT_EQ(log.StartingWith(c.refused).size(), 0u);
  }
}

TEST(UpdateDefault, UnmatchedRowIsQueuedWithItsValuesInColumnOrder) {
  UpdateDb db("V.31", OnePart());
  UpdateRow row = MakeUpdateRow("3", "77-001");
  const char* alt[] = {"N1", "N2", "N3", "N4", "N5"};
  const char* akind[] = {"A", "B", "C", "D", "E"};
  // Pointers into the row let one loop fill all five alternate pairs, N1 with A through N5 with E.
  std::string* altNo[] = {&row.AltNO_1, &row.AltNO_2, &row.AltNO_3, &row.AltNO_4, &row.AltNO_5};
  std::string* altKind[] = {&row.AKind_1, &row.AKind_2, &row.AKind_3, &row.AKind_4, &row.AKind_5};
  for (int i = 0; i < 5; ++i) {
    *altNo[i] = alt[i];
    *altKind[i] = akind[i];
  }
  row.EName = "EN";
  row.TName = "ไทย";
  std::string* models[] = {&row.Model_1, &row.Model_2, &row.Model_3, &row.Model_4,
                           &row.Model_5, &row.Model_6, &row.Model_7, &row.Model_8,
                           &row.Model_9, &row.Model_10, &row.Model_11, &row.Model_12};
  for (int i = 0; i < 12; ++i) *models[i] = "M" + std::to_string(i + 1);
  row.Description = "DESC";
  row.Import = "JP";
  row.Price = Money(12.5);
  row.DisPrice = "dp";
  // With Sale left at 0 the insert shows the column order Price, DisPrice, Sale, DisSale: 12.5,
  // 'dp', 0, 'ds'.
  row.DisSale = "ds";  // Sale stays 0 and is queued as 0
  StatementLog log(db.form());

  EXPECT_EQ(UpdateExistingPart_Default(db.form(), row), 0);

  // No part matches, so no count and no collecting lookup run: only the lookup, the insert into
  // PriceList and its read-back. The insert puts PartNO before Kind.
  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = '3' And PartNO = '77-001'",
      "Insert Into PriceList Values( 7, '77-001', '3', 'N1', 'A', 'N2', 'B', 'N3', 'C', 'N4', 'D', "
      "'N5', 'E', 'EN', 'ไทย', 'M1', 'M2', 'M3', 'M4', 'M5', 'M6', 'M7', 'M8', 'M9', 'M10', 'M11', "
      "'M12', 'DESC', 'JP', 12.5, 'dp', 0, 'ds' )",
      "Select PartNO From PriceList Where BrandID = 7 And Kind = '3' And PartNO = '77-001'"};
  EXPECT_EQ(log.all(), expected);

  auto rows = db.fx.Parvex()->Rows("SELECT * FROM PriceList");
  ASSERT_EQ(rows.size(), 1u);
  // 33 columns: BrandID, then 32 staged values (part number and kind, ten alternate fields, two
  // names, twelve models, description, import and four price fields).
  ASSERT_EQ(rows[0].size(), 33u);
  EXPECT_EQ(rows[0][0].ToLong(), 7);
  std::vector<std::string> stored;
  for (std::size_t i = 1; i < rows[0].size(); ++i) stored.push_back(rows[0][i].ToText());
  // StagedValuesOf lists the row's values in PriceList column order, so the stored text of columns
  // 1 onwards must equal it.
  EXPECT_EQ(stored, fixtures::StagedValuesOf(row));
}

// Which parts a row reaches: by kind and part number, or by the part number
// alone when the kind is blank; a row that reaches none is queued.
class UpdateDefaultMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(UpdateDefaultMatch, UpdatesExactlyTheMatchingParts) {
  const MatchCase& c = GetParam();
  // 501 and 502 share a number under two kinds, 503 and 504 share kind and number, and 505 serves
  // the padded-number case.
  UpdateDb db("V.31", {OldPart(501, "1", "12-345"), OldPart(502, "2", "12-345"),
                       OldPart(503, "1", "55-555"), OldPart(504, "1", "55-555"),
                       OldPart(505, "1", "66-666")});
  UpdateRow row = MakeMatchRow(c.kind, c.partNo);

  UpdateExistingPart_Default(db.form(), row);

  // Checks each of the five parts: those listed must carry the row's values, the rest their old
  // ones.
  fixtures::ExpectUpdatedParts(db, {501, 502, 503, 504, 505}, c.updated);
  // An empty update list means the row reached no part and was queued instead.
  if (c.updated.empty()) {
    // Queued as passed, kind and part number untrimmed.
    EXPECT_EQ(db.Text("SELECT Kind || '|' || PartNO FROM PriceList"),
              std::string(c.kind) + "|" + c.partNo);
  } else {
    EXPECT_EQ(db.form().lngMatchedPartCount, static_cast<std::int32_t>(c.updated.size()));
  }
}

// A kind of blanks counts as blank and reaches every kind; the part number is trimmed for the
// lookup, so " 66-666 " finds 505.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDefaultMatch,
    ::testing::Values(MatchCase{"KindGivenMatchesThatKindOnly", "1", "12-345", {501}},
                      MatchCase{"BlankKindMatchesEveryKind", "", "12-345", {501, 502}},
                      MatchCase{"KindOfBlanksCountsAsBlank", "  ", "12-345", {501, 502}},
                      MatchCase{"TwoPartsOfOneKindAndNumber", "1", "55-555", {503, 504}},
                      MatchCase{"PartNumberTrimmedForTheLookup", "1", " 66-666 ", {505}},
                      MatchCase{"OtherKindIsQueued", "3", "12-345", {}},
                      MatchCase{"UnknownNumberIsQueued", "1", "00-000", {}},
                      MatchCase{"BlankKindUnknownNumberIsQueued", "", "00-000", {}}),
    CaseName());

// With a blank kind both the part lookup and the PriceList read-back leave out the Kind condition.
TEST(UpdateDefault, BlankKindIsQueuedAndReadBackByPartNumberAlone) {
  UpdateDb db("V.31", OnePart());
  UpdateRow row = MakeUpdateRow("", "00-001");
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);
  EXPECT_EQ(log.all().back(), "Select PartNO From PriceList Where BrandID = 7 And PartNO = '00-001'");
  EXPECT_EQ(log.all().front(), "Select UpRec, PartID From Pta7 Where PartNO = '00-001'");
}

// Texts follow UpRec and intUpdateNames; prices follow neither.
struct TextsCase {
  const char* name;
  std::int16_t upRec;
  // Put into intUpdateNames on the form before the update.
  std::int16_t updateNames;
  // Whether lAtNO must get "ALT" or stay null.
  bool altNumberWritten;
  // Whether EName, TName, Model, Description and Import must take the row's texts or keep
  // OldPart's.
  bool namesWritten;
};

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.name; }

class UpdateDefaultTexts : public ::testing::TestWithParam<TextsCase> {};

TEST_P(UpdateDefaultTexts, WritesTextsOnlyWhereAllowed) {
  const TextsCase& c = GetParam();
  // The fourth OldPart argument sets the part's UpRec.
  UpdateDb db("V.31", {OldPart(501, "1", "12-345", c.upRec)});
  db.form().intUpdateNames = c.updateNames;
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.AltNO_1 = "ALT";
  row.EName = "NEW";
  row.TName = "ใหม่";
  row.Model_1 = "M";
  row.Description = "D";
  row.Import = "JP";
  row.Price = Money(100);
  row.Sale = Money(90);

  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Part(501, "lAtNO"), c.altNumberWritten ? "ALT" : "<null>");
  const auto expectText = [&](const std::string& written, const std::string& kept) {
    return c.namesWritten ? written : kept;
  };
  EXPECT_EQ(db.Part(501, "EName"), expectText("NEW", "OLD"));
  EXPECT_EQ(db.Part(501, "TName"), expectText("ใหม่", "เก่า"));
  EXPECT_EQ(db.Part(501, "Model"), expectText("M", "OLDMODEL"));
  // OldPart leaves Description and Import null, so a kept text reads "<null>".
  EXPECT_EQ(db.Part(501, "Description"), expectText("D", "<null>"));
  EXPECT_EQ(db.Part(501, "Import"), expectText("JP", "<null>"));
  EXPECT_EQ(db.Text("SELECT EName FROM MovementStock WHERE PartID = 501"), expectText("NEW", "OLD"));
  EXPECT_EQ(db.Text("SELECT TName FROM Sale WHERE PartID = 501"), expectText("ใหม่", "เก่า"));
  // Prices always.
  EXPECT_EQ(db.Part(501, "Price"), "100");
  EXPECT_EQ(db.Part(501, "Sale"), "90");
  EXPECT_EQ(db.Text("SELECT Price FROM SPG WHERE PartID = 501"), "100");
  EXPECT_EQ(db.Text("SELECT APrice FROM Alt7 WHERE AltID = 501"), "100");
}

// The alternate number is written only when UpRec is 0, and the names only when UpRec is 0 and
// intUpdateNames is non-zero: UpRec 5 keeps everything even with names on.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDefaultTexts,
    ::testing::Values(TextsCase{"OpenPartWithNames", 0, 1, true, true},
                      TextsCase{"UpRecSetKeepsEveryText", 5, 1, false, false},
                      TextsCase{"UpRecSetWithoutNames", -1, 0, false, false},
                      TextsCase{"NamesOffWritesOnlyTheAltNumber", 0, 0, true, false}),
    CaseName());

// Which price statements and which read-back a row's two prices give.
struct PricesCase {
  const char* name;
  double price;
  double sale;
  // Price statements expected, in order: Pta7 Price, Alt7, SPG Price, Pta7 Sale.
  std::vector<std::string> writes;
  // Verification selects expected; each names only the prices that are non-zero.
  std::vector<std::string> checks;
  // Stored values; OldPart's part starts with Price "50" and Sale "45".
  const char* storedPrice;
  const char* storedSale;
};

void PrintTo(const PricesCase& c, std::ostream* os) { *os << c.name; }

class UpdateDefaultPrices : public ::testing::TestWithParam<PricesCase> {};

TEST_P(UpdateDefaultPrices, WritesAndVerifiesOnlyNonZeroPrices) {
  const PricesCase& c = GetParam();
  UpdateDb db("V.31", {OldPart(501, "1", "12-345")});
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.EName = "NEW";
  row.Price = Money(c.price);
  row.Sale = Money(c.sale);
  StatementLog log(db.form());

  UpdateExistingPart_Default(db.form(), row);

  std::vector<std::string> writes;
  // Keeps only the price writes, so the EName statements the row also gives do not enter the
  // comparison.
  for (const std::string& s : log.all())
    if (s.rfind("Update Pta7 Set Price", 0) == 0 || s.rfind("Update Pta7 Set Sale", 0) == 0 ||
        s.rfind("Update Alt7", 0) == 0 || s.rfind("Update SPG Set Price", 0) == 0)
      writes.push_back(s);
  EXPECT_EQ(writes, c.writes);
  EXPECT_EQ(log.StartingWith("Select PartID From Pta7"), c.checks);
  EXPECT_EQ(db.Part(501, "Price"), c.storedPrice);
  EXPECT_EQ(db.Part(501, "Sale"), c.storedSale);
  EXPECT_EQ(db.Part(501, "EName"), "NEW");
}

// A zero price gives neither a write nor a term in the verification, and with both zero no
// verification runs. Decimals are written as given, e.g. 1234.75 and 99.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDefaultPrices,
    ::testing::Values(
        PricesCase{"SaleOnly", 0, 150,
                   {"Update Pta7 Set Sale = 150 Where PartID = 501"},
                   {"Select PartID From Pta7 Where PartID = 501 And Sale = 150"},
                   "50", "150"},
        PricesCase{"PriceOnly", 150, 0,
                   {"Update Pta7 Set Price = 150 Where PartID = 501",
                    "Update Alt7 Set APrice = 150 Where AltID = 501",
                    "Update SPG Set Price = 150 Where BrandID = 7 And PartID = 501"},
                   {"Select PartID From Pta7 Where PartID = 501 And Price = 150"},
                   "150", "45"},
        PricesCase{"NoPrices", 0, 0, {}, {}, "50", "45"},
        PricesCase{"BothWithDecimals", 1234.75, 99.25,
                   {"Update Pta7 Set Price = 1234.75 Where PartID = 501",
                    "Update Alt7 Set APrice = 1234.75 Where AltID = 501",
                    "Update SPG Set Price = 1234.75 Where BrandID = 7 And PartID = 501",
                    "Update Pta7 Set Sale = 99.25 Where PartID = 501"},
                   {"Select PartID From Pta7 Where PartID = 501 And Price = 1234.75 And Sale = 99.25"},
                   "1234.75", "99.25"}),
    CaseName());

// Display prices reach the parts only under the labels whose parts carry them;
// a blank one is never written, a padded one is written as it came.
struct DisplayCase {
  const char* name;
  const char* label;
  const char* disPrice;
  const char* disSale;
  const char* storedDisPrice;
  const char* storedDisSale;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class UpdateDefaultDisplayPrices : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(UpdateDefaultDisplayPrices, FollowTheLabel) {
  const DisplayCase& c = GetParam();
  UpdateDb db(c.label, {OldPart(501, "1", "12-345")});
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.Price = Money(100);
  row.DisPrice = c.disPrice;
  row.DisSale = c.disSale;

  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Part(501, "DisPrice"), c.storedDisPrice);
  EXPECT_EQ(db.Part(501, "DisSale"), c.storedDisSale);
  EXPECT_EQ(db.Part(501, "Price"), "100");
}

// Under V.31 nothing is written; under P.61 a padded value is stored with its blanks, and one that
// is blank or empty is not written, so the column stays null.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDefaultDisplayPrices,
    ::testing::Values(DisplayCase{"V31Never", "V.31", "100.-", "90.-", "<null>", "<null>"},
                      DisplayCase{"P61Written", "P.61 (Bar)", "100.-", "90.-", "100.-", "90.-"},
                      DisplayCase{"P61PaddedKeepsItsBlank", "P.61 (Bar)", " 100", "90 ", " 100", "90 "},
                      DisplayCase{"P61BlankNotWritten", "P.61 (Bar)", "   ", "", "<null>", "<null>"}),
    CaseName());

// EName of three blanks is treated as blank, while TName " ใหม่" is not blank and is stored with
// its leading blank.
TEST(UpdateDefault, BlankAndPaddedTexts) {
  UpdateDb db("V.31", {OldPart(501, "1", "12-345")});
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.EName = "   ";
  row.TName = " ใหม่";
  StatementLog log(db.form());

  UpdateExistingPart_Default(db.form(), row);

  // A name of blanks writes nothing; a padded one keeps its blank; twelve
  // blank models give no model statement.
  EXPECT_TRUE(log.StartingWith("Update Pta7 Set EName").empty());
  EXPECT_TRUE(log.StartingWith("Update MovementStock Set EName").empty());
  EXPECT_EQ(db.Part(501, "EName"), "OLD");
  EXPECT_EQ(db.Part(501, "TName"), " ใหม่");
  // The sort key is made from the padded text as stored.
  EXPECT_EQ(db.Part(501, "IndTName"), corrisel::MakeThaiSortKey(ado::Value(" ใหม่")));
  EXPECT_TRUE(log.StartingWith("Update Pta7 Set Model").empty());
  EXPECT_EQ(db.Part(501, "Model"), "OLDMODEL");
}

// Only Model_2 set: a blank first model still leaves its separator, giving ", Y", and the Price
// table gets the same text.
TEST(UpdateDefault, ModelTextKeepsTheLeadingCommaOfABlankFirstModel) {
  UpdateDb db("V.31", {OldPart(501, "1", "12-345")});
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.Model_2 = "Y";
  UpdateExistingPart_Default(db.form(), row);
  EXPECT_EQ(db.Part(501, "Model"), ", Y");
  EXPECT_EQ(db.Text("SELECT Model FROM Price WHERE PartID = 501"), ", Y");
}

TEST(UpdateDefault, AlternateEntryLeavesTheAltNumber) {
  // The first option leaves the stripped-number profile off (true gives intMatchStrippedPartNo 1
  // in UpdateDefaultStripped); the second sets lAtNO to 'KEEP' in the file before the form is
  // used.
  UpdateDb db("V.31", OnePart(), {false, [](fixtures::SqliteFile& s) {
                                    s.Exec("UPDATE Pta7 SET lAtNO = 'KEEP' WHERE PartID = 501");
                                  }});
  // A blank kind matches part 501 by its number alone; EName is written while lAtNO keeps 'KEEP'.
  UpdateRow row = MakeUpdateRow("", "12-345");
  row.EName = "NEW";
  UpdateExistingPart_Default(db.form(), row);
  EXPECT_EQ(db.Part(501, "lAtNO"), "KEEP");
  EXPECT_EQ(db.Part(501, "EName"), "NEW");
}

// The first row matches 501 (UpRec 3) and 502; the second matches nothing and is queued, yet the
// count and the array still describe the first match.
TEST(UpdateDefault, QueueingKeepsTheMatchedPartsOfTheLastMatch) {
  UpdateDb db("V.31", {OldPart(501, "1", "55-555", 3), OldPart(502, "1", "55-555")});
  UpdateRow matching = MakeUpdateRow("1", "55-555");
  UpdateExistingPart_Default(db.form(), matching);
  UpdateRow other = MakeUpdateRow("1", "00-000");
  UpdateExistingPart_Default(db.form(), other);

  EXPECT_EQ(db.form().lngMatchedPartCount, 2);
  ASSERT_GE(db.form().arrMatchedParts.size(), 2u);
  EXPECT_EQ(db.form().arrMatchedParts[0].PartID, 501);
  EXPECT_EQ(db.form().arrMatchedParts[0].UpRec, 3);
  EXPECT_EQ(db.form().arrMatchedParts[1].PartID, 502);
  EXPECT_EQ(db.Count("PriceList"), 1);
}

// Texts holding a quote are stored as they are and found again.
TEST(UpdateDefault, QuotesAreStoredAndFound) {
  // Under P.61 the display prices are written too, so every text column carries a quote.
  UpdateDb db("P.61 (Bar)", {OldPart(501, "1", "O'RING-1")});
  UpdateRow row = MakeUpdateRow("1", "O'RING-1");
  row.AltNO_1 = "A'1";
  row.EName = "DRIVER'S";
  row.TName = "ผ้า'เบรก";
  row.Model_1 = "4'DOOR";
  row.Description = "IT'S";
  row.Import = "JP'";
  row.Price = Money(100);
  row.DisPrice = "1'0";
  row.DisSale = "'";
  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Part(501, "lAtNO"), "A'1");
  EXPECT_EQ(db.Part(501, "EName"), "DRIVER'S");
  EXPECT_EQ(db.Part(501, "TName"), "ผ้า'เบรก");
  EXPECT_EQ(db.Part(501, "Model"), "4'DOOR");
  EXPECT_EQ(db.Part(501, "Description"), "IT'S");
  EXPECT_EQ(db.Part(501, "Import"), "JP'");
  EXPECT_EQ(db.Part(501, "DisPrice"), "1'0");
  EXPECT_EQ(db.Part(501, "DisSale"), "'");
  EXPECT_EQ(db.Part(501, "Price"), "100");
  EXPECT_EQ(db.Text("SELECT EName FROM SPG WHERE PartID = 501"), "DRIVER'S");
  EXPECT_EQ(db.Count("PriceList"), 0);

  // A row that matches nothing is queued with its quotes and read back.
  UpdateRow unmatched = MakeUpdateRow("'", "AB'C");
  unmatched.EName = "DRIVER'S";
  EXPECT_NO_THROW(UpdateExistingPart_Default(db.form(), unmatched));
  EXPECT_EQ(db.Text("SELECT Kind || '|' || PartNO || '|' || EName FROM PriceList"), "'|AB'C|DRIVER'S");
  EXPECT_EQ(db.Count("PriceList"), 1);
}

// The second lookup by the stripped part number (DOKE profile, brand TOYOTA).
class UpdateDefaultStripped : public ::testing::Test {
 protected:
  // 601 and 602 share the number "1234" under kinds "1" and "2"; {true, nullptr} turns the profile
  // on with no extra setup.
  UpdateDb db{"V.31",
              {OldPart(601, "1", "1234"), OldPart(602, "2", "1234")},
              {true, nullptr}};
};

TEST_F(UpdateDefaultStripped, ProfileAsksForIt) {
  EXPECT_EQ(db.form().intMatchStrippedPartNo, 1);
}

// A row found only by its key is that part's row: it is applied to the part
// and not queued, or the insertion would make a second part beside it.
TEST_F(UpdateDefaultStripped, RowFoundOnlyByItsKeyIsAppliedAndNotQueued) {
  // "12-34" finds nothing directly, so a second lookup by "1234" follows; only 601 has kind "1",
  // so 602 stays as it was.
  UpdateRow row = MakeUpdateRow("1", "12-34");
  row.EName = "NEW";
  row.Price = Money(100);
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Count("PriceList"), 0);
  EXPECT_EQ(db.Part(601, "EName"), "NEW");
  // The part keeps its stored number; the row's "12-34" is not written to it.
  EXPECT_EQ(db.Part(601, "PartNO"), "1234");
  EXPECT_EQ(db.Part(601, "Price"), "100");
  EXPECT_EQ(db.Part(602, "EName"), "OLD");
  // The count and the collecting lookup use the stripped number, and no insert or read-back
  // follows.
  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '12-34'",
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '1234'",
      "Select Count(PartID) As Rec_Count From Pta7 Where Kind = '1' And PartNO = '1234'",
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '1234'",
      "Update Pta7 Set EName = 'NEW' Where PartID = 601",
      "Update MovementStock Set EName = 'NEW' Where PartID = 601 And BrandID = 7",
      "Update SPG Set EName = 'NEW' Where BrandID = 7 And PartID = 601",
      "Update Pta7 Set Price = 100 Where PartID = 601",
      "Update Alt7 Set APrice = 100 Where AltID = 601",
      "Update SPG Set Price = 100 Where BrandID = 7 And PartID = 601",
      "Select PartID From Pta7 Where PartID = 601 And Price = 100"};
  EXPECT_EQ(log.all(), expected);
  EXPECT_EQ(db.form().lngMatchedPartCount, 1);
  EXPECT_EQ(db.form().arrMatchedParts[0].PartID, 601);
}

// Through a whole transfer: the row "12-34" updates part "1234" and no second
// part is made.
TEST_F(UpdateDefaultStripped, TransferMakesNoSecondPartBesideTheOneFoundByKey) {
  // The row updates 601 and queues nothing, so InsertNewParts, with the counter set past 602 and a
  // chunk of 1, has nothing to add.
  UpdateRow row = MakeUpdateRow("1", "12-34");
  row.Price = Money(100);
  UpdateExistingPart_Default(db.form(), row);
  fixtures::SetCounter(*db.fx.Parvex(), "Pta7", ado::Value(602));
  std::int16_t chunk = 1;
  corrisel::InsertNewParts(db.form(), chunk);
  EXPECT_EQ(db.Count("Pta7"), 2);
  // No part with the list's unstripped number was inserted beside 601.
  EXPECT_EQ(db.Count("Pta7", "PartNO = '12-34'"), 0);
  EXPECT_EQ(db.Part(601, "Price"), "100");
}

TEST_F(UpdateDefaultStripped, BlankKindReachesEveryKindByTheKey) {
  // A blank between the digits is stripped too, and the blank kind lets the key "1234" reach both
  // kinds.
  UpdateRow row = MakeUpdateRow("", "12 34");
  row.EName = "NEW";
  UpdateExistingPart_Default(db.form(), row);
  EXPECT_EQ(db.Part(601, "EName"), "NEW");
  EXPECT_EQ(db.Part(602, "EName"), "NEW");
}

// "1234" strips to itself, so both lookups find 601 and the update runs twice; each write and the
// verification appear twice, and nothing is queued.
TEST_F(UpdateDefaultStripped, NumberThatIsItsOwnKeyIsAppliedTwice) {
  UpdateRow row = MakeUpdateRow("1", "1234");
  row.EName = "NEW";
  row.Price = Money(100);
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Count("PriceList"), 0);
  EXPECT_EQ(log.StartingWith("Update Pta7 Set EName = 'NEW' Where PartID = 601").size(), 2u);
  EXPECT_EQ(log.StartingWith("Update Pta7 Set Price = 100 Where PartID = 601").size(), 2u);
  EXPECT_EQ(log.StartingWith("Select PartID From Pta7 Where PartID = 601").size(), 2u);
}

// Neither lookup finds a part, so no count runs; the row is queued once under its own number
// "99-99", blank texts as '' and both prices as 0.
TEST_F(UpdateDefaultStripped, RowMatchingNeitherWayIsQueuedOnce) {
  UpdateRow row = MakeUpdateRow("1", "99-99");
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Count("PriceList"), 1);
  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '99-99'",
      "Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = '9999'",
      "Insert Into PriceList Values( 7, '99-99', '1', '', '', '', '', '', '', '', '', '', '', '', "
      "'', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0, '', 0, '' )",
      "Select PartNO From PriceList Where BrandID = 7 And Kind = '1' And PartNO = '99-99'"};
  EXPECT_EQ(log.all(), expected);
}

// An empty key matches no part, not even one stored without a part number.
TEST_F(UpdateDefaultStripped, SeparatorsOnlyGiveAnEmptyKeyThatMatchesNothing) {
  // Part 603 has an empty number, and "--" strips to an empty key; no lookup by '' runs, 603 keeps
  // "OLD", and the row is queued.
  db.fx.Parvex()->Exec("INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO, EName) VALUES (0, 603, '1', '', 'OLD')");
  UpdateRow row = MakeUpdateRow("1", "--");
  row.EName = "NEW";
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);
  EXPECT_TRUE(log.StartingWith("Select UpRec, PartID From Pta7 Where Kind = '1' And PartNO = ''").empty());
  EXPECT_EQ(db.Part(603, "EName"), "OLD");
  EXPECT_EQ(db.Count("PriceList"), 1);
}

// With the profile off there is no lookup by "1234": one lookup, the insert and the read-back,
// three statements, and 601 is untouched.
TEST(UpdateDefault, WithoutTheProfileNoSecondLookup) {
  UpdateDb db("V.31", {OldPart(601, "1", "1234")});
  ASSERT_EQ(db.form().intMatchStrippedPartNo, 0);
  UpdateRow row = MakeUpdateRow("1", "12-34");
  row.EName = "NEW";
  StatementLog log(db.form());
  UpdateExistingPart_Default(db.form(), row);

  EXPECT_EQ(db.Count("PriceList"), 1);
  EXPECT_EQ(db.Part(601, "EName"), "OLD");
  EXPECT_EQ(log.all().size(), 3u);  // lookup, insert, read-back
}

}  // namespace
