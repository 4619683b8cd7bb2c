// The updates of "P.48 (Bar)" and "P.49 (Bar)": parts found by FPartNO, display
// prices written whenever the row carries them, no second lookup.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "helpers/helpers.h"
#include "update/update.h"

namespace {

using corrisel::UpdateRow;
using fixtures::MakePart;
using fixtures::MakeUpdateRow;
using fixtures::Money;
using fixtures::PartRow;
using fixtures::StatementLog;
using fixtures::UpdateDb;

using Routine = std::int16_t (*)(corrisel::frmBrisvale&, UpdateRow&);

struct LabelCase {
  const char* label;
  Routine routine;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

std::string NameOf(const ::testing::TestParamInfo<LabelCase>& info) {
  return info.param.label[3] == '8' ? "P48Bar" : "P49Bar";
}

const auto kLabels = ::testing::Values(LabelCase{"P.48 (Bar)", corrisel::UpdateExistingPart_P48Bar},
                                       LabelCase{"P.49 (Bar)", corrisel::UpdateExistingPart_P49Bar});

std::vector<PartRow> Parts() {
  return {MakePart(801, "A", "123456", 50, 45, 0, "OLD", "เก่า", "OLDMODEL"),
          MakePart(802, "B", "12/34-56", 50, 45, 0, "OLD", "เก่า", "OLDMODEL"),
          MakePart(803, "A", "--", 50, 45, 0, "OLD", "เก่า", "OLDMODEL"),
          MakePart(804, "A", "12345", 50, 45, 0, "OLD", "เก่า", "OLDMODEL")};
}

class UpdateP48P49 : public ::testing::TestWithParam<LabelCase> {};

TEST_P(UpdateP48P49, MatchesByStrippedNumber) {
  struct Case {
    const char* name;
    const char* kind;
    const char* partNo;
    std::vector<std::int32_t> updated;
  };
  const Case cases[] = {
      {"SeparatorsInTheRow", "A", "12-34/5 6", {801}},
      {"BlankKindAnyKind", "", "123456", {801, 802}},
      {"DashesOnlyGiveTheEmptyKey", "A", "--", {803}},
      {"DashedNumber", "A", "12-345", {804}},
      {"BlankedNumber", "A", "123 45", {804}},
      {"NoMatchIsQueued", "C", "12-34/5 6", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db(GetParam().label, Parts());
    UpdateRow row = MakeUpdateRow(c.kind, c.partNo);
    row.EName = "NEW";
    row.Price = Money(100);
    GetParam().routine(db.form(), row);
    for (std::int32_t id : {801, 802, 803, 804}) {
      const bool expected = std::find(c.updated.begin(), c.updated.end(), id) != c.updated.end();
      EXPECT_EQ(db.Part(id, "EName"), expected ? "NEW" : "OLD") << id;
      EXPECT_EQ(db.Part(id, "Price"), expected ? "100" : "50") << id;
    }
    EXPECT_EQ(db.Count("PriceList"), c.updated.empty() ? 1 : 0);
  }
}

TEST_P(UpdateP48P49, LookupsAndQueueStatements) {
  UpdateDb db(GetParam().label, Parts());
  db.form().intMatchStrippedPartNo = 1;  // neither routine reads it
  UpdateRow row = MakeUpdateRow("", "12-34/5 7");
  StatementLog log(db.form());
  GetParam().routine(db.form(), row);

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
  const Case cases[] = {
      {"OpenPart", 0, 1, "100.-", "90.-", "100.-", "90.-", "NEW"},
      {"UpRecSet", 4, 1, "100.-", "90.-", "100.-", "90.-", "OLD"},
      {"NamesOff", 0, 0, "100.-", "90.-", "100.-", "90.-", "OLD"},
      {"PaddedKeepBlanks", 0, 1, " 100", "90 ", " 100", "90 ", "NEW"},
      {"BlanksNotWritten", 0, 1, "   ", "", "<null>", "<null>", "NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDb db(GetParam().label, {MakePart(801, "A", "123456", 50, 45, c.upRec, "OLD")});
    db.form().intUpdateNames = c.updateNames;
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
  EXPECT_TRUE(db.fx.host.messages.empty());
}

TEST_P(UpdateP48P49, QuoteInTheNumberIsKeptInTheKey) {
  UpdateDb db(GetParam().label, {MakePart(801, "A", "O'RING-1", 50, 45, 0, "OLD")});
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
  std::vector<std::string> logs[2];
  const LabelCase labels[] = {{"P.48 (Bar)", corrisel::UpdateExistingPart_P48Bar},
                              {"P.49 (Bar)", corrisel::UpdateExistingPart_P49Bar}};
  for (int i = 0; i < 2; ++i) {
    UpdateDb db(labels[i].label, Parts());
    StatementLog log(db.form());
    for (UpdateRow row : rows) labels[i].routine(db.form(), row);
    logs[i] = log.all();
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_FALSE(logs[0].empty());
}

}  // namespace
