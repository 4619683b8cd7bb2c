// The updates of "P.48 (Bar)" and "P.49 (Bar)": parts found by FPartNO, display
// prices written whenever the row carries them, no second lookup.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace {

using corrisel::UpdateRow;
using fixtures::MakeMatchRow;
using fixtures::MakeUpdateRow;
using fixtures::MatchCase;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;

// Pairs the label given to UpdateDb with the routine under test, so one parameterized suite covers
// both labels.
struct LabelCase {
  const char* label;
  fixtures::UpdateRoutine routine;
};

// Lets gtest print the label in failure messages instead of raw struct bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

std::string NameOf(const ::testing::TestParamInfo<LabelCase>& info) {
  // Picks the name by the label's fourth character: "P.48 (Bar)"[3] is '8' and gives P48Bar; any
  // other label, "P.49 (Bar)" included, gives P49Bar.
  return info.param.label[3] == '8' ? "P48Bar" : "P49Bar";
}

const auto kLabels = ::testing::Values(LabelCase{"P.48 (Bar)", corrisel::UpdateExistingPart_P48Bar},
                                       LabelCase{"P.49 (Bar)", corrisel::UpdateExistingPart_P49Bar});

// The keys are "123456" (801, kind A), "123456" again (802, kind B), the empty key (803, from
// "--") and "12345" (804).
std::vector<PartRow> Parts() {
  return {OldPart(801, "A", "123456"), OldPart(802, "B", "12/34-56"), OldPart(803, "A", "--"),
          OldPart(804, "A", "12345")};
}

class UpdateP48P49 : public ::testing::TestWithParam<LabelCase> {};

// "12-34/5 6" strips to "123456" and finds only 801 under kind A. "--" gives the empty key, which
// here matches 803, while the P.45 routine queues such a row. "12-345" and "123 45" both give
// "12345" and reach 804.
TEST_P(UpdateP48P49, MatchesByStrippedNumber) {
  const MatchCase cases[] = {
      {"SeparatorsInTheRow", "A", "12-34/5 6", {801}},
      {"BlankKindAnyKind", "", "123456", {801, 802}},
      {"DashesOnlyGiveTheEmptyKey", "A", "--", {803}},
      {"DashedNumber", "A", "12-345", {804}},
      {"BlankedNumber", "A", "123 45", {804}},
      {"NoMatchIsQueued", "C", "12-34/5 6", {}},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db(GetParam().label, Parts());
    UpdateRow row = MakeMatchRow(c.kind, c.partNo);
    GetParam().routine(db.form(), row);
    fixtures::ExpectUpdatedParts(db, {801, 802, 803, 804}, c.updated);
  }
}

// A blank kind drops the Kind condition from both the Pta7 lookup and the PriceList check.
// "12-34/5 7" strips to "123457", which no part has, so the row is queued.
TEST_P(UpdateP48P49, LookupsAndQueueStatements) {
  UpdateDb db(GetParam().label, Parts());
  db.form().intMatchStrippedPartNo = 1;  // neither routine reads it
  UpdateRow row = MakeUpdateRow("", "12-34/5 7");
  StatementLog log(db.form());
  GetParam().routine(db.form(), row);

  // Three statements in all: the lookup, one statement left unchecked and the PriceList check,
  // with no second lookup even though intMatchStrippedPartNo is 1.
  ASSERT_EQ(log.all().size(), 3u);
  EXPECT_EQ(log.all()[0], "Select UpRec, PartID From Pta7 Where FPartNO = '123457'");
  EXPECT_EQ(log.all()[2], "Select PartNO From PriceList Where BrandID = 7 And PartNO = '12-34/5 7'");
  EXPECT_EQ(db.Text("SELECT PartNO FROM PriceList"), "12-34/5 7");
}

