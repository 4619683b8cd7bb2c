// New-part insertion of the later schema labels that keep their parts in
// Pta<id>: every value of the main and alternate part rows and of the price
// rows against each label's own table, the lookups that decide which parts
// exist, the key of a new part, and the statements exactly as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/insert_support.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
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
  std::string disPrice;
  double sale = 0;
  std::string disSale;
};

void Stage(SqliteFile& db, const Staged& s) {
  std::vector<Value> v{Value(std::int64_t{7}), s.partNo, s.kind};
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
  v.emplace_back(s.disPrice);
  v.emplace_back(s.sale);
  v.emplace_back(s.disSale);
  std::string marks = "?";
  for (int i = 1; i < 33; ++i) marks += ", ?";
  db.Run("INSERT INTO PriceList VALUES (" + marks + ")", v);
}

void AddPart(SqliteFile& db, std::int32_t partId, const std::string& kind, const std::string& partNo) {
  db.Run("INSERT INTO Pta7 (UpRec, PartID, Kind, FPartNO, PartNO, EName) VALUES (0, ?, ?, ?, ?, 'OLD')",
         {Value(std::int64_t{partId}), kind, corrisel::StripSeparators(partNo), partNo});
}

// The statements of the Parvex connection, in order.
struct StatementLog {
  explicit StatementLog(corrisel::frmBrisvale& f) : form(f) {
    f.connectionHooks->onStatement = [this](const std::string&, const std::string& sql) { all.push_back(sql); };
  }
  ~StatementLog() { form.connectionHooks->onStatement = nullptr; }
  std::vector<std::string> StartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& s : all)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  corrisel::frmBrisvale& form;
  std::vector<std::string> all;
};

// ---------------------------------------------------------------------------
// Labels

// The layout of a label's part row, one token per position: numbers stand
// for themselves; T/F the stored flags (1/0); '' an empty text; LEAD is 1 for
// the alternates of slots 2 to 5 and 0 otherwise; ID K FK P AK AN EN IT TN
// DE MO IM PR DPR SA DSA BR DP are the part's values (AK AN DE IM empty in an
// alternate's row); EF and TF the search texts of the English and the Thai
// name (the name, two blanks and the model text).
struct LabelCase {
  std::string label;
  const char* partLayout;
  const char* altLayout;  // the price row
  bool strippedKey;       // the key is the number without separators (else empty, for SUBARU)
  bool byStrippedNumber;  // lookups compare FPartNO (alternates without their kind)
  const char* flags;      // the two flags as they stand in the statement
};

const char* const kDisplayPriceRow =
    "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR DPR SA DSA 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0";

// "P.64 (Bar)" and "P.65 (Bar)": no BrandID and no display part number.
const char* const kSearchTextRow36 =
    "0 0 ID K FK P AK AN '' '' EF EN TF TN DE MO '' IM PR 0 SA 0 0 '' 0 0 0 0 0 '' '' 0 0 0 '' ''";

