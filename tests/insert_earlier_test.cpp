// New-part insertion of the earlier schema labels: part rows by position,
// price rows, alternate groups, staged-row deletes, counters, progress and
// what a failing row leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <optional>
#include <tuple>
#include <vector>

#include "fixtures/insert_support.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "helpers/helpers.h"
#include "insert/insertion_loop.h"

namespace {

using fixtures::ExpectNumber;
using fixtures::ExpectText;
using fixtures::InsertAndHandle;
using fixtures::Tokens;

using ado::Value;
using fixtures::ParvexOptions;
using fixtures::SqliteFile;
using fixtures::TransferFixture;

// ---------------------------------------------------------------------------
// Staged rows and existing parts

struct Staged {
  std::string partNo, kind;
  std::string altNo[5], altKind[5];
  std::string eName, tName;
  std::vector<std::string> models;  // up to 12, the rest blank
  std::string description, import;
  double price = 0;
  double sale = 0;
  std::int32_t brand = 7;
};

void Stage(SqliteFile& db, const Staged& s) {
  std::vector<Value> v{Value(std::int64_t{s.brand}), s.partNo, s.kind};
  for (int k = 0; k < 5; ++k) {
    v.emplace_back(s.altNo[k]);
    v.emplace_back(s.altKind[k]);
  }
  v.emplace_back(s.eName);
  v.emplace_back(s.tName);
  for (int i = 0; i < 12; ++i) v.emplace_back(i < static_cast<int>(s.models.size()) ? s.models[i] : "");
  v.emplace_back(s.description);
  v.emplace_back(s.import);
  v.emplace_back(s.price);
  v.emplace_back("dis price");
  v.emplace_back(s.sale);
  v.emplace_back("dis sale");
  std::string marks = "?";
  for (int i = 1; i < 33; ++i) marks += ", ?";
  db.Run("INSERT INTO PriceList VALUES (" + marks + ")", v);
}

void AddPart(SqliteFile& db, std::int32_t partId, const std::string& kind, const std::string& partNo) {
  db.Run("INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO, EName) VALUES (0, ?, ?, ?, 'OLD')",
         {Value(std::int64_t{partId}), kind, partNo});
}

// ---------------------------------------------------------------------------
// Expected part rows, position by position

// One new part as the tests expect it in Pta7.
struct ExpectedPart {
  bool isMain = true;
  std::int64_t id = 0;
  std::string kind, fKey, partNo, altKind1, altNo1, eName, indTName, tName, description, model, import;
  double price = 0, sale = 0;
  std::string display;
  int priceDiffers = 0;
};

// The layout of a label's part row, one token per position:
// numbers stand for themselves; T/F are the stored flags; '' an empty text;
// ID K FK P AK AN EN IT TN DE MO IM PR SA BR DP are the part's values;
// NEW is 1 for a main part, 0 for an alternate; PD whether sale differs from
// price; DT the call's Thai date number.
const char* const kV31Layout =
    "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0";

struct LabelCase {
  std::string label;
  const char* layout;
  std::string runAfterSale;  // the statement text between the sale price and BrandID
  std::string altRunAfterSale = runAfterSale;  // the same in an alternate-part row
};

std::vector<LabelCase> LabelCases() {
  const std::string v31Run = ", 0, True, False, '', 0, 0, 0, 0, 0, ";
  return {
      {"Ver 3.1 SQL", kV31Layout, ", 0, 1, 0, '', 0, 0, 0, 0, 0, "},
      {"V.31", kV31Layout, v31Run},
      {"V.32", kV31Layout, v31Run},
      {"V.33",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 T F F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       ", 0, True, False, False, '', 0, 0, 0, 0, 0, "},
      {"V.34",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 0 0 0 NEW PD '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       ", 0, 0, 0, 0, 1, 1, '', 0, 0, 0, 0, 0, ", ", 0, 0, 0, 0, 0, 1, '', 0, 0, 0, 0, 0, "},
      {"V.41", kV31Layout, v31Run},
      {"V.42",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       ", 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, "},
      {"V.43",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       ", 0, 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, "},
      {"V.45",
       "0 ID K FK P AK AN '' EN IT TN '' MO DE '' IM '' PR 0 SA 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       v31Run},
      {"V.46 (Bar)",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 T F '' '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0 DT",
       ", 0, True, False, '', '', 0, 0, 0, 0, 0, "},
      {"V.51", kV31Layout, v31Run},
      {"V.61", kV31Layout, v31Run},
      {"P.42", kV31Layout, v31Run},
  };
}

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

void ExpectPartRow(SqliteFile& db, const char* layout, const ExpectedPart& e, std::int32_t dateNumber) {
  SCOPED_TRACE("part " + std::to_string(e.id) + " " + e.display);
  const auto rows = db.Rows("SELECT * FROM Pta7 WHERE PartID = " + std::to_string(e.id));
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  const auto tokens = Tokens(layout);
  ASSERT_EQ(row.size(), tokens.size()) << "the table has one column per value";
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const size_t pos = i + 1;
    const Value& c = row[i];
    if (t == "''") ExpectText(c, "", pos);
    else if (t == "ID") ExpectNumber(c, static_cast<double>(e.id), pos);
    else if (t == "K") ExpectText(c, e.kind, pos);
    else if (t == "FK") ExpectText(c, e.fKey, pos);
    else if (t == "P") ExpectText(c, e.partNo, pos);
    else if (t == "AK") ExpectText(c, e.isMain ? e.altKind1 : "", pos);
    else if (t == "AN") ExpectText(c, e.isMain ? e.altNo1 : "", pos);
    else if (t == "EN") ExpectText(c, e.eName, pos);
    else if (t == "IT") ExpectText(c, e.indTName, pos);
    else if (t == "TN") ExpectText(c, e.tName, pos);
    else if (t == "DE") ExpectText(c, e.isMain ? e.description : "", pos);
    else if (t == "MO") ExpectText(c, e.model, pos);
    else if (t == "IM") ExpectText(c, e.isMain ? e.import : "", pos);
    else if (t == "PR") ExpectNumber(c, e.price, pos);
    else if (t == "SA") ExpectNumber(c, e.sale, pos);
    else if (t == "BR") ExpectNumber(c, 7, pos);
    else if (t == "DP") ExpectText(c, e.display, pos);
    else if (t == "T") ExpectNumber(c, 1, pos);
    else if (t == "F") ExpectNumber(c, 0, pos);
    else if (t == "NEW") ExpectNumber(c, e.isMain ? 1 : 0, pos);
    else if (t == "PD") ExpectNumber(c, e.priceDiffers, pos);
    else if (t == "DT") ExpectNumber(c, dateNumber, pos);
    else ExpectNumber(c, std::stod(t), pos);
  }
}

using Triple = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

std::vector<Triple> GroupRows(SqliteFile& db) {
  std::vector<Triple> out;
  for (const auto& r : db.Rows("SELECT * FROM AltG7"))
    out.emplace_back(r[0].ToLong(), r[1].ToLong(), r[2].ToLong());
  std::sort(out.begin(), out.end());
  return out;
}

struct PriceRowSeen {
  std::int64_t id;
  std::string kind, partNo;
  double price;
  bool operator==(const PriceRowSeen& o) const {
    return id == o.id && kind == o.kind && partNo == o.partNo && price == o.price;
  }
  bool operator<(const PriceRowSeen& o) const { return id < o.id; }
};

std::ostream& operator<<(std::ostream& os, const PriceRowSeen& p) {
  return os << "(" << p.id << ", '" << p.kind << "', '" << p.partNo << "', " << p.price << ")";
}

std::vector<PriceRowSeen> PriceRows(SqliteFile& db) {
  std::vector<PriceRowSeen> out;
  for (const auto& r : db.Rows("SELECT * FROM Alt7"))
    out.push_back({r[0].ToLong(), r[1].ToText(), r[2].ToText(), r[3].ToDouble()});
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------
// Every label: a part with new and existing alternates, a part that exists,
// a blank kind.

class InsertEarlierLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(InsertEarlierLabelTest, WritesPartsPricesGroupsAndConsumesTheStagedRows) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    AddPart(*db, 500, "Z", "33333");  // an alternate named without its kind
    AddPart(*db, 501, "A", "44'44");  // the second staged row's own part

    Staged a;
    a.partNo = "11111-AA000";
    a.kind = "A";
    a.altNo[0] = "22222-BB000", a.altKind[0] = "B";  // new
    a.altNo[1] = "33333", a.altKind[1] = "";         // exists with another kind
    a.altNo[2] = "11111-AA000", a.altKind[2] = "C";  // the part itself: skipped
    a.altNo[3] = "", a.altKind[3] = "D";             // no number: skipped
    a.altNo[4] = "22222-BB000", a.altKind[4] = "B";  // same as the first: found again
    a.eName = "O'RING 10";
    a.tName = "";
    a.models = {"IMPREZA", "", "FORESTER"};
    a.description = "FRONT";
    a.import = "JP";
    a.price = 120.5;
    a.sale = 99.25;
    Stage(*db, a);

    Staged b;
    b.partNo = "44'44";
    b.kind = "A";
    b.eName = "NUT";
    b.tName = "น็อต";
    b.price = 5;
    b.sale = 5;
    Stage(*db, b);

    Staged blank;
    blank.partNo = "55555";
    blank.eName = "FILTER";
    blank.tName = "ไส้กรองเครื่อง";
    blank.models = {"LEGACY"};
    blank.price = 10;
    blank.sale = 10;
    Stage(*db, blank);

    Staged sameNumber = blank;  // removed by the blank kind's delete
    sameNumber.kind = "C";
    sameNumber.eName = "NEVER";
    Stage(*db, sameNumber);

    Staged otherBrand = a;
    otherBrand.brand = 8;
    Stage(*db, otherBrand);
  }
  fx.OpenConnections();
  std::vector<std::string> statements;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    statements.push_back(sql);
  };
  const std::int32_t dateBefore = corrisel::TodayThaiDateNumber();