// Display prices reach every matched part, whatever its UpRec and whatever
// intUpdateNames; blank ones never, padded ones as they came.
TEST_P(UpdateP48P49, DisplayPricesAlways) {
  struct Case {
    const char* name;
    std::int16_t upRec;
    std::int16_t updateNames;
    const char* disPrice;
    const char* disSale;
    const char* storedDisPrice;
    const char* storedDisSale;
    const char* storedEName;
  };
  // UpRec 4 and intUpdateNames 0 each keep EName at "OLD", yet the display prices are still
  // stored. Padded values are stored untrimmed. "   " and "" count as blank and leave the columns
  // null.
  const Case cases[] = {
      {"OpenPart", 0, 1, "100.-", "90.-", "100.-", "90.-", "NEW"},
      {"UpRecSet", 4, 1, "100.-", "90.-", "100.-", "90.-", "OLD"},
      {"NamesOff", 0, 0, "100.-", "90.-", "100.-", "90.-", "OLD"},
      {"PaddedKeepBlanks", 0, 1, " 100", "90 ", " 100", "90 ", "NEW"},
      {"BlanksNotWritten", 0, 1, "   ", "", "<null>", "<null>", "NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db(GetParam().label, {OldPart(801, "A", "123456", c.upRec)});
    db.form().intUpdateNames = c.updateNames;
    // "12-3456" strips to "123456", so part 801 is found.
    UpdateRow row = MakeUpdateRow("A", "12-3456");
    row.EName = "NEW";
    row.DisPrice = c.disPrice;
    row.DisSale = c.disSale;  // prices 0 do not hold the display prices back
    GetParam().routine(db.form(), row);
    EXPECT_EQ(db.Part(801, "DisPrice"), c.storedDisPrice);
    EXPECT_EQ(db.Part(801, "DisSale"), c.storedDisSale);
    EXPECT_EQ(db.Part(801, "EName"), c.storedEName);
  }
}

// Unlike P.45, these routines write the Price and Sale columns and store IndTName as the Thai sort
// key of TName. The Sale table also gets the Thai name and the model.
TEST_P(UpdateP48P49, TextsAndPricesOfAMatchedPart) {
  UpdateDb db(GetParam().label, Parts());
  UpdateRow row = MakeUpdateRow("A", "12-34-56");
  row.AltNO_1 = "ALT";
  row.EName = "FILTER";
  row.TName = "ไส้กรอง";
  row.Model_1 = "SEDAN";
  row.Description = "D";
  row.Import = "JP";
  row.Price = Money(100);
  row.Sale = Money(90);
  EXPECT_EQ(GetParam().routine(db.form(), row), 0);

  EXPECT_EQ(db.Part(801, "lAtNO"), "ALT");
  EXPECT_EQ(db.Part(801, "EName"), "FILTER");
  EXPECT_EQ(db.Part(801, "TName"), "ไส้กรอง");
  EXPECT_EQ(db.Part(801, "IndTName"), corrisel::MakeThaiSortKey(ado::Value("ไส้กรอง")));
  EXPECT_EQ(db.Part(801, "Model"), "SEDAN");
  EXPECT_EQ(db.Part(801, "Description"), "D");
  EXPECT_EQ(db.Part(801, "Import"), "JP");
  EXPECT_EQ(db.Part(801, "Price"), "100");
  EXPECT_EQ(db.Part(801, "Sale"), "90");
  EXPECT_EQ(db.Part(801, "PartNO"), "123456");  // never written
  EXPECT_EQ(db.Text("SELECT APrice FROM Alt7 WHERE AltID = 801"), "100");
  EXPECT_EQ(db.Text("SELECT TName || '|' || Model FROM Sale WHERE PartID = 801"), "ไส้กรอง|SEDAN");
  // The message list stays empty, so a normal update raises no message.
  EXPECT_TRUE(db.fx.host.messages.empty());
}

// Both write every statement of a matched part, the display prices included
// although neither label is one whose parts carry them under the default routine.
TEST_P(UpdateP48P49, EveryStatementOfAMatchedPartInOrder) {
  UpdateDb db(GetParam().label, Parts());
  UpdateRow row = fixtures::MakeFullRow("A", "12-34-56");
  StatementLog log(db.form());

  EXPECT_EQ(GetParam().routine(db.form(), row), 0);

  // Before the full set of writes come the same three lookups: a select, a count and the select
  // again, all on the key "123456".
  std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'",
      "Select Count(PartID) As Rec_Count From Pta7 Where Kind = 'A' And FPartNO = '123456'",
      "Select UpRec, PartID From Pta7 Where Kind = 'A' And FPartNO = '123456'"};
  for (const std::string& s : fixtures::FullRowStatements(801, true)) expected.push_back(s);
  EXPECT_EQ(log.all(), expected);
  EXPECT_EQ(db.Part(801, "DisPrice"), "100.-");
  EXPECT_EQ(db.Part(801, "DisSale"), "90.-");
  EXPECT_TRUE(db.fx.host.messages.empty());
}

// "O'RING-1" and "O'RING 1" both strip to "O'RING1", so the part is found and nothing is queued;
// quotes in the Thai name and in the display price are stored as given.
TEST_P(UpdateP48P49, QuoteInTheNumberIsKeptInTheKey) {
  UpdateDb db(GetParam().label, {OldPart(801, "A", "O'RING-1")});
  UpdateRow row = MakeUpdateRow("A", "O'RING 1");
  row.TName = "ผ้า'เบรก";
  row.DisPrice = "1'0";
  GetParam().routine(db.form(), row);
  EXPECT_EQ(db.Part(801, "TName"), "ผ้า'เบรก");
  EXPECT_EQ(db.Part(801, "DisPrice"), "1'0");
  EXPECT_EQ(db.Count("PriceList"), 0);
}