std::vector<LabelCase> LabelCases() {
  const char* four = "ID K P PR";
  return {
      {"P.43",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 0 0 SA 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       four, false, false, "True, False"},
      {"P.44 (Bar)",
       "0 ID K FK P AK AN '' EN IT TN DE MO '' IM '' PR 0 SA 0 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       four, false, false, "True, False"},
      {"P.45 (Bar)",
       "0 ID K FK P AK AN '' P EN IT TN DE MO '' IM PR 0 0 0 SA 0 0 0 0 0 0 '' '' '' '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       four, true, true, nullptr},
      {"P.46 (Bar)", kDisplayPriceRow, four, false, false, "True, False"},
      {"P.47001 (Bar)", kDisplayPriceRow, four, false, false, "True, False"},
      {"P.62 (Bar)", kDisplayPriceRow, four, false, false, "True, False"},
      {"D.47 (Bar)", kDisplayPriceRow, four, false, false, "True, False"},
      {"P.61 (Bar)", kDisplayPriceRow, four, true, false, "1, 0"},
      {"P.48 (Bar)",
       "0 ID K FK P P AK AN '' EN IT TN DE MO '' IM '' PR DPR SA DSA 0 0 0 T F '' 0 0 0 0 0 BR 0 0 DP 0 0 0 0 0 0 0",
       four, true, true, "True, False"},
      {"P.49 (Bar)", "LEAD ID K FK P P AK AN '' EN IT TN DE MO '' IM '' PR DPR SA DSA '' 1 0 0 0 0",
       "ID 1 K P PR SA", true, true, nullptr},
      {"P.52", "0 ID K FK P AK AN '' EF EN TF TN DE MO '' IM PR 0 SA 0 0 '' 0 0 0 0 '' 0 BR 0 0 DP 0 0 0 0 0 0",
       four, false, false, nullptr},
      {"P.64 (Bar)", kSearchTextRow36, four, true, true, nullptr},
      {"P.65 (Bar)", kSearchTextRow36, four, true, true, nullptr},
  };
}

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

// One new part as the tests expect it.
struct ExpectedPart {
  int slot = 0;  // 0 the main part
  std::int64_t id = 0;
  std::string kind, fKey, partNo, altKind1, altNo1, eName, indTName, tName, description, model, import;
  double price = 0, sale = 0;
  std::string disPrice, disSale, display;
};

void ExpectRow(const std::vector<Value>& row, const char* layout, const ExpectedPart& e) {
  const auto tokens = Tokens(layout);
  ASSERT_EQ(row.size(), tokens.size()) << "the table has one column per value";
  const bool main = e.slot == 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const size_t pos = i + 1;
    const Value& c = row[i];
    if (t == "''") ExpectText(c, "", pos);
    else if (t == "ID") ExpectNumber(c, static_cast<double>(e.id), pos);
    else if (t == "LEAD") ExpectNumber(c, e.slot >= 2 ? 1 : 0, pos);
    else if (t == "K") ExpectText(c, e.kind, pos);
    else if (t == "FK") ExpectText(c, e.fKey, pos);
    else if (t == "P") ExpectText(c, e.partNo, pos);
    else if (t == "AK") ExpectText(c, main ? e.altKind1 : "", pos);
    else if (t == "AN") ExpectText(c, main ? e.altNo1 : "", pos);
    else if (t == "EN") ExpectText(c, e.eName, pos);
    else if (t == "IT") ExpectText(c, e.indTName, pos);
    else if (t == "TN") ExpectText(c, e.tName, pos);
    else if (t == "EF") ExpectText(c, corrisel::Trim(corrisel::Trim(e.eName) + "  " + corrisel::Trim(e.model)), pos);
    else if (t == "TF") ExpectText(c, corrisel::Trim(corrisel::Trim(e.tName) + "  " + corrisel::Trim(e.model)), pos);
    else if (t == "DE") ExpectText(c, main ? e.description : "", pos);
    else if (t == "MO") ExpectText(c, e.model, pos);
    else if (t == "IM") ExpectText(c, main ? e.import : "", pos);
    else if (t == "PR") ExpectNumber(c, e.price, pos);
    else if (t == "DPR") ExpectText(c, e.disPrice, pos);
    else if (t == "SA") ExpectNumber(c, e.sale, pos);
    else if (t == "DSA") ExpectText(c, e.disSale, pos);
    else if (t == "BR") ExpectNumber(c, 7, pos);
    else if (t == "DP") ExpectText(c, e.display, pos);
    else if (t == "T") ExpectNumber(c, 1, pos);
    else if (t == "F") ExpectNumber(c, 0, pos);
    else ExpectNumber(c, std::stod(t), pos);
  }
}

void ExpectPart(SqliteFile& db, const LabelCase& c, const ExpectedPart& e) {
  SCOPED_TRACE("part " + std::to_string(e.id) + " " + e.partNo);
  const auto parts = db.Rows("SELECT * FROM Pta7 WHERE PartID = " + std::to_string(e.id));
  ASSERT_EQ(parts.size(), 1u);
  ExpectRow(parts[0], c.partLayout, e);
  const auto prices = db.Rows("SELECT * FROM Alt7 WHERE AltID = " + std::to_string(e.id));
  ASSERT_EQ(prices.size(), 1u);
  ExpectRow(prices[0], c.altLayout, e);
}

class InsertLaterLabelTest : public ::testing::TestWithParam<LabelCase> {};

// A staged row with new alternates in slots 1, 2 and 5, an existing one in
// slot 3 and the part itself in slot 4; a second row whose alternate differs
// from its number only by separators.
TEST_P(InsertLaterLabelTest, PartRowsPriceRowsGroupAndStagedRowsValueByValue) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    AddPart(*db, 500, "Z", "33-333");
    AddPart(*db, 501, "Z", "55-555");

    Staged a;
    a.partNo = "11111-AA 0/0";
    a.kind = "A";
    a.altNo[0] = "22222-BB000", a.altKind[0] = "B";   // new
    a.altNo[1] = "66 666", a.altKind[1] = "";          // new, no kind
    a.altNo[2] = "33-333", a.altKind[2] = "";          // exists with another kind
    a.altNo[3] = "11111-AA 0/0", a.altKind[3] = "C";   // the part itself: skipped
    a.altNo[4] = "77777", a.altKind[4] = "E";          // new
    a.eName = "O'RING";
    a.models = {"IMPREZA", "", "FORESTER"};
    a.description = "FRONT";
    a.import = "JP";
    a.price = 120.5;
    a.disPrice = "120.50 บาท";
    a.sale = 99.25;
    a.disSale = "99'25";
    Stage(*db, a);

    Staged b;
    b.partNo = "88-888";
    b.altNo[0] = "88888";
    b.altNo[1] = "55-555", b.altKind[1] = "Q";  // exists, but with kind Z
    b.eName = "NUT";
    b.tName = "น็อต";
    b.price = 5;
    b.sale = 4;
    Stage(*db, b);
  }
  fx.OpenConnections();
  StatementLog log(*fx.form);
  std::int16_t chunk = 2;
  ASSERT_EQ(InsertAndHandle(*fx.form, chunk), "");

  auto db = fx.Parvex();
  const std::string sortKey = corrisel::MakeThaiSortKey(Value("O'RING"));
  auto key = [&](const std::string& number) { return c.strippedKey ? corrisel::StripSeparators(number) : ""; };

  ExpectedPart main;
  main.id = 42;
  main.kind = "A";
  main.partNo = "11111-AA 0/0";
  main.fKey = key(main.partNo);
  main.altKind1 = "B";
  main.altNo1 = "22222-BB000";
  main.eName = main.tName = "O'RING";
  main.indTName = sortKey;
  main.description = "FRONT";
  main.model = "IMPREZA, FORESTER";
  main.import = "JP";
  main.price = 120.5;
  main.sale = 99.25;
  main.disPrice = "120.50 บาท";
  main.disSale = "99'25";
  main.display = "A-11111-AA 0/0";
  ExpectPart(*db, c, main);

  struct Alternate {
    int slot;
    std::int64_t id;
    const char* kind;
    const char* partNo;
  };
  for (const Alternate& a : {Alternate{1, 43, "B", "22222-BB000"}, Alternate{2, 44, "", "66 666"},
                             Alternate{5, 45, "E", "77777"}}) {
    ExpectedPart e = main;
    e.slot = a.slot;
    e.id = a.id;
    e.kind = a.kind;
    e.partNo = a.partNo;
    e.fKey = key(a.partNo);
    e.display = corrisel::DisplayPartNo(a.kind, a.partNo);
    ExpectPart(*db, c, e);
  }

  // The part, its three new alternates and the existing one form one group.
  const std::vector<std::int64_t> members = {42, 43, 44, 45, 500};
  for (std::int64_t x : members)
    for (std::int64_t y : members)
      if (x != y) {
        EXPECT_EQ(db->Count("AltG7", "PartID = " + std::to_string(x) + " AND AltID = " + std::to_string(y)), 1)
            << x << " " << y;
      }

  // The second row: an alternate that differs only by separators is the part
  // itself when the lookups compare FPartNO, a part of its own otherwise; an
  // alternate of another kind is found by its stripped number alone, but not
  // by its own kind and number.
  const std::int64_t second = 46;
  EXPECT_EQ(db->Count("Pta7", "PartID = 46 AND PartNO = '88-888' AND TName = 'น็อต'"), 1);
  if (c.byStrippedNumber) {
    EXPECT_EQ(db->Count("Pta7", "PartNO = '88888'"), 0);
    EXPECT_EQ(db->Count("Pta7", "Kind = 'Q'"), 0);
    EXPECT_EQ(db->Count("AltG7", "PartID = " + std::to_string(second) + " AND AltID = 501"), 1);
  } else {
    EXPECT_EQ(db->Count("Pta7", "PartID = 47 AND PartNO = '88888' AND Kind = ''"), 1);
    EXPECT_EQ(db->Count("Pta7", "PartID = 48 AND PartNO = '55-555' AND Kind = 'Q'"), 1);
    EXPECT_EQ(db->Count("AltG7", "PartID = 46 AND AltID = 47"), 1);
    EXPECT_EQ(db->Count("AltG7", "PartID = 46 AND AltID = 48"), 1);
  }
  EXPECT_EQ(db->Count("Pta7", "PartID IN (500, 501) AND EName = 'OLD'"), 2);
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(db->Count("Alt7", "AltID = 0"), 1);  // the placeholder row

  // The lookups as written: the main part with its kind, an alternate by its
  // stripped number alone or by its own kind and number.
  // Every new id is first checked to be free in the parts table; those checks
  // stand between the lookups.
  std::vector<std::string> selects, idChecks;
  for (const auto& sql : log.StartingWith("Select PartID From Pta7 "))
    (sql.find(" Where PartID = ") != std::string::npos ? idChecks : selects).push_back(sql);
  EXPECT_FALSE(idChecks.empty());
  ASSERT_GE(selects.size(), 5u);
  if (c.byStrippedNumber) {
    EXPECT_EQ(selects[0], "Select PartID From Pta7 Where Kind = 'A' And FPartNO = '11111AA00'");
    EXPECT_EQ(selects[1], "Select PartID From Pta7 Where FPartNO = '22222BB000'");
    EXPECT_EQ(selects[3], "Select PartID From Pta7 Where FPartNO = '33333'");
  } else {
    EXPECT_EQ(selects[0], "Select PartID From Pta7 Where Kind = 'A' And PartNO = '11111-AA 0/0'");
    EXPECT_EQ(selects[1], "Select PartID From Pta7 Where Kind = 'B' And PartNO = '22222-BB000'");
    EXPECT_EQ(selects[3], "Select PartID From Pta7 Where PartNO = '33-333'");
  }
  // Quotes in spliced texts are doubled; the flags stand as the label writes them.
  const auto inserts = log.StartingWith("Insert Into Pta7 ");
  ASSERT_FALSE(inserts.empty());
  EXPECT_NE(inserts[0].find("'O''RING'"), std::string::npos) << inserts[0];
  if (c.flags) {
    EXPECT_NE(inserts[0].find(std::string(", ") + c.flags + ", ''"), std::string::npos) << inserts[0];
  }
}