  std::int16_t chunk = 3;
  EXPECT_EQ(corrisel::InsertNewParts(*fx.form, chunk), 0);
  EXPECT_EQ(chunk, 3);
  const std::int32_t dateAfter = corrisel::TodayThaiDateNumber();

  auto db = fx.Parvex();
  std::int32_t dateNumber = dateBefore;
  if (c.label == "V.46 (Bar)") {
    const Value stored = db->Scalar("SELECT Unnamed_DateAdd FROM Pta7 WHERE PartID = 42");
    if (!stored.IsEmpty() && stored.ToLong() == dateAfter) dateNumber = dateAfter;
  }

  ExpectedPart mainA;
  mainA.id = 42;
  mainA.kind = "A";
  mainA.partNo = "11111-AA000";
  mainA.altKind1 = "B";
  mainA.altNo1 = "22222-BB000";
  mainA.eName = mainA.tName = mainA.indTName = "O'RING 10";
  mainA.description = "FRONT";
  mainA.model = "IMPREZA, FORESTER";
  mainA.import = "JP";
  mainA.price = 120.5;
  mainA.sale = 99.25;
  mainA.display = "A-11111-AA000";
  mainA.priceDiffers = 1;
  ExpectPartRow(*db, c.layout, mainA, dateNumber);