INSTANTIATE_TEST_SUITE_P(Labels, UpdateP48P49, kLabels, NameOf);

// Both routines issue the same statements for the same row and database.
TEST(UpdateP48P49Same, SameStatements) {
  const std::vector<UpdateRow> rows = [] {
    UpdateRow a = MakeUpdateRow("A", "12-3456");
    a.AltNO_1 = "ALT";
    a.EName = "E";
    a.TName = "ท";
    a.Model_1 = "M";
    a.Description = "D";
    a.Import = "I";
    a.Price = Money(100);
    a.DisPrice = "x";
    a.Sale = Money(90);
    a.DisSale = "y";
    UpdateRow b = MakeUpdateRow("Z", "NOPE");
    b.EName = "Q";
    return std::vector<UpdateRow>{a, b};
  }();
  const std::vector<std::string> p48 = fixtures::StatementsOf(
      "P.48 (Bar)", Parts(), {}, corrisel::UpdateExistingPart_P48Bar, rows);
  const std::vector<std::string> p49 = fixtures::StatementsOf(
      "P.49 (Bar)", Parts(), {}, corrisel::UpdateExistingPart_P49Bar, rows);
  EXPECT_EQ(p48, p49);
  // Guards against the equality passing only because both routines issued nothing.
  EXPECT_FALSE(p48.empty());
}

// The Thai-name write of "P.48 (Bar)" checks the connection with its statement
// already built: a connection that is not open is reported with a message of
// no icon, then the statement runs and fails. The write of "P.49 (Bar)" has no
// such check.
class StatementAtMessageHost : public corrisel::FormHost {
 public:
  // Records strSQL at the moment the message shows, which proves the statement was already built
  // before the connection check.
  struct Shown {
    std::string text;
    int style;
    std::string sql;  // strSQL while the message shows
  };
  void ShowMessage(const corrisel::frmBrisvale& f, const std::string& text, int style) override {
    shown.push_back({text, style, f.strSQL});
  }
  void ProcessEvents(corrisel::frmBrisvale&) override {}
  std::vector<Shown> shown;
};

// Each iteration closes the connection a different way. The first write, with the connection open,
// stores the name and leaves strSQL holding the statement, IndTName before TName. Clearing strSQL
// before the second call makes the recorded sql show that the statement was rebuilt before the
// message appeared.
TEST(UpdateP48Bar, ConnectionNotOpenIsReportedBeforeTheThaiNameIsWritten) {
  using corrisel::update_steps::WritePtaTNameAndSortKey;
  using corrisel::update_steps::WritePtaTNameAndSortKey_Checked;
  const std::string statement = "Update Pta7 Set IndTName = '" +
                                corrisel::MakeThaiSortKey(ado::Value("ไส้กรอง")) +
                                "', TName = 'ไส้กรอง' Where PartID = 801";
  const std::function<void(corrisel::frmBrisvale&)> closings[] = {
      [](corrisel::frmBrisvale& f) { f.cnADO2->Close(); },
      [](corrisel::frmBrisvale& f) { f.cnADO2.reset(); },  // released: a fresh, closed one
  };
  for (const auto& close : closings) {
    StatementAtMessageHost host;
    UpdateDb db("P.48 (Bar)", Parts());
    corrisel::frmBrisvale& f = db.form();
    f.host = &host;
    UpdateRow row = MakeUpdateRow("A", "123456");
    row.TName = "ไส้กรอง";

    // Open: no message, the name is written.
    WritePtaTNameAndSortKey_Checked(f, row, 801, "");
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(db.Part(801, "TName"), "ไส้กรอง");
    EXPECT_EQ(f.strSQL, statement);

    close(f);
    f.strSQL.clear();
    EXPECT_THROW(WritePtaTNameAndSortKey_Checked(f, row, 801, ""), ado::Error);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "cnADO2 ไม่เปิด");
    EXPECT_EQ(host.shown[0].style, 0);
    EXPECT_EQ(host.shown[0].sql, statement);

    // The same write without the check fails without a word.
    EXPECT_THROW(WritePtaTNameAndSortKey(f, row, 801, ""), ado::Error);
    EXPECT_EQ(host.shown.size(), 1u);
    // Points the form back at the fixture's own host, so it no longer refers to this iteration's
    // local host.
    f.host = &db.fx.host;
  }
}

}  // namespace