// A counter that gives no id ends the call with an error naming the counter
// and the part; nothing of the row is written and it stays staged.
TEST_P(InsertLaterLabelTest, CounterWithoutAnIdLeavesTheRowStaged) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(-1));
    Staged s;
    s.partNo = "12-345";
    s.kind = "A";
    s.eName = "BOLT";
    s.price = 1;
    Stage(*db, s);
  }
  fx.OpenConnections();
  const std::string error = InsertAndHandle(*fx.form, 1);
  EXPECT_NE(error.find("Pta7"), std::string::npos) << error;
  EXPECT_NE(error.find("12-345"), std::string::npos) << error;
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7"), 0);
  EXPECT_EQ(db->Count("Alt7"), 0);
  EXPECT_EQ(db->Count("AltG7"), 0);
  EXPECT_EQ(db->Count("PriceList", "PartNO = '12-345'"), 1);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), -1);
}

// The window's events run once per staged row taken, before that row's
// transaction begins; a row staged twice goes with the first and takes no
// pass of its own, so the last progress line still shows one row left.
TEST_P(InsertLaterLabelTest, EventsRunOncePerRowOutsideItsTransaction) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    for (const char* n : {"P1", "P2", "P2"}) {
      Staged s;
      s.partNo = n;
      s.kind = "K";
      s.eName = "NUT";
      s.models = {"", "M2"};
      s.price = 2;
      s.sale = 1;
      Stage(*db, s);
    }
  }
  fx.OpenConnections();
  std::vector<bool> inTransaction;
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) { inTransaction.push_back(f.cnADO2->InTransaction()); };
  ASSERT_EQ(InsertAndHandle(*fx.form, 3), "");
  EXPECT_EQ(inTransaction, (std::vector<bool>{false, false}));
  EXPECT_EQ(fx.form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  SUBARU_3  (1)  66 %");
  EXPECT_EQ(fx.form->txtPartNO.Text, "K-P2 - NUT   , M2");
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7"), 2);
  EXPECT_EQ(db->Count("PriceList"), 0);
}