  ExpectedPart altB = mainA;
  altB.isMain = false;
  altB.id = 43;
  altB.kind = "B";
  altB.partNo = "22222-BB000";
  altB.display = "B-22222-BB000";
  ExpectPartRow(*db, c.layout, altB, dateNumber);

  ExpectedPart blankKind;
  blankKind.id = 44;
  blankKind.kind = "";
  blankKind.partNo = "55555";
  blankKind.eName = "FILTER";
  blankKind.tName = "ไส้กรองเครื่อง";
  blankKind.indTName = "สไ้กรองคเรื่อง";
  blankKind.model = "LEGACY";
  blankKind.price = 10;
  blankKind.sale = 10;
  blankKind.display = "55555";
  blankKind.priceDiffers = 0;
  ExpectPartRow(*db, c.layout, blankKind, dateNumber);

  // No other part was written; the existing ones are untouched.
  EXPECT_EQ(db->Count("Pta7"), 5);
  EXPECT_EQ(db->Count("Pta7", "PartID IN (500, 501) AND EName = 'OLD'"), 2);

  // One price row per new part, with the staged row's list price, and the
  // single placeholder row.
  const std::vector<PriceRowSeen> expectedPrices = {
      {0, "", "", 0}, {42, "A", "11111-AA000", 120.5}, {43, "B", "22222-BB000", 120.5}, {44, "", "55555", 10}};
  EXPECT_EQ(PriceRows(*db), expectedPrices);

  // The part, its new alternate and the existing one form one group; the
  // existing part without alternates and the blank-kind part stand alone.
  const std::vector<Triple> expectedGroups = {{0, 42, 43}, {0, 42, 500}, {0, 43, 42}, {0, 43, 500},
                                              {0, 44, 0},  {0, 500, 42}, {0, 500, 43}, {0, 501, 0}};
  EXPECT_EQ(GroupRows(*db), expectedGroups);

  // Every staged row of the brand is gone, the other brand's row stays.
  EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
  EXPECT_EQ(db->Count("PriceList", "BrandID = 8"), 1);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 44);

  // Three passes for four counted rows: the last line still shows one row left.
  ASSERT_EQ(fx.host.progress.size(), 3u);
  EXPECT_EQ(fx.host.progress[1].qty, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (3)  25 %");
  EXPECT_EQ(fx.host.progress[2].qty, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (2)  50 %");
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (1)  75 %");

  // The two part rows' statements as written, byte for byte.
  const bool v45 = c.label == "V.45";
  const std::string names = "'O''RING 10', 'O''RING 10', 'O''RING 10', ";
  const std::string mainMiddle = v45 ? "'', 'IMPREZA, FORESTER', 'FRONT', '', 'JP', '', "
                                     : "'FRONT', 'IMPREZA, FORESTER', '', 'JP', '', ";
  const std::string altMiddle = v45 ? "'', 'IMPREZA, FORESTER', '', '', '', '', "
                                    : "'', 'IMPREZA, FORESTER', '', '', '', ";
  const std::string end = (c.label == "V.46 (Bar)" ? ", " + std::to_string(dateNumber) : "") + " )";
  const std::string mainStatement =
      "Insert Into Pta7 Values( 0, 42, 'A', '', '11111-AA000', 'B', '22222-BB000', '', " + names +
      mainMiddle + "120.5, 0, 99.25" + c.runAfterSale + "7, 0, 0, 'A-11111-AA000', 0, 0, 0, 0, 0, 0, 0" + end;
  const std::string altStatement = "Insert Into Pta7 Values( 0, 43, 'B', '', '22222-BB000', '', '', '', " + names +
                                   altMiddle + "120.5, 0, 99.25" + c.altRunAfterSale +
                                   "7, 0, 0, 'B-22222-BB000', 0, 0, 0, 0, 0, 0, 0" + end;
  for (const std::string& expected : {mainStatement, altStatement})
    EXPECT_NE(std::find(statements.begin(), statements.end(), expected), statements.end()) << expected;
}

// A whole transfer on each label's database: one price-list row updates an
// existing part, one becomes a new part with its alternate.
TEST_P(InsertEarlierLabelTest, WholeTransferUpdatesAndInserts) {
  ParvexOptions o;
  o.label = GetParam().label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    AddPart(*db, 5, "A", "OLD1");
    fixtures::SetCounter(*db, "Pta7", Value(5));
    fixtures::PriceRow known;
    known.Kind = "A";
    known.PartNO = "OLD1";
    known.EName = "RENAMED";
    known.TName = "ชื่อใหม่";
    known.Price = 55;
    known.Sale = 50;
    fixtures::PriceRow fresh;
    fresh.Kind = "A";
    fresh.PartNO = "NEW1";
    fresh.AKind[0] = "A";
    fresh.AltNO[0] = "NEW1-ALT";
    fresh.EName = "FRESH";
    fresh.TName = "ใหม่";
    fresh.Model[0] = "XV";
    fresh.Price = 100;
    fresh.Sale = 90;
    fixtures::BuildPriceList(fx.priceListPath, {{1, {known, fresh}}});
  }
  corrisel::cmdUpDate_Click(*fx.form);
  ASSERT_FALSE(fx.host.messages.empty());
  EXPECT_EQ(fx.host.messages.back().text, "เสร็จแล้วจ้า");

  auto db = fx.Parvex();
  const auto old = db->Rows("SELECT EName, TName, Price, Sale FROM Pta7 WHERE PartID = 5");
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0][0].ToText(), "RENAMED");
  EXPECT_EQ(old[0][1].ToText(), "ชื่อใหม่");
  EXPECT_DOUBLE_EQ(old[0][2].ToDouble(), 55);
  EXPECT_DOUBLE_EQ(old[0][3].ToDouble(), 50);
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'NEW1' AND Price = 100 AND Sale = 90 AND Model = 'XV'"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'NEW1-ALT'"), 1);
  EXPECT_EQ(db->Count("Pta7"), 3);
  // The new part (6) and its alternate (7) pair both ways; the updated part
  // gets no group row.
  EXPECT_EQ(GroupRows(*db), (std::vector<Triple>{{0, 6, 7}, {0, 7, 6}}));
  EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
}

