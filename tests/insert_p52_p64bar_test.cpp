// New-part insertion of "P.52", "P.64 (Bar)" and "P.65 (Bar)": part rows with
// search texts before the names, read back position by position from each
// label's parts table, their price rows and groups, and the lookups that
// decide whether a number is a new part.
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

// A staged row of brand 7; the display prices are set so that a row that
// carried them would show it.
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

// A stored row as the values of a positional insert: texts quoted (their
// quotes doubled), numbers bare, Null as NULL.
std::string AsValues(const std::vector<Value>& row) {
  std::string out;
  for (const Value& cell : row) {
    if (!out.empty()) out += ", ";
    if (cell.IsNull()) {
      out += "NULL";
    } else if (cell.IsText()) {
      std::string t;
      for (char ch : cell.ToText()) t += ch == '\'' ? std::string("''") : std::string(1, ch);
      out += "'" + t + "'";
    } else {
      out += cell.ToText();
    }
  }
  return out;
}

std::string StoredRow(SqliteFile& db, const std::string& table, const std::string& idColumn,
                      std::int32_t id) {
  const auto rows = db.Rows("SELECT * FROM " + table + " WHERE " + idColumn + " = " + std::to_string(id));
  if (rows.size() != 1) return std::to_string(rows.size()) + " rows";
  return AsValues(rows[0]);
}

// A staged part with two usable alternates (1 and 3), one that is the part
// itself (2) and one without a number (4); no Thai name, two models.
Staged FullStagedRow() {
  Staged s;
  s.kind = "1";
  s.partNo = "AB-12 C";
  s.altKind[0] = "2", s.altNo[0] = "AB-12 D";
  s.altKind[1] = "3", s.altNo[1] = "AB-12 C";
  s.altKind[2] = "", s.altNo[2] = "X/9";
  s.altKind[3] = "4", s.altNo[3] = "";
  s.eName = "FILTER";
  s.model1 = "A", s.model2 = "B";
  s.description = "DRIVER'S";
  s.import = "JP";
  s.price = 100;
  s.sale = 90.5;
  return s;
}

struct RowsCase {
  const char* label;
  Member member;
  // The stored rows of the main part (501) and the alternates 1 (502) and 3
  // (503), as the values of their inserts.
  std::string main, alternate1, alternate3;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.label; }

const RowsCase kRowsCases[] = {
    {"P.52", corrisel::InsertNewParts_P52,
     // The key of the brand SUBARU is empty under this label.
     "0, 501, '1', '', 'AB-12 C', '2', 'AB-12 D', '', 'FILTER  A, B', 'FILTER', 'FILTER  A, B', "
     "'FILTER', 'DRIVER''S', 'A, B', '', 'JP', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, "
     "'1-AB-12 C', 0, 0, 0, 0, 0, 0",
     "0, 502, '2', '', 'AB-12 D', '', '', '', 'FILTER  A, B', 'FILTER', 'FILTER  A, B', 'FILTER', "
     "'', 'A, B', '', '', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, '2-AB-12 D', 0, 0, 0, "
     "0, 0, 0",
     "0, 503, '', '', 'X/9', '', '', '', 'FILTER  A, B', 'FILTER', 'FILTER  A, B', 'FILTER', '', "
     "'A, B', '', '', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, 'X/9', 0, 0, 0, 0, 0, 0"},
    {"P.64 (Bar)", corrisel::InsertNewParts_P64Bar,
     "0, 0, 501, '1', 'AB12C', 'AB-12 C', '2', 'AB-12 D', '', '', 'FILTER  A, B', 'FILTER', "
     "'FILTER  A, B', 'FILTER', 'DRIVER''S', 'A, B', '', 'JP', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, 0, "
     "'', '', 0, 0, 0, '', ''",
     "0, 0, 502, '2', 'AB12D', 'AB-12 D', '', '', '', '', 'FILTER  A, B', 'FILTER', 'FILTER  A, B', "
     "'FILTER', '', 'A, B', '', '', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', ''",
     "0, 0, 503, '', 'X9', 'X/9', '', '', '', '', 'FILTER  A, B', 'FILTER', 'FILTER  A, B', "
     "'FILTER', '', 'A, B', '', '', 100, 0, 90.5, 0, 0, '', 0, 0, 0, 0, 0, '', '', 0, 0, 0, '', ''"},
};

std::vector<RowsCase> RowsCases() {
  std::vector<RowsCase> cases(std::begin(kRowsCases), std::end(kRowsCases));
  // "P.65 (Bar)" has the table and the member of "P.64 (Bar)".
  RowsCase p65 = cases[1];
  p65.label = "P.65 (Bar)";
  cases.push_back(p65);
  return cases;
}

class SearchTextMember : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SearchTextMember, WritesPartRowsPriceRowsAndTheGroup) {
  const RowsCase& c = GetParam();
  fixtures::ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(500));
    Stage(*db, FullStagedRow());
  }
  fx.OpenConnections();
  std::int16_t chunk = 3;

  c.member(*fx.form, chunk);

  auto db = fx.Parvex();
  EXPECT_EQ(StoredRow(*db, "Pta7", "PartID", 501), c.main);
  EXPECT_EQ(StoredRow(*db, "Pta7", "PartID", 502), c.alternate1);
  EXPECT_EQ(StoredRow(*db, "Pta7", "PartID", 503), c.alternate3);
  EXPECT_EQ(db->Count("Pta7"), 3);
  EXPECT_EQ(StoredRow(*db, "Alt7", "AltID", 501), "501, '1', 'AB-12 C', 100");
  EXPECT_EQ(StoredRow(*db, "Alt7", "AltID", 502), "502, '2', 'AB-12 D', 100");
  EXPECT_EQ(StoredRow(*db, "Alt7", "AltID", 503), "503, '', 'X/9', 100");
  // One group of the three parts: every member names the two others.
  for (std::int32_t id : {501, 502, 503})
    EXPECT_EQ(db->Count("AltG7", "PartID = " + std::to_string(id) + " AND AltID IN (501, 502, 503) "
                                 "AND AltID <> PartID"),
              2)
        << id;
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 503);
  EXPECT_EQ(fx.form->txtPartNO.Text, "1-AB-12 C - FILTER   A, B");
  EXPECT_EQ(chunk, 3);
}

// A blank Thai name takes the English one, and without models the search
// texts are the trimmed names alone; a Thai name has its own search text.
TEST_P(SearchTextMember, SearchTextsOfTheNames) {
  const RowsCase& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Labels, SearchTextMember, ::testing::ValuesIn(RowsCases()),
                         [](const ::testing::TestParamInfo<RowsCase>& info) {
                           return fixtures::LabelTestName("", info.param.label);
                         });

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
  const struct {
    const char* label;
    Member member;
  } labels[] = {{"P.52", corrisel::InsertNewParts_P52},
                {"P.64 (Bar)", corrisel::InsertNewParts_P64Bar},
                {"P.65 (Bar)", corrisel::InsertNewParts_P64Bar}};
  for (const auto& l : labels) {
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