// The key of a new part under a brand whose key is a cut of the number:
// labels that key by the brand write the cut, the others the number without
// separators whatever the brand.
TEST_P(InsertLaterLabelTest, KeyOfANewPartFollowsTheLabelThenTheBrand) {
  const LabelCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    Staged s;
    s.partNo = "8-97123456-0";
    s.kind = "K";
    s.altNo[0] = "12 34/5-67";
    s.eName = "SEAL";
    Stage(*db, s);
  }
  fx.OpenConnections();
  fx.form->strBrandName = "ISUZU";
  ASSERT_EQ(InsertAndHandle(*fx.form, 1), "");
  auto db = fx.Parvex();
  const std::vector<std::pair<std::string, std::string>> expected =
      c.strippedKey ? std::vector<std::pair<std::string, std::string>>{{"8-97123456-0", "8971234560"},
                                                                       {"12 34/5-67", "1234567"}}
                    : std::vector<std::pair<std::string, std::string>>{{"8-97123456-0", "97123456-"},
                                                                       {"12 34/5-67", "12 34/5-6"}};
  for (const auto& [partNo, key] : expected) {
    const auto rows = db->Rows("SELECT FPartNO FROM Pta7 WHERE PartNO = '" + partNo + "'");
    ASSERT_EQ(rows.size(), 1u) << partNo;
    EXPECT_EQ(rows[0][0].ToText(), key) << partNo;
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, InsertLaterLabelTest, ::testing::ValuesIn(LabelCases()),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           return fixtures::LabelTestName("", info.param.label);
                         });