INSTANTIATE_TEST_SUITE_P(Labels, InsertEarlierLabelTest, ::testing::ValuesIn(LabelCases()),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           std::string n;
                           for (char ch : info.param.label)
                             if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
                           return n;
                         });

// ---------------------------------------------------------------------------
// The statements of one transaction, in order

TEST(InsertEarlier, OneRowRunsItsStatementsInOrder) {
  TransferFixture fx;  // V.31
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    Staged s;
    s.partNo = "X1";
    s.kind = "A";
    s.eName = "CLIP";
    s.tName = "คลิป";
    s.models = {"XV"};
    s.description = "D";
    s.import = "TH";
    s.price = 12.5;
    s.sale = 300;
    Stage(*db, s);
  }
  fx.OpenConnections();
  std::vector<std::string> seen;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (sql.find("LastID") == std::string::npos) seen.push_back(sql);
  };
  std::int16_t chunk = 1;
  corrisel::InsertNewParts(*fx.form, chunk);

  const std::vector<std::string> expected = {
      "Select Count(PartNO) As Rec_Count From PriceList Where BrandID = 7",
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
      "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, "
      "Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From PriceList Where "
      "BrandID = 7 Order By PartNO",
      "Select PartID From Pta7 Where Kind = 'A' And PartNO = 'X1'",
      "Select PartID From Pta7 Where PartID = 42",
      "Select AltID From Alt7 Where AltID = 42",
      "Select PartID From AltG7 Where PartID = 42",
      "Insert Into Pta7 Values( 0, 42, 'A', '', 'X1', '', '', '', 'CLIP', 'คลิป', 'คลิป', 'D', 'XV', '', 'TH', '', "
      "12.5, 0, 300, 0, True, False, '', 0, 0, 0, 0, 0, 7, 0, 0, 'A-X1', 0, 0, 0, 0, 0, 0, 0 )",
      "Insert Into Alt7 Values( 42, 'A', 'X1', 12.5 )",
      "Insert Into AltG7 Values( 0, 42, 0 )",
      "Delete From PriceList Where BrandID = 7 And Kind = 'A' And PartNO = 'X1'",
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
      "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, "
      "Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From PriceList Where "
      "BrandID = 7 Order By PartNO",
      "Delete From AltG7 Where PartID = 0",
      "Delete From Alt7 Where AltID = 0",
      "Insert Into Alt7 Values( 0, '', '', 0 )",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fx.form->cnADO2->State(), 1);
  EXPECT_EQ(fx.form->rsList->State(), 0);
  EXPECT_EQ(fx.form->rsFind->State(), 0);
}

TEST(InsertEarlier, BlankKindIsLookedUpAndDeletedByNumberAlone) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(9));
    AddPart(*db, 3, "Q", "B-7");
    Staged s;
    s.partNo = "B-7";
    s.eName = "CAP";
    s.tName = "ฝา";
    Stage(*db, s);
  }
  fx.OpenConnections();
  std::vector<std::string> seen;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  std::int16_t chunk = 2;
  corrisel::InsertNewParts(*fx.form, chunk);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Select PartID From Pta7 Where PartNO = 'B-7'"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Delete From PriceList Where BrandID = 7 And PartNO = 'B-7'"),
            seen.end());
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7"), 1);  // the part of another kind counts as found
  EXPECT_EQ(GroupRows(*db), (std::vector<Triple>{{0, 3, 0}}));
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 9);
  EXPECT_EQ(fx.form->txtPartNO.Text, "B-7 - ฝา   ");
}

