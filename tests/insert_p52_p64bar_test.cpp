// New-part insertion of "P.52", "P.64 (Bar)" and "P.65 (Bar)": the search
// texts that stand before the names, and the lookups that decide whether a
// number is a new part. (Their rows value by value are among the labels of
// insert_later_test.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "insert/later/insert_later.h"

namespace {

using ado::Value;
using fixtures::SqliteFile;
using fixtures::TransferFixture;

using Member = void (*)(corrisel::frmBrisvale&, std::int16_t&);

// A staged row of brand 7.
struct Staged {
  std::string kind, partNo;
  std::string altKind[5], altNo[5];
  std::string eName, tName;
  std::string model1, model2;
  std::string description, import;
  double price = 0, sale = 0;
};

void Stage(SqliteFile& db, const Staged& s) {
  std::vector<Value> v{Value(std::int64_t{7}), s.partNo, s.kind};
  for (int k = 0; k < 5; ++k) {
    v.emplace_back(s.altNo[k]);
    v.emplace_back(s.altKind[k]);
  }
  v.emplace_back(s.eName);
  v.emplace_back(s.tName);
  v.emplace_back(s.model1);
  v.emplace_back(s.model2);
  for (int i = 2; i < 12; ++i) v.emplace_back("");
  v.emplace_back(s.description);
  v.emplace_back(s.import);
  v.emplace_back(s.price);
  v.emplace_back("DIS PRICE");
  v.emplace_back(s.sale);
  v.emplace_back("DIS SALE");
  std::string marks = "?";
  for (int i = 1; i < 33; ++i) marks += ", ?";
  db.Run("INSERT INTO PriceList VALUES (" + marks + ")", v);
}

struct LabelMember {
  const char* label;
  Member member;
};

void PrintTo(const LabelMember& c, std::ostream* os) { *os << c.label; }

const LabelMember kLabels[] = {{"P.52", corrisel::InsertNewParts_P52},
                               {"P.64 (Bar)", corrisel::InsertNewParts_P64Bar},
                               {"P.65 (Bar)", corrisel::InsertNewParts_P64Bar}};

class SearchTextMember : public ::testing::TestWithParam<LabelMember> {};

// A blank Thai name takes the English one, and without models the search
// texts are the trimmed names alone; a Thai name has its own search text.
TEST_P(SearchTextMember, SearchTextsOfTheNames) {
  const LabelMember& c = GetParam();
  fixtures::ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(500));
    Staged thai;
    thai.kind = "1", thai.partNo = "1", thai.eName = "PUMP", thai.tName = "ปั๊ม", thai.model2 = "B";
    Staged blank;
    blank.kind = "1", blank.partNo = "2", blank.eName = "PUMP";
    Staged noName;
    noName.kind = "1", noName.partNo = "3", noName.model1 = "A";
    for (const Staged& s : {thai, blank, noName}) Stage(*db, s);
  }
  fx.OpenConnections();
  std::int16_t chunk = 1;

  c.member(*fx.form, chunk);

  auto db = fx.Parvex();
  const auto texts = [&](const char* partNo) {
    return db->Scalar(std::string("SELECT EFind || '|' || EName || '|' || TFind || '|' || TName "
                                  "|| '|' || Model FROM Pta7 WHERE PartNO = '") + partNo + "'")
        .ToText();
  };
  // Model_1 blank before Model_2 leaves a leading ", " in the model text.
  EXPECT_EQ(texts("1"), "PUMP  , B|PUMP|ปั๊ม  , B|ปั๊ม|, B");
  EXPECT_EQ(texts("2"), "PUMP|PUMP|PUMP|PUMP|");
  EXPECT_EQ(texts("3"), "A||A||A");
}

INSTANTIATE_TEST_SUITE_P(Labels, SearchTextMember, ::testing::ValuesIn(kLabels),
                         [](const ::testing::TestParamInfo<LabelMember>& info) {
                           return fixtures::LabelTestName("", info.param.label);
                         });