// ---------------------------------------------------------------------------
// The labels that find parts by their number without separators: a number of
// separators only has an empty key, and an empty key matches no part, neither
// the parts stored without a key nor the part of the same row just written
// with one. Each such number becomes a part of its own.

class InsertLaterEmptyKeyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(InsertLaterEmptyKeyTest, NumberOfSeparatorsOnlyBecomesAPartOfItsOwn) {
  ParvexOptions o;
  o.label = GetParam();
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(41));
    // Parts stored without a key: one of the staged row's kind, one of none.
    for (const auto& [id, kind] : {std::pair<std::int64_t, std::string>{300, "A"}, {301, ""}})
      db->Run("INSERT INTO Pta7 (UpRec, PartID, Kind, FPartNO, PartNO, EName) VALUES (0, ?, ?, '', ?, 'OLD')",
              {Value(id), kind, "OLD-" + std::to_string(id)});
    Staged s;
    s.kind = "A";
    s.partNo = "-/-";
    s.altNo[0] = "/ /";
    s.altNo[1] = "12-3";
    s.eName = "SHIM";
    s.price = 3;
    s.sale = 2;
    Stage(*db, s);
  }
  fx.OpenConnections();
  StatementLog log(*fx.form);
  ASSERT_EQ(InsertAndHandle(*fx.form, 1), "");

  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartID = 42 AND Kind = 'A' AND PartNO = '-/-' AND FPartNO = ''"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartID = 43 AND Kind = '' AND PartNO = '/ /' AND FPartNO = ''"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartID = 44 AND PartNO = '12-3' AND FPartNO = '123'"), 1);
  EXPECT_EQ(db->Count("Pta7"), 5);
  for (std::int64_t x : {42, 43, 44})
    for (std::int64_t y : {42, 43, 44})
      if (x != y) {
        EXPECT_EQ(db->Count("AltG7", "PartID = " + std::to_string(x) + " AND AltID = " + std::to_string(y)), 1)
            << x << " " << y;
      }
  EXPECT_EQ(db->Count("AltG7", "PartID IN (300, 301) OR AltID IN (300, 301)"), 0);
  EXPECT_EQ(db->Count("PriceList"), 0);

  // No lookup compared an empty key; the number with a key was looked up.
  for (const auto& sql : log.StartingWith("Select PartID From Pta7 "))
    EXPECT_EQ(sql.find("FPartNO = ''"), std::string::npos) << sql;
  EXPECT_EQ(log.StartingWith("Select PartID From Pta7 Where FPartNO = '123'").size(), 1u);

  // The same row staged again, as the next transfer stages it: the numbers
  // without a key are found as written, so no part is written twice.
  {
    Staged s;
    s.kind = "A";
    s.partNo = "-/-";
    s.altNo[0] = "/ /";
    s.altNo[1] = "12-3";
    s.eName = "SHIM";
    s.price = 3;
    s.sale = 2;
    Stage(*db, s);
  }
  ASSERT_EQ(InsertAndHandle(*fx.form, 1), "");
  EXPECT_EQ(db->Count("Pta7"), 5);
  EXPECT_EQ(db->Count("PriceList"), 0);
  EXPECT_EQ(log.StartingWith("Select PartID From Pta7 Where Kind = 'A' And PartNO = '-/-'").size(), 2u);
  EXPECT_EQ(log.StartingWith("Select PartID From Pta7 Where PartNO = '/ /'").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Labels, InsertLaterEmptyKeyTest,
                         ::testing::Values("P.45 (Bar)", "P.48 (Bar)", "P.49 (Bar)", "P.64 (Bar)",
                                           "P.65 (Bar)"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixtures::LabelTestName("", info.param);
                         });