TEST(InsertEarlier, PartKeyFollowsTheBrand) {
  ParvexOptions o;
  o.brandName = "BENZ";
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    Staged s;
    s.partNo = "A 000-123/45";
    s.kind = "M";
    s.altNo[0] = "B 9-9", s.altKind[0] = "";
    s.eName = "SEAL";
    Stage(*db, s);
  }
  fx.OpenConnections();
  std::int16_t chunk = 1;
  corrisel::InsertNewParts(*fx.form, chunk);
  auto db = fx.Parvex();
  // No counter row yet: the first part gets 1.
  EXPECT_EQ(db->Scalar("SELECT FPartNO FROM Pta7 WHERE PartID = 1").ToText(), "A00012345");
  EXPECT_EQ(db->Scalar("SELECT FPartNO FROM Pta7 WHERE PartID = 2").ToText(), "B99");
  EXPECT_EQ(db->Scalar("SELECT Unnamed_DisplayPartNO FROM Pta7 WHERE PartID = 2").ToText(), "B 9-9");
}

TEST(InsertEarlier, PriceDiffersComparesTheCurrencyValuesExactly) {
  struct Case {
    double price, sale;
    int expected;
  };
  const Case cases[] = {{10, 10, 0}, {10, 10.0001, 1}, {10, 0, 1}, {0, 0, 0}, {0, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " / " + std::to_string(c.sale));
    ParvexOptions o;
    o.label = "V.34";
    TransferFixture fx(o);
    {
      auto db = fx.Parvex();
      Staged s;
      s.partNo = "P1";
      s.kind = "A";
      s.altNo[0] = "P2", s.altKind[0] = "A";
      s.eName = "X";
      s.price = c.price;
      s.sale = c.sale;
      Stage(*db, s);
    }
    fx.OpenConnections();
    std::int16_t chunk = 1;
    corrisel::InsertNewParts(*fx.form, chunk);
    auto db = fx.Parvex();
    const auto rows = db->Rows("SELECT PartID, Unnamed_NewPart, Unnamed_PriceDiffers FROM Pta7 ORDER BY PartID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].ToLong(), 1);  // main part
    EXPECT_EQ(rows[1][1].ToLong(), 0);  // alternate
    EXPECT_EQ(rows[0][2].ToLong(), c.expected);
    EXPECT_EQ(rows[1][2].ToLong(), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Progress

TEST(InsertEarlier, ProgressLinePerRowAndEventsOncePerRow) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    for (const char* n : {"P1", "P2", "P3", "P4"}) {
      Staged s;
      s.partNo = n;
      s.kind = std::string(n) == "P2" ? "" : "K";
      s.eName = std::string("E") + n;
      s.tName = std::string(n) == "P3" ? "" : std::string("T") + n;  // P3 shows its English name
      s.models = {" M1 ", "", "M3"};
      Stage(*db, s);
    }
  }
  fx.OpenConnections();
  fx.form->txtQTY.Text = "before";
  fx.form->txtPartNO.Text = "before";
  std::int16_t chunk = 0;
  corrisel::InsertNewParts(*fx.form, chunk);

  // Events run before each row's texts are shown, so each one sees the
  // previous row's texts.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"before", "before"},
      {"กำลังเพิ่มข้อมูลใหม่  SUBARU_0  (3)  25 %", "K-P1 - TP1   M1, M3"},
      {"กำลังเพิ่มข้อมูลใหม่  SUBARU_0  (2)  50 %", "P2 - TP2   M1, M3"},
      {"กำลังเพิ่มข้อมูลใหม่  SUBARU_0  (1)  75 %", "K-P3 - EP3   M1, M3"},
  };
  ASSERT_EQ(fx.host.progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fx.host.progress[i].qty, expected[i].first) << i;
    EXPECT_EQ(fx.host.progress[i].partNo, expected[i].second) << i;
  }
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU_0  (0)  100 %");
  EXPECT_EQ(fx.form->txtPartNO.Text, "K-P4 - TP4   M1, M3");
}

TEST(InsertEarlier, NoStagedRowLeavesTheTextBoxesAndWritesOnlyThePlaceholder) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    Staged other;
    other.partNo = "P1";
    other.brand = 8;
    Stage(*db, other);
  }
  fx.OpenConnections();
  // The old connection object is gone (its address may well be reused).
  const std::weak_ptr<const void> before = fx.form->cnADO2->Lifetime();
  fx.form->txtQTY.Text = "q";
  fx.form->txtPartNO.Text = "p";
  std::int16_t chunk = 5;
  corrisel::InsertNewParts(*fx.form, chunk);
  EXPECT_TRUE(before.expired());  // renewed
  EXPECT_EQ(fx.form->cnADO2->State(), 1);
  EXPECT_EQ(fx.form->txtQTY.Text, "q");
  EXPECT_EQ(fx.form->txtPartNO.Text, "p");
  EXPECT_TRUE(fx.host.progress.empty());
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7"), 0);
  EXPECT_EQ(PriceRows(*db), (std::vector<PriceRowSeen>{{0, "", "", 0}}));
  EXPECT_EQ(db->Count("PriceList"), 1);
}

TEST(InsertEarlier, ProgressLineTakesNoShareOfAZeroTotal) {
  EXPECT_EQ(corrisel::InsertionProgressLine("SUBARU", 2, 0, 1), "กำลังเพิ่มข้อมูลใหม่  SUBARU_2  (-1)  0 %");
  EXPECT_EQ(corrisel::InsertionProgressLine("SUBARU", 2, 3, 1), "กำลังเพิ่มข้อมูลใหม่  SUBARU_2  (2)  33 %");
  EXPECT_EQ(corrisel::InsertionProgressLine("SUBARU", 2, 3, 2), "กำลังเพิ่มข้อมูลใหม่  SUBARU_2  (1)  66 %");
}