// Every statement of two passes as written, and the progress texts: a row
// with a kind, names and models and no alternate (a lone group), then a row
// without a kind whose only alternate, of another kind, stands in slot 2.
TEST(SearchTextMemberStatements, TwoPassesAsWritten) {
  struct Case {
    const char* label;
    Member member;
    std::vector<std::string> statements;
  };
  // "P.64 (Bar)" and "P.65 (Bar)": found by FPartNO (the alternate whatever
  // its kind), 36 values with neither BrandID nor display part number.
  const std::vector<std::string> p64 = {
      "Select PartID From Pta7 Where Kind = '1' And FPartNO = 'AB12C'",
      "Insert Into Pta7 Values( 0, 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', '', 'FILTER  A, B', 'FILTER', "
      "'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, 0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, "
      "'', '' )",
      "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )",
      "Insert Into AltG7 Values( 0, 501, 0 )",
      "Delete From PriceList Where BrandID = 7 And Kind = '1' And PartNO = 'AB-12 C'",
      "Select PartID From Pta7 Where FPartNO = 'AB12D'",
      "Insert Into Pta7 Values( 0, 0, 502, '', 'AB12D', 'AB-12 D', '', '', '', '', 'CAP', 'CAP', 'ฝา', 'ฝา', "
      "'D', '', '', 'TH', 5, 0, 4, 0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', '' )",
      "Insert Into Alt7 Values( 502, '', 'AB-12 D', 5 )",
      "Select PartID From Pta7 Where FPartNO = 'XY9'",
      "Insert Into Pta7 Values( 0, 0, 503, '2', 'XY9', 'XY/9', '', '', '', '', 'CAP', 'CAP', 'ฝา', 'ฝา', "
      "'', '', '', '', 5, 0, 4, 0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', '' )",
      "Insert Into Alt7 Values( 503, '2', 'XY/9', 5 )",
      "Insert Into AltG7 Values( 0, 502, 503 )",
      "Insert Into AltG7 Values( 0, 503, 502 )",
      "Delete From PriceList Where BrandID = 7 And PartNO = 'AB-12 D'"};
  // "P.52": found by kind and PartNO (the alternate with its own kind), 38
  // values with BrandID and the display part number; the key of SUBARU is empty.
  const std::vector<std::string> p52 = {
      "Select PartID From Pta7 Where Kind = '1' And PartNO = 'AB-12 C'",
      "Insert Into Pta7 Values( 0, 501, '1', '', 'AB-12 C', '', '', '', 'FILTER  A, B', 'FILTER', "
      "'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, "
      "'1-AB-12 C', 0, 0, 0, 0, 0, 0 )",
      "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )",
      "Insert Into AltG7 Values( 0, 501, 0 )",
      "Delete From PriceList Where BrandID = 7 And Kind = '1' And PartNO = 'AB-12 C'",
      "Select PartID From Pta7 Where PartNO = 'AB-12 D'",
      "Insert Into Pta7 Values( 0, 502, '', '', 'AB-12 D', '', '', '', 'CAP', 'CAP', 'ฝา', 'ฝา', 'D', '', '', "
      "'TH', 5, 0, 4, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, 'AB-12 D', 0, 0, 0, 0, 0, 0 )",
      "Insert Into Alt7 Values( 502, '', 'AB-12 D', 5 )",
      "Select PartID From Pta7 Where Kind = '2' And PartNO = 'XY/9'",
      "Insert Into Pta7 Values( 0, 503, '2', '', 'XY/9', '', '', '', 'CAP', 'CAP', 'ฝา', 'ฝา', '', '', '', '', "
      "5, 0, 4, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, '2-XY/9', 0, 0, 0, 0, 0, 0 )",
      "Insert Into Alt7 Values( 503, '2', 'XY/9', 5 )",
      "Insert Into AltG7 Values( 0, 502, 503 )",
      "Insert Into AltG7 Values( 0, 503, 502 )",
      "Delete From PriceList Where BrandID = 7 And PartNO = 'AB-12 D'"};
  const Case cases[] = {{"P.52", corrisel::InsertNewParts_P52, p52},
                        {"P.64 (Bar)", corrisel::InsertNewParts_P64Bar, p64},
                        {"P.65 (Bar)", corrisel::InsertNewParts_P64Bar, p64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fixtures::ParvexOptions o;
    o.label = c.label;
    TransferFixture fx(o);
    {
      auto db = fx.Parvex();
      fixtures::SetCounter(*db, "Pta7", Value(500));
      Staged worked;
      worked.kind = "1", worked.partNo = "AB-12 C", worked.eName = "FILTER";
      worked.model1 = "A", worked.model2 = "B";
      worked.import = "JP", worked.price = 100, worked.sale = 90;
      Staged second;
      second.partNo = "AB-12 D", second.eName = "CAP", second.tName = "ฝา";
      second.altKind[1] = "2", second.altNo[1] = "XY/9";
      second.description = "D", second.import = "TH", second.price = 5, second.sale = 4;
      Stage(*db, second);
      Stage(*db, worked);
    }
    fx.OpenConnections();
    fixtures::ParvexStatements log(*fx.form, fx.parvexPath);
    std::int16_t chunk = 3;

    c.member(*fx.form, chunk);

    std::vector<std::string> seen;
    for (const std::string& s : log.statements) {
      const bool partLookup = s.rfind("Select PartID From Pta7 Where ", 0) == 0 &&
                              s.find(" Where PartID = ") == std::string::npos;  // not an id check
      if (partLookup || s.rfind("Insert Into Pta7 ", 0) == 0 || s.rfind("Insert Into Alt7 ", 0) == 0 ||
          s.rfind("Insert Into AltG7 ", 0) == 0 || s.rfind("Delete From PriceList ", 0) == 0)
        seen.push_back(s);
    }
    EXPECT_EQ(seen, c.statements);

    // The events of each pass run before its texts are shown: the second
    // pass's events see the first pass's texts; the last texts stay.
    ASSERT_EQ(fx.host.progress.size(), 2u);
    EXPECT_EQ(fx.host.progress[1].qty, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (1)  50 %");
    EXPECT_EQ(fx.host.progress[1].partNo, "1-AB-12 C - FILTER   A, B");
    EXPECT_EQ(fx.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (0)  100 %");
    EXPECT_EQ(fx.form->txtPartNO.Text, "AB-12 D - ฝา   ");
  }
}

// Which numbers are found as existing parts. Part 701 is kind A, number 12-34
// (key 1234): "P.52" finds it by kind and PartNO, "P.64 (Bar)" by kind and
// the number without separators, and an alternate by that key whatever its
// kind. A part found gets no row; it is grouped with the row's new parts.
TEST(SearchTextMemberLookups, FindExistingPartsByTheLabelsKeys) {
  struct Case {
    const char* name;
    Staged staged;
    int newParts52, newParts64;        // parts added under each label
    bool grouped52, grouped64;        // whether part 701 has a group row afterwards
  };
  Staged byOtherSeparators;
  byOtherSeparators.kind = "A", byOtherSeparators.partNo = "12 34";
  Staged blankKind;
  blankKind.partNo = "12-34";
  Staged otherKind;
  otherKind.kind = "B", otherKind.partNo = "12-34";
  Staged asAlternate;
  asAlternate.kind = "C", asAlternate.partNo = "NEW1";
  asAlternate.altKind[0] = "Z", asAlternate.altNo[0] = "12/34";
  Staged asSameNumberAlternate;  // the alternate with the part's own number and kind
  asSameNumberAlternate.kind = "C", asSameNumberAlternate.partNo = "NEW2";
  asSameNumberAlternate.altKind[0] = "A", asSameNumberAlternate.altNo[0] = "12-34";
  const Case cases[] = {
      {"OtherSeparators", byOtherSeparators, 1, 0, false, true},
      {"BlankKindAnyKind", blankKind, 0, 0, true, true},
      {"OtherKindIsNew", otherKind, 1, 1, false, false},
      {"AlternateUnderAnyKind", asAlternate, 2, 1, false, true},
      {"AlternateWithItsKind", asSameNumberAlternate, 1, 1, true, true},
  };
  for (const LabelMember& l : kLabels) {
    const bool p52 = std::string(l.label) == "P.52";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.label) + " " + c.name);
      fixtures::ParvexOptions o;
      o.label = l.label;
      TransferFixture fx(o);
      {
        auto db = fx.Parvex();
        fixtures::PartRow part;
        part.PartID = 701, part.Kind = "A", part.PartNO = "12-34", part.EName = "OLD";
        fixtures::AddParts(*db, o, {part});
        fixtures::SetCounter(*db, "Pta7", Value(800));
        Stage(*db, c.staged);
      }
      fx.OpenConnections();
      std::int16_t chunk = 1;

      l.member(*fx.form, chunk);

      auto db = fx.Parvex();
      EXPECT_EQ(db->Count("Pta7") - 1, p52 ? c.newParts52 : c.newParts64);
      EXPECT_EQ(db->Count("AltG7", "PartID = 701") > 0, p52 ? c.grouped52 : c.grouped64);
      EXPECT_EQ(db->Scalar("SELECT EName FROM Pta7 WHERE PartID = 701").ToText(), "OLD");
      EXPECT_EQ(db->Count("PriceList"), 0);
    }
  }
}

}  // namespace