// ---------------------------------------------------------------------------
// Statements exactly as written, for one staged row per label (brand SUBARU,
// brand number 7, new ids from 501).

struct WorkedCase {
  std::string label;
  Staged row;
  std::vector<std::string> inserts;  // Pta7 and Alt7 inserts in order
};

Staged WorkedRow() {
  Staged s;
  s.kind = "1";
  s.partNo = "11-22 33";
  s.eName = "FILTER";
  s.models = {"A", "B"};
  s.import = "JP";
  s.price = 100;
  s.sale = 90;
  s.disPrice = "100";
  s.disSale = "90";
  return s;
}

std::vector<WorkedCase> WorkedCases() {
  Staged p45;
  p45.kind = "1";
  p45.partNo = "12-345";
  p45.altNo[0] = "12-34A";
  p45.eName = "FILTER";
  p45.models = {"SEDAN"};
  p45.import = "JP";
  p45.price = 100;
  p45.sale = 90;
  Staged p49 = p45;
  p49.altNo[0] = "";
  p49.altNo[1] = "12-34A";
  p49.disPrice = "100";
  p49.disSale = "90";
  Staged p61 = WorkedRow();
  p61.partNo = "AB-12 C";
  p61.disPrice = p61.disSale = "";
  return {
      {"P.43", WorkedRow(),
       {"Insert Into Pta7 Values( 0, 501, '1', '', '11-22 33', '', '', '', 'FILTER', 'FILTER', 'FILTER', '', "
        "'A, B', '', 'JP', '', 100, 0, 0, 0, 90, 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, 7, 0, 0, '1-11-22 33', "
        "0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', '11-22 33', 100 )"}},
      {"P.44 (Bar)", WorkedRow(),
       {"Insert Into Pta7 Values( 0, 501, '1', '', '11-22 33', '', '', '', 'FILTER', 'FILTER', 'FILTER', '', "
        "'A, B', '', 'JP', '', 100, 0, 90, 0, 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, 7, 0, 0, '1-11-22 33', "
        "0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', '11-22 33', 100 )"}},
      {"P.45 (Bar)", p45,
       {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '', '12-34A', '', '12-345', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', 'JP', 100, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0, '', '', '', '', 0, 0, 0, 0, 0, 7, "
        "0, 0, '1-12-345', 0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', '12-345', 100 )",
        "Insert Into Pta7 Values( 0, 502, '', '1234A', '12-34A', '', '', '', '12-34A', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', '', 100, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0, '', '', '', '', 0, 0, 0, 0, 0, 7, 0, "
        "0, '12-34A', 0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 502, '', '12-34A', 100 )"}},
      {"P.61 (Bar)", p61,
       {"Insert Into Pta7 Values( 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', 'FILTER', 'FILTER', 'FILTER', '', "
        "'A, B', '', 'JP', '', 100, '', 90, '', 0, 0, 0, 1, 0, '', 0, 0, 0, 0, 0, 7, 0, 0, '1-AB-12 C', 0, 0, 0, "
        "0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )"}},
      {"P.46 (Bar)", p61,
       {"Insert Into Pta7 Values( 0, 501, '1', '', 'AB-12 C', '', '', '', 'FILTER', 'FILTER', 'FILTER', '', "
        "'A, B', '', 'JP', '', 100, '', 90, '', 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, 7, 0, 0, '1-AB-12 C', 0, "
        "0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )"}},
      {"P.49 (Bar)", p49,
       {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '12-345', '', '', '', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', 'JP', '', 100, '100', 90, '90', '', 1, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, 1, '1', '12-345', 100, 90 )",
        "Insert Into Pta7 Values( 1, 502, '', '1234A', '12-34A', '12-34A', '', '', '', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', '', '', 100, '100', 90, '90', '', 1, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 502, 1, '', '12-34A', 100, 90 )"}},
      {"P.52", p61,
       {"Insert Into Pta7 Values( 0, 501, '1', '', 'AB-12 C', '', '', '', 'FILTER  A, B', 'FILTER', "
        "'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, 0, 0, '', 0, 0, 0, 0, '', 0, 7, 0, 0, "
        "'1-AB-12 C', 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )"}},
      {"P.64 (Bar)", p61,
       {"Insert Into Pta7 Values( 0, 0, 501, '1', 'AB12C', 'AB-12 C', '', '', '', '', 'FILTER  A, B', "
        "'FILTER', 'FILTER  A, B', 'FILTER', '', 'A, B', '', 'JP', 100, 0, 90, 0, 0, '', 0, 0, 0, 0, 0, '', '', "
        "0, 0, 0, '', '' )",
        "Insert Into Alt7 Values( 501, '1', 'AB-12 C', 100 )"}},
      {"P.48 (Bar)", p49,
       {"Insert Into Pta7 Values( 0, 501, '1', '12345', '12-345', '12-345', '', '', '', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', 'JP', '', 100, '100', 90, '90', 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, 7, "
        "0, 0, '1-12-345', 0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 501, '1', '12-345', 100 )",
        "Insert Into Pta7 Values( 0, 502, '', '1234A', '12-34A', '12-34A', '', '', '', 'FILTER', 'FILTER', "
        "'FILTER', '', 'SEDAN', '', '', '', 100, '100', 90, '90', 0, 0, 0, True, False, '', 0, 0, 0, 0, 0, 7, 0, "
        "0, '12-34A', 0, 0, 0, 0, 0, 0, 0 )",
        "Insert Into Alt7 Values( 502, '', '12-34A', 100 )"}},
  };
}