TEST(InsertEarlier, RowStagedAfterTheCountIsInsertedWithoutDividingByZero) {
  TransferFixture fx;
  fx.OpenConnections();
  bool staged = false;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (!staged && sql.rfind("Select Kind, PartNO", 0) == 0) {
      staged = true;
      Staged s;
      s.partNo = "LATE";
      s.kind = "A";
      s.eName = "LATE";
      Stage(*fx.Parvex(), s);
    }
  };
  std::int16_t chunk = 1;
  corrisel::InsertNewParts(*fx.form, chunk);
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU_1  (-1)  0 %");
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'LATE'"), 1);
  EXPECT_EQ(db->Count("PriceList"), 0);
}

// ---------------------------------------------------------------------------
// Failures

TEST(InsertEarlier, RowThatSurvivesItsDeleteEndsTheCallInsteadOfLooping) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    Staged s;
    s.partNo = "77777 ";  // stored with a blank: the delete by trimmed number misses it
    s.kind = "A";
    s.eName = "STUCK";
    Stage(*db, s);
  }
  fx.OpenConnections();
  int calls = 0;
  fx.host.onEvents = [&](corrisel::frmBrisvale&) {
    if (++calls > 10) throw std::runtime_error("the loop does not end");
  };
  const std::string error = InsertAndHandle(*fx.form, 1);
  EXPECT_NE(error.find("77777"), std::string::npos) << error;
  EXPECT_NE(error.find("PriceList"), std::string::npos) << error;
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7"), 1);  // written once, by the first pass
  EXPECT_EQ(db->Count("PriceList"), 1);
  EXPECT_EQ(fx.host.progress.size(), 1u);
}

// The stuck row is taken, then a row that sorts ahead of it turns up (the
// order among equal part numbers is not fixed on every engine), then the
// stuck row comes back: it is not written a second time.
TEST(InsertEarlier, RowThatSurvivesItsDeleteIsCaughtAfterAnotherRowToo) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    Staged s;
    s.partNo = "M5";
    s.kind = "A ";  // stored with a blank: the delete by trimmed kind misses it
    s.eName = "STUCK";
    Stage(*db, s);
  }
  fx.OpenConnections();
  int stagingQueries = 0;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (sql.rfind("Select Kind, PartNO", 0) == 0 && ++stagingQueries == 2) {
      Staged ahead;
      ahead.partNo = "A0";
      ahead.kind = "A";
      ahead.eName = "AHEAD";
      corrisel::CommitBatches(*fx.form);  // another program gets in between rows
      Stage(*fx.Parvex(), ahead);
    }
  };
  const std::string error = InsertAndHandle(*fx.form, 1);
  EXPECT_NE(error.find("A-M5"), std::string::npos) << error;
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'A0'"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'M5'"), 1);
  EXPECT_EQ(GroupRows(*db), (std::vector<Triple>{{0, 42, 0}, {0, 43, 0}}));
  EXPECT_EQ(fx.host.progress.size(), 2u);
  EXPECT_EQ(db->Count("PriceList"), 1);
}

enum class Failure { CounterGivesNoId, PartRowRefused };

class ThirdRowFailsTest : public ::testing::TestWithParam<Failure> {};

// Five staged rows; the third fails. The first two stay committed, the third
// and the ones after it stay queued, and nothing of the third is left.
TEST_P(ThirdRowFailsTest, EarlierRowsStayCommittedAndTheFailingRowStaysQueued) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    for (int i = 1; i <= 5; ++i) {
      Staged s;
      s.partNo = "R" + std::to_string(i);
      s.kind = "A";
      s.eName = "ROW";
      if (i == 3) s.altNo[0] = "R3-ALT", s.altKind[0] = "A";
      Stage(*db, s);
    }
    if (GetParam() == Failure::PartRowRefused) {
      // Row 3 draws 44 for its part (written) and 45 for its alternate,
      // which an existing part already holds.
      db->Exec("CREATE UNIQUE INDEX Pta7_PartID_Unique ON Pta7 (PartID)");
      AddPart(*db, 45, "Z", "OTHER");
    }
  }
  fx.OpenConnections();
  // Declared here, not in the branch: the stored handler runs long after the
  // branch has ended.
  int events = 0;
  if (GetParam() == Failure::CounterGivesNoId) {
    fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
      if (++events != 3) return;
      corrisel::CommitBatches(f);  // another program gets in between rows
      fx.Parvex()->Exec("UPDATE LastID SET LastID = NULL WHERE NameID = 'Pta7'");
    };
  }
  const std::string error = InsertAndHandle(*fx.form, 1);
  EXPECT_FALSE(error.empty());
  if (GetParam() == Failure::CounterGivesNoId) {
    EXPECT_NE(error.find("Pta7"), std::string::npos) << error;
    EXPECT_NE(error.find("R3"), std::string::npos) << error;
    // What really failed, not only that no id came.
    EXPECT_NE(error.find("Invalid use of Null"), std::string::npos) << error;
  }

  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO IN ('R1', 'R2')"), 2);
  EXPECT_EQ(db->Count("Pta7", "PartNO LIKE 'R3%'"), 0);
  EXPECT_EQ(db->Count("Alt7", "AltID IN (42, 43)"), 2);
  EXPECT_EQ(db->Count("Alt7", "AltID >= 44"), 0);
  EXPECT_EQ(db->Count("AltG7", "PartID IN (42, 43)"), 2);
  EXPECT_EQ(db->Count("AltG7", "PartID >= 44"), 0);
  const auto staged = db->Rows("SELECT PartNO FROM PriceList ORDER BY PartNO");
  ASSERT_EQ(staged.size(), 3u);
  EXPECT_EQ(staged[0][0].ToText(), "R3");
  EXPECT_EQ(staged[1][0].ToText(), "R4");
  EXPECT_EQ(staged[2][0].ToText(), "R5");
  const Value counter = db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'");
  if (GetParam() == Failure::CounterGivesNoId)
    EXPECT_TRUE(counter.IsNull());
  else
    EXPECT_EQ(counter.ToLong(), 43);  // the ids drawn by row 3 went back with it
}

INSTANTIATE_TEST_SUITE_P(Failures, ThirdRowFailsTest,
                         ::testing::Values(Failure::CounterGivesNoId, Failure::PartRowRefused),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           return info.param == Failure::CounterGivesNoId ? std::string("CounterGivesNoId")
                                                                          : std::string("PartRowRefused");
                         });

// The same failure through the click: the transfer queues five price-list
// rows that match no part, the insertion after the table fails in its third
// row, and the click's error handler ends the transfer.
TEST(InsertEarlier, FailingRowEndsTheTransferInTheClicksErrorHandler) {
  TransferFixture fx;
  {
    std::vector<fixtures::PriceRow> rows;
    for (int i = 1; i <= 5; ++i) {
      fixtures::PriceRow r;
      r.Kind = "A";
      r.PartNO = "R" + std::to_string(i);
      r.EName = "ROW";
      r.TName = "แถว";
      r.Price = 10 * i;
      r.Sale = 10 * i;
      rows.push_back(r);
    }
    fixtures::BuildPriceList(fx.priceListPath, {{1, rows}});
    fixtures::SetCounter(*fx.Parvex(), "Pta7", Value(41));
  }
  // At the third row's events the second row's line is still shown.
  const std::string secondRowLine = corrisel::InsertionProgressLine("SUBARU", 1, 5, 2);
  bool broken = false;
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (!broken && f.txtQTY.Text == secondRowLine) {
      broken = true;
      // Another program gets in once the rows so far are committed.
      corrisel::CommitBatches(f);
      fx.Parvex()->Exec("UPDATE LastID SET LastID = NULL WHERE NameID = 'Pta7'");
    }
  };
  corrisel::cmdUpDate_Click(*fx.form);

  EXPECT_TRUE(broken);
  ASSERT_FALSE(fx.host.messages.empty());
  EXPECT_EQ(fx.host.messages.back().text, "ไม่สามรถบันทึกได้");
  EXPECT_TRUE(fx.form->cmdUpDate.Enabled);
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO IN ('R1', 'R2')"), 2);
  EXPECT_EQ(db->Count("Pta7", "PartNO IN ('R3', 'R4', 'R5')"), 0);
  const auto staged = db->Rows("SELECT PartNO FROM PriceList WHERE BrandID = 7 ORDER BY PartNO");
  ASSERT_EQ(staged.size(), 3u);
  EXPECT_EQ(staged[0][0].ToText(), "R3");
}

TEST(InsertEarlier, QuotesInTextsAreWrittenAsTheyAre) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    Staged s;
    s.partNo = "Q'1";
    s.kind = "'";
    s.altNo[0] = "Q'2", s.altKind[0] = "";
    s.eName = "IT'S";
    s.tName = "ที่'";
    s.models = {"A'B"};
    s.description = "D'";
    s.import = "I'";
    Stage(*db, s);
  }
  fx.OpenConnections();
  std::int16_t chunk = 1;
  EXPECT_EQ(InsertAndHandle(*fx.form, chunk), "");
  auto db = fx.Parvex();
  const auto rows = db->Rows(
      "SELECT Kind, PartNO, lAtNO, EName, TName, Description, Model, Import, Unnamed_DisplayPartNO FROM Pta7 "
      "WHERE PartID = 1");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> expected = {"'", "Q'1", "Q'2", "IT'S", "ที่'", "D'", "A'B", "I'", "'-Q'1"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[0][i].ToText(), expected[i]) << i;
  EXPECT_EQ(db->Count("Alt7", "AltNO = 'Q''2'"), 1);
  EXPECT_EQ(db->Count("PriceList"), 0);
}

// ---------------------------------------------------------------------------
// A counter behind its table: a new part never takes a PartID that a part,
// price or group row already holds.

struct BehindCase {
  const char* name;
  std::optional<std::int64_t> counter;  // none: the counter has no row
  const char* occupy;                   // statement that takes the id the counter gives next
  std::int64_t id;                      // the id the counter gives next
  const char* table;
};

void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

class CounterBehindTableTest : public ::testing::TestWithParam<BehindCase> {};