void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.label; }

class InsertLaterWorkedTest : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(InsertLaterWorkedTest, StatementsAsWritten) {
  const WorkedCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(500));
    Stage(*db, c.row);
  }
  fx.OpenConnections();
  StatementLog log(*fx.form);
  ASSERT_EQ(InsertAndHandle(*fx.form, 1), "");
  std::vector<std::string> inserts;
  for (const auto& s : log.all)
    if ((s.rfind("Insert Into Pta7 ", 0) == 0 || s.rfind("Insert Into Alt7 ", 0) == 0) &&
        s.find("Values( 0, '', '', 0 )") == std::string::npos &&
        s.find("Values( 0, 0, '', '', 0, 0 )") == std::string::npos)
      inserts.push_back(s);
  EXPECT_EQ(inserts, c.inserts);
  // Each statement was taken by the label's own table.
  EXPECT_EQ(fx.Parvex()->Count("Pta7"), static_cast<long>(c.inserts.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(Labels, InsertLaterWorkedTest, ::testing::ValuesIn(WorkedCases()),
                         [](const ::testing::TestParamInfo<WorkedCase>& info) {
                           return fixtures::LabelTestName("", info.param.label);
                         });

}  // namespace

namespace {

// "P.49 (Bar)": the part rows of alternates 2 to 5 begin with 1, those of the
// main part and of alternate 1 with 0; every price row carries 1, the list
// price and the sale price.
TEST(InsertLaterP49Bar, AlternatesTwoToFiveBeginWithOne) {
  ParvexOptions o;
  o.label = "P.49 (Bar)";
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", Value(9));
    Staged s;
    s.kind = "1";
    s.partNo = "P-0";
    for (int k = 0; k < 5; ++k) s.altNo[k] = "P-" + std::to_string(k + 1);
    s.eName = "CAP";
    s.price = 10;
    s.sale = 8;
    Stage(*db, s);
  }
  fx.OpenConnections();
  ASSERT_EQ(InsertAndHandle(*fx.form, 1), "");
  auto db = fx.Parvex();
  const auto rows = db->Rows("SELECT PartNO, UpRec FROM Pta7 ORDER BY PartID");
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::pair<std::string, long>> expected = {{"P-0", 0}, {"P-1", 0}, {"P-2", 1},
                                                              {"P-3", 1}, {"P-4", 1}, {"P-5", 1}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].ToText(), expected[i].first);
    EXPECT_EQ(rows[i][1].ToLong(), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(db->Count("Alt7", "Unnamed_AltType = 1 AND APrice = 10 AND ASale = 8"), 6);
}

}  // namespace