TEST_P(CounterBehindTableTest, RowFailsNamingCounterValueAndTableAndWritesNothing) {
  const BehindCase& c = GetParam();
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    if (c.counter) fixtures::SetCounter(*db, "Pta7", Value(*c.counter));
    db->Exec(c.occupy);
    Staged s;
    s.partNo = "N1";
    s.kind = "A";
    s.eName = "NEW";
    s.altNo[0] = "N1-ALT";
    Stage(*db, s);
  }
  const auto before = fx.Parvex()->Count("Pta7") + fx.Parvex()->Count("Alt7") + fx.Parvex()->Count("AltG7");
  fx.OpenConnections();
  const std::string error = InsertAndHandle(*fx.form, 1);

  EXPECT_NE(error.find("Pta7"), std::string::npos) << error;
  EXPECT_NE(error.find(" " + std::to_string(c.id) + ","), std::string::npos) << error;
  EXPECT_NE(error.find(std::string("table ") + c.table), std::string::npos) << error;
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO LIKE 'N1%'"), 0);
  EXPECT_EQ(db->Count("Pta7") + db->Count("Alt7") + db->Count("AltG7"), before);
  EXPECT_EQ(db->Count("PriceList", "PartNO = 'N1'"), 1);  // still queued
  const Value counter = db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'");
  if (c.counter)
    EXPECT_EQ(counter.ToLong(), *c.counter);
  else
    EXPECT_TRUE(counter.IsEmpty());  // the counter's new row went back with the row
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterBehindTableTest,
    ::testing::Values(
        BehindCase{"CounterRowMissing", std::nullopt,
                   "INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO) VALUES (0, 1, 'A', 'OLD')", 1, "Pta7"},
        BehindCase{"CounterBelowHighestPart", 5,
                   "INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO) VALUES (0, 6, 'A', 'OLD')", 6, "Pta7"},
        BehindCase{"PriceRowHoldsTheId", 41, "INSERT INTO Alt7 VALUES (42, 'A', 'GONE', 1)", 42, "Alt7"},
        BehindCase{"GroupRowHoldsTheId", 41, "INSERT INTO AltG7 VALUES (0, 42, 0)", 42, "AltG7"}),
    [](const ::testing::TestParamInfo<BehindCase>& info) { return std::string(info.param.name); });

// The second id of a row (its alternate's) is taken as well: the main part
// that was already written goes back with the row.
TEST(InsertEarlier, AlternateIdTakenRollsBackTheWholeRow) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    AddPart(*db, 43, "Z", "OLD");
    Staged s;
    s.partNo = "N1";
    s.kind = "A";
    s.altNo[0] = "N2";
    s.altKind[0] = "A";
    Stage(*db, s);
  }
  fx.OpenConnections();
  const std::string error = InsertAndHandle(*fx.form, 1);
  EXPECT_NE(error.find("43"), std::string::npos) << error;
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartID = 42"), 0);
  EXPECT_EQ(db->Count("Pta7", "PartID = 43"), 1);
  EXPECT_EQ(db->Count("Alt7", "AltID IN (42, 43)"), 0);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 41);
}

// ---------------------------------------------------------------------------
// Another program writing to the Parvex database while new parts go in: one
// holds the write lock for a while, another commits a row every few
// milliseconds. The transfer waits for them and completes.
TEST(InsertEarlier, TransferWaitsForOtherWritersAndCompletes) {
  using namespace std::chrono_literals;
  TransferFixture fx;
  {
    std::vector<fixtures::PriceRow> rows;
    for (int i = 1; i <= 12; ++i) {
      fixtures::PriceRow r;
      r.Kind = "A";
      r.PartNO = "W" + std::to_string(100 + i);
      r.EName = "ROW";
      r.Price = 10 * i;
      r.Sale = 10 * i;
      rows.push_back(r);
    }
    fixtures::BuildPriceList(fx.priceListPath, {{1, rows}});
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    db->Exec("CREATE TABLE OtherProgram (ID INTEGER)");
  }

  std::atomic<bool> stop{false};
  std::atomic<bool> lockTaken{false};
  std::thread streamer;
  std::thread holder;
  bool started = false;
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (started || f.txtQTY.Text.rfind("กำลังเพิ่มข้อมูลใหม่", 0) != 0) return;
    started = true;
    // The other programs start between two batches of the transfer.
    corrisel::CommitBatches(f);
    streamer = std::thread([&] {
      SqliteFile db(fx.parvexPath, false);
      for (int i = 0; !stop; ++i) {
        db.Exec("INSERT INTO OtherProgram VALUES( " + std::to_string(i) + " )");
        std::this_thread::sleep_for(2ms);
      }
    });
    holder = std::thread([&] {
      SqliteFile db(fx.parvexPath, false);
      db.Exec("BEGIN IMMEDIATE");
      db.Exec("INSERT INTO OtherProgram VALUES( -1 )");
      lockTaken = true;
      std::this_thread::sleep_for(1500ms);
      db.Exec("COMMIT");
    });
    while (!lockTaken) std::this_thread::sleep_for(1ms);
  };
  corrisel::cmdUpDate_Click(*fx.form);
  stop = true;
  if (streamer.joinable()) streamer.join();
  if (holder.joinable()) holder.join();

  EXPECT_TRUE(started);
  ASSERT_FALSE(fx.host.messages.empty());
  EXPECT_EQ(fx.host.messages.back().text, "เสร็จแล้วจ้า");
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO LIKE 'W1%'"), 12);
  EXPECT_EQ(db->Count("PriceList", "BrandID = 7"), 0);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 53);
}

}  // namespace
